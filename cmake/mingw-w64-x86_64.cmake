# Cross-builds pyramid.exe for 64-bit Windows with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64); the presets windows, bench-windows and lint-windows
# name it:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The project links everything but the system's DLLs statically (see
# cmake/compiler_flags.cmake), so the executable runs on its own.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PYRAMID_MINGW_PREFIX x86_64-w64-mingw32)
# Debian ships the compiler with two thread models; the win32 one needs no
# winpthread library.
find_program(CMAKE_CXX_COMPILER NAMES ${PYRAMID_MINGW_PREFIX}-g++-win32 ${PYRAMID_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PYRAMID_MINGW_PREFIX}-windres REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${PYRAMID_MINGW_PREFIX}-objdump)

# Headers and libraries come from the MinGW tree only; programs that run
# during the build from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PYRAMID_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

