# How everything is compiled and linked: the warnings (PYRAMID_WARNINGS) and
# the exact floating point of the pose (PYRAMID_EXACT_FLOAT) that targets
# ask for, and for every target the static Windows runtime, the sanitizers
# (PYRAMID_SANITIZE) and the ELF release hardening.

if(MSVC)
  set(PYRAMID_WARNINGS /W4)
  # The pose is advanced with a separate multiply and add.
  set(PYRAMID_EXACT_FLOAT /fp:precise)
else()
  set(PYRAMID_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
  # Never fuse a multiply and an add into one rounding, whatever flags come before.
  set(PYRAMID_EXACT_FLOAT -ffp-contract=off)
endif()

# On Windows every executable carries its own C++ runtime, so that it runs
# without DLLs beside it; only the system's DLLs are imported. A MinGW
# release build leaves out the symbol table too.
if(MINGW)
  add_link_options(-static $<$<CONFIG:Release>:-s>)
elseif(MSVC)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

# scripts/sanitize.sh builds with this on and runs the suite.
option(PYRAMID_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PYRAMID_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # With the sanitizers' instrumentation GCC takes reads that are checked
  # first (Qt's qFromLittleEndian on a QByteArray) for reads out of bounds;
  # the normal build keeps the warning, and AddressSanitizer checks the reads.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-array-bounds)
  endif()
endif()

# Release builds for ELF systems get the usual hardening: the checked
# variants of the C library's string and memory functions, the stack
# protector, and relocations that are all made at start-up and then read-only.
# The program is a position-independent executable in every build. (None of
# these changes how floating-point sums are rounded.)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND UNIX AND NOT APPLE AND NOT EMSCRIPTEN)
  set(PYRAMID_RELEASE $<CONFIG:Release,RelWithDebInfo>)
  add_compile_options("$<${PYRAMID_RELEASE}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
  add_link_options("$<${PYRAMID_RELEASE}:LINKER:-z,relro;LINKER:-z,now>")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()
