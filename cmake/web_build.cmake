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
# (Found here, so that a missing Emscripten stops this tree's configuring.)
find_program(PYRAMID_EM_CONFIG em-config REQUIRED)
set(PYRAMID_WEB_DIR ${CMAKE_BINARY_DIR}/web)
ExternalProject_Add(pyramid_web
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PYRAMID_WEB_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/emscripten.cmake
             -DPYRAMID_EM_CONFIG=${PYRAMID_EM_CONFIG}
             -DCMAKE_BUILD_TYPE=Release
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
file(WRITE ${CMAKE_BINARY_DIR}/web_tests.cmake "subdirs(\"${PYRAMID_WEB_DIR}\")\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/web_tests.cmake)
