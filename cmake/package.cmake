# Packaging: cpack -G DEB makes one package of the installation and the
# Debian files (cmake/install.cmake, cmake/debian_files.cmake).
set(CPACK_PACKAGE_NAME pyramid)
set(CPACK_PACKAGE_VENDOR "the pyramid developers")
set(CPACK_PACKAGE_CONTACT "${PYRAMID_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coloured pyramid turning in an OpenGL window")
# Lines of at most 80 columns once the package indents them by one.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Pyramid opens one window with an OpenGL drawing area and a button. Once the"
  "button is pressed, a square pyramid with one flat colour per face turns in"
  "perspective on a light green background, a step every tenth of a second,"
  "until the window is closed."
  ""
  "It is a small demonstration of OpenGL's fixed-function drawing and of GLU's"
  "perspective projection.")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Libraries linked at build time are found by dpkg-shlibdeps. OpenGL and GLU
# are loaded at start-up, and Qt's platform plugins at run time: their
# packages are the ones that hold them on the system that builds the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PYRAMID_BACKEND STREQUAL "qt")
  # (The libraries' names as the program's binding gives them.)
  file(STRINGS platform/gl_binding.h loaded REGEX "LibraryName = \"lib[^\"]*\"")
  string(REGEX MATCHALL "lib[^\"]*[.]so[.0-9]*" loaded "${loaded}")
  include(${CMAKE_CURRENT_LIST_DIR}/debian_dependencies.cmake)
  pyramid_debian_dependencies(CPACK_DEBIAN_PACKAGE_DEPENDS
    LIBRARIES ${loaded} LINKED Qt6::Widgets Qt6::Gui Qt6::Core)
endif()
include(CPack)
