# Installation: the program, its menu entry and store metadata (named by
# the program's id), its icon in every size and its manual page.
include(GNUInstallDirs)
install(TARGETS pyramid RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(UNIX AND NOT APPLE AND NOT EMSCRIPTEN AND CMAKE_OBJCOPY)
  # A stripped program also loses the compiler's name and version.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pyramid\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endif()
if(NOT (UNIX AND NOT APPLE AND NOT EMSCRIPTEN))
  return()
endif()
install(FILES app/${PYRAMID_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/${PYRAMID_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS PYRAMID_ICON_SIZES)
  install(FILES icons/pyramid-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pyramid.png)
endforeach()
install(FILES icons/pyramid.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# pyramid_gzip(SOURCE OUTPUT): SOURCE compressed into OUTPUT in the build
# tree, without a name or time stamp, so every build makes the same file;
# made again when the source changes.
find_program(GZIP gzip REQUIRED)
function(pyramid_gzip source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
pyramid_gzip(app/pyramid.6 pyramid.6.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pyramid.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
