# The web page inside this build, which scripts/test.sh turns on too: the
# page and its tests built with Emscripten into web/ (PYRAMID_WEB_DIR;
# Release, as scripts/build-web.sh builds the page for users), the tests run
# under Node in this tree's ctest run, and the page driven in Chromium,
# Firefox and WebKitGTK by web_page_ENGINE.
option(PYRAMID_WEB "Also build the web page and run its tests under Node and in the browsers" OFF)
if(NOT (PYRAMID_WEB AND BUILD_TESTING AND NOT WIN32 AND NOT EMSCRIPTEN))
  return()
endif()
include(ExternalProject)
find_program(PYRAMID_EMCMAKE emcmake REQUIRED)
set(PYRAMID_WEB_DIR ${CMAKE_BINARY_DIR}/web)
ExternalProject_Add(pyramid_web
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PYRAMID_WEB_DIR}
  CONFIGURE_COMMAND ${PYRAMID_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                    -DCMAKE_BUILD_TYPE=Release
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
file(WRITE ${CMAKE_BINARY_DIR}/web_tests.cmake "subdirs(\"${PYRAMID_WEB_DIR}\")\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/web_tests.cmake)
