# The target's window-system back-end, the program's: the library
# pyramid_backend_${PYRAMID_BACKEND} that supplies the primitives of
# platform/native.h, and PYRAMID_ENTRY, the back-end's entry point that
# calls the program's start-up.
if(PYRAMID_BACKEND STREQUAL "qt")
  add_library(pyramid_backend_qt STATIC
    platform/qt/qt_accessible.cpp
    platform/qt/qt_application.cpp
    platform/qt/qt_glarea.cpp
    platform/qt/qt_library.cpp
    platform/qt/qt_native.h
    platform/qt/qt_startup.cpp platform/qt/qt_startup.h
    platform/qt/qt_timer.cpp
    platform/qt/qt_window.cpp)
  target_link_libraries(pyramid_backend_qt PUBLIC Qt6::Widgets)
  # The name of the program's menu entry (cmake/install.cmake), without
  # ".desktop".
  target_compile_definitions(pyramid_backend_qt PRIVATE PYRAMID_DESKTOP_ID="${PYRAMID_ID}")
  set(PYRAMID_ENTRY platform/qt/qt_entry.cpp)
elseif(PYRAMID_BACKEND STREQUAL "win32")
  add_library(pyramid_backend_win32 STATIC
    platform/win32/win32_accessible.cpp
    platform/win32/win32_accessible.h
    platform/win32/win32_application.cpp
    platform/win32/win32_dpi.cpp
    platform/win32/win32_glarea.cpp
    platform/win32/win32_library.cpp
    platform/win32/win32_native.h
    platform/win32/win32_text.cpp
    platform/win32/win32_timer.cpp
    platform/win32/win32_window.cpp)
  # Windows 7 and later, the W functions. Only known DLLs are imported (and
  # COMCTL32, which the manifest names); OpenGL, GLU and the multimedia timer
  # functions are loaded at run time from the system folder, as the
  # accessibility libraries are (none of them a known DLL).
  target_compile_definitions(pyramid_backend_win32 PRIVATE UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)
  target_link_libraries(pyramid_backend_win32 PUBLIC pyramid_tick_grid user32 gdi32 comctl32)
  set(PYRAMID_ENTRY platform/win32/win32_entry.cpp)
elseif(PYRAMID_BACKEND STREQUAL "web")
  # OpenGL 1.1 and GLU are the page's own, on WebGL (web_opengl.h), their
  # matrices worked out in single precision as desktop OpenGL's are.
  add_library(pyramid_web_opengl STATIC platform/web/web_opengl.cpp platform/web/web_opengl.h)
  target_include_directories(pyramid_web_opengl PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(pyramid_web_opengl PRIVATE ${PYRAMID_WARNINGS} ${PYRAMID_EXACT_FLOAT})
  # Sines and cosines from the browser's Math, rounded to single precision
  # where a float is asked for, rather than the C library's compiled in:
  # either differs from glibc's (and so Mesa's) in the last place for about
  # one tick's angle in forty.
  target_link_options(pyramid_web_opengl INTERFACE -sJS_MATH=1)
  add_library(pyramid_backend_web STATIC
    platform/web/web_application.cpp
    platform/web/web_gl.cpp
    platform/web/web_glarea.cpp
    platform/web/web_native.h
    platform/web/web_timer.cpp
    platform/web/web_window.cpp)
  # A program for web pages only, with only the runtime it uses, made as
  # small as it comes: linked for size, with Emscripten's small
  # allocator, no file system (the program writes to the console at most),
  # text decoded by the browser and no eval. (The Module settings the
  # runtime reads stay: with none, Emscripten 3.1.69 takes the runtime for
  # ended once main has returned, and the page's events reach nothing.) The
  # page side of the back-end and of its OpenGL are JavaScript libraries.
  set(PYRAMID_WEB_PAGE_LIBRARIES ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/web_page.js
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/web_opengl.js)
  target_link_options(pyramid_backend_web INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Oz> -sENVIRONMENT=web
    -sMALLOC=emmalloc -sFILESYSTEM=0 -sTEXTDECODER=2 -sDYNAMIC_EXECUTION=0)
  foreach(library IN LISTS PYRAMID_WEB_PAGE_LIBRARIES)
    target_link_options(pyramid_backend_web INTERFACE "SHELL:--js-library ${library}")
  endforeach()
  target_link_libraries(pyramid_backend_web PUBLIC pyramid_tick_grid pyramid_web_opengl)
  set_property(TARGET pyramid_backend_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${PYRAMID_WEB_PAGE_LIBRARIES})
  # pyramid_web_program(TARGET): TARGET, a program for a page, its script
  # minified once linked.
  function(pyramid_web_program target)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${PYRAMID_NODE_WITH_MODULES} ${PROJECT_SOURCE_DIR}/platform/web/minify.mjs $<TARGET_FILE:${target}>
      VERBATIM)
  endfunction()
  # pyramid_web_minified(SOURCE OUTPUT): the page's script or style sheet
  # SOURCE, minified into OUTPUT.
  function(pyramid_web_minified source output)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
      COMMAND ${PYRAMID_NODE_WITH_MODULES} ${PROJECT_SOURCE_DIR}/platform/web/minify.mjs ${output}
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/platform/web/minify.mjs
      VERBATIM)
  endfunction()
  set(PYRAMID_ENTRY platform/web/web_entry.cpp)
endif()
target_include_directories(pyramid_backend_${PYRAMID_BACKEND} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(pyramid_backend_${PYRAMID_BACKEND} PRIVATE ${PYRAMID_WARNINGS})
