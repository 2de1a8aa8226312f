# The Windows build inside this one, which scripts/test.sh turns on:
# pyramid.exe and its tests cross-built with MinGW into windows/
# (PYRAMID_WINDOWS_DIR), and their tests run under Wine, in the prefix
# PYRAMID_WINE_PREFIX, as part of this tree's ctest run.
option(PYRAMID_WINDOWS "Also cross-build pyramid.exe and run the Windows tests under Wine" OFF)
if(NOT (PYRAMID_WINDOWS AND BUILD_TESTING AND NOT WIN32))
  return()
endif()
include(ExternalProject)
set(PYRAMID_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(PYRAMID_WINE_PREFIX ${PYRAMID_WINDOWS_DIR}/wine-prefix)
# The Wine that runs the tests of both trees, found here on the build
# machine.
pyramid_find_wine()
ExternalProject_Add(pyramid_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PYRAMID_WINDOWS_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DPYRAMID_WINE_PREFIX=${PYRAMID_WINE_PREFIX}
             -DPYRAMID_WINE=${PYRAMID_WINE} -DPYRAMID_WINESERVER=${PYRAMID_WINESERVER}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
file(WRITE ${CMAKE_BINARY_DIR}/windows_tests.cmake "subdirs(\"${PYRAMID_WINDOWS_DIR}\")\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/windows_tests.cmake)
