# Cross-builds pyramid for 64-bit ARM Linux (arm64: a Raspberry Pi 3, 4 or 5
# with a 64-bit system, say) with Debian's g++-aarch64-linux-gnu, against the
# root of an arm64 Debian or Ubuntu system of the same release as the build
# machine's, which holds the libraries the program links (Qt's development
# files among them):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DCMAKE_SYSROOT=/path/to/the/root
# Qt's tools that run during the build (moc, rcc) are the build machine's own
# (qt6-base-dev-tools and qt6-base-dev), which must be the Qt version of the
# root: QT_HOST_PATH says where that Qt is, /usr unless given.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

# The compiler and binary tools of the build machine (an arm64 root has
# programs of the same names, its own).
set(PYRAMID_CROSS_PREFIX aarch64-linux-gnu)
find_program(CMAKE_CXX_COMPILER NAMES ${PYRAMID_CROSS_PREFIX}-g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
foreach(tool OBJCOPY OBJDUMP STRIP)
  string(TOLOWER ${tool} name)
  find_program(CMAKE_${tool} NAMES ${PYRAMID_CROSS_PREFIX}-${name} NO_CMAKE_FIND_ROOT_PATH)
endforeach()

if(NOT CMAKE_SYSROOT)
  message(FATAL_ERROR "Give the arm64 system's root as CMAKE_SYSROOT")
endif()
# The root's libraries are in its multiarch folders, and its Debian packages
# are arm64's (cpack would name the build machine's architecture).
set(CMAKE_LIBRARY_ARCHITECTURE ${PYRAMID_CROSS_PREFIX})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)

# Headers, libraries and CMake packages come from the root only; programs
# that run during the build from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the root's .pc files, with the root before their paths.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_SYSROOT}/usr/lib/${PYRAMID_CROSS_PREFIX}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt is")
# (Debian keeps Qt's CMake packages in the build machine's multiarch folder:
# x86_64-linux-gnu on a 64-bit PC.)
execute_process(COMMAND uname -m OUTPUT_VARIABLE PYRAMID_BUILD_MACHINE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH_CMAKE_DIR ${QT_HOST_PATH}/lib/${PYRAMID_BUILD_MACHINE}-linux-gnu/cmake
  CACHE PATH "Where the build machine's Qt CMake packages are")
