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
  add_library(pyramid_backend_web STATIC
    platform/web/web_application.cpp
    platform/web/web_gl.cpp
    platform/web/web_glarea.cpp
    platform/web/web_native.h
    platform/web/web_timer.cpp
    platform/web/web_window.cpp)
  # A program for web pages only. OpenGL 1.1 and GLU are Emscripten's
  # emulation on WebGL (exact rather than fast); the page side of the
  # back-end is a JavaScript library.
  set(PYRAMID_WEB_PAGE_LIBRARY ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/web_page.js)
  # The page asks for WebGL 1 alone, once per canvas, so Emscripten's
  # workaround for Safari's getContext handing back a WebGL 2 context is not
  # needed; it is left out because it throws where WebGL is turned off
  # (it tests instanceof WebGLRenderingContext, which is not there), which
  # would keep the page from ever telling the user.
  target_link_options(pyramid_backend_web INTERFACE -sENVIRONMENT=web -sLEGACY_GL_EMULATION=1 -sGL_UNSAFE_OPTS=0
    -sGL_WORKAROUND_SAFARI_GETCONTEXT_BUG=0
    "SHELL:--js-library ${PYRAMID_WEB_PAGE_LIBRARY}")
  target_link_libraries(pyramid_backend_web PUBLIC pyramid_tick_grid)
  set_property(TARGET pyramid_backend_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${PYRAMID_WEB_PAGE_LIBRARY})
  set(PYRAMID_ENTRY platform/web/web_entry.cpp)
endif()
target_include_directories(pyramid_backend_${PYRAMID_BACKEND} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(pyramid_backend_${PYRAMID_BACKEND} PRIVATE ${PYRAMID_WARNINGS})
