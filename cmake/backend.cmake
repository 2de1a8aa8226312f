# The window-system back-end of the platform layer, PYRAMID_BACKEND: the
# Win32 API on Windows, the browser when built with Emscripten, Qt 6
# everywhere else; and what its toolkit needs before anything is compiled.
if(WIN32)
  set(PYRAMID_BACKEND win32)
elseif(EMSCRIPTEN)
  set(PYRAMID_BACKEND web)
  # The program's errors are C++ exceptions, which Emscripten leaves out
  # unless asked. (Emscripten's, not WebAssembly's own, which would be
  # smaller: the stack that the web back-end's event loop unwinds on its way
  # back to the browser would then run its destructors and take the forms
  # with it.)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
  # A page is made to be fetched: its code optimised for size, as one whole
  # at the link (which leaves out more than the parts can on their own).
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Oz> $<$<NOT:$<CONFIG:Debug>>:-flto>)
  add_link_options($<$<NOT:$<CONFIG:Debug>>:-flto>)
  # Nor does it carry the names and class trees of its classes, which no
  # code of its asks for: a component's class comes from the layout, an
  # error's from what catches it.
  add_compile_options(-fno-rtti)
  # Emscripten's optimiser runs under Node and needs the acorn parser, which
  # Debian keeps in /usr/share/nodejs: Debian's Node looks there, a Node
  # from elsewhere does not.
  find_program(PYRAMID_NODE NAMES node nodejs REQUIRED)
  execute_process(COMMAND ${PYRAMID_NODE} -e "require('acorn')"
    RESULT_VARIABLE PYRAMID_ACORN_FOUND OUTPUT_QUIET ERROR_QUIET)
  if(NOT PYRAMID_ACORN_FOUND EQUAL 0 AND EXISTS /usr/share/nodejs/acorn)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  endif()
  # The page's scripts are minified by terser and its style sheet by
  # clean-css (Debian's node-terser and node-clean-css, which Debian keeps
  # there too); where each is, for the release's bill of materials.
  set(PYRAMID_NODE_WITH_MODULES ${CMAKE_COMMAND} -E env "NODE_PATH=$ENV{NODE_PATH}:/usr/share/nodejs" ${PYRAMID_NODE})
  foreach(minifier terser clean-css)
    execute_process(COMMAND ${PYRAMID_NODE_WITH_MODULES} -e "console.log(require.resolve('${minifier}'))"
      RESULT_VARIABLE found OUTPUT_VARIABLE module ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT found EQUAL 0)
      message(FATAL_ERROR "The page's files are minified by terser and clean-css; Node does not find "
        "${minifier}: scripts/setup.sh --web installs it (Debian's node-${minifier}).")
    endif()
    string(TOUPPER "${minifier}" name)
    string(REPLACE "-" "_" name "${name}")
    set(PYRAMID_${name} "${module}" CACHE INTERNAL "${minifier}'s module, which minifies the page's files")
  endforeach()
else()
  set(PYRAMID_BACKEND qt)
  find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets)
  set(CMAKE_AUTOMOC ON)
endif()
