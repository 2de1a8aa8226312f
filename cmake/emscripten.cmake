# Builds for the web with Emscripten, wherever it is installed: Emscripten's
# own toolchain file, in the folder that em-config names as Emscripten's
# root (PYRAMID_EM_CONFIG names another em-config). It is what
# `emcmake cmake` gives, in a file, so that a preset can name it:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# (cmake --preset web does that.) Unlike emcmake it names no Node options for
# running what the build makes: the tests run their scripts with Node
# themselves.
find_program(PYRAMID_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${PYRAMID_EM_CONFIG} EMSCRIPTEN_ROOT
  OUTPUT_VARIABLE _pyramid_emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# (The root is the last line: a first run of Emscripten may say more.)
string(REGEX MATCH "[^\n]*$" _pyramid_emscripten_root "${_pyramid_emscripten_root}")
if(NOT EXISTS "${_pyramid_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "${PYRAMID_EM_CONFIG} names ${_pyramid_emscripten_root} as Emscripten's root, "
    "which has no cmake/Modules/Platform/Emscripten.cmake")
endif()
include("${_pyramid_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
