# The tools that some tests need and that not every system has, and the tests
# that need them. A tool is found by what it is; where it is not there, the
# tests that need it are still registered, but each only says why it does not
# run and is counted by ctest as skipped. A tool that is there but cannot be
# used is no reason to skip: the tests that need it fail, each saying why.
# Before ctest runs the tests, it names every missing or unusable tool, its
# reason and the tests it skips or fails; scripts/test.sh fails where nothing
# may be skipped.
#
#   pyramid_missing(TOOL REASON)  TOOL (a short name: wine) is not here, for
#                                 REASON (a sentence)
#   pyramid_unusable(TOOL REASON) TOOL is here but cannot be used, for REASON
#   pyramid_add_test(NAME name NEEDS TOOL... COMMAND command...)
#                                 add_test, or the test failed or skipped
#                                 with the reason of the first TOOL unusable
#                                 or missing
#
# pyramid_find_wine() finds Wine; pyramid_find_compositors() the Wayland
# compositors of GNOME, KDE and sway, with the tools the tests drive them with.

function(pyramid_missing tool reason)
  set_property(GLOBAL PROPERTY PYRAMID_MISSING_${tool} "${reason}")
  set_property(GLOBAL APPEND PROPERTY PYRAMID_MISSING_TOOLS ${tool})
endfunction()

function(pyramid_unusable tool reason)
  set_property(GLOBAL PROPERTY PYRAMID_UNUSABLE_${tool} "${reason}")
  set_property(GLOBAL APPEND PROPERTY PYRAMID_MISSING_TOOLS ${tool})
endfunction()

function(pyramid_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" NAME "NEEDS;COMMAND")
  foreach(tool IN LISTS arg_NEEDS)
    get_property(reason GLOBAL PROPERTY PYRAMID_UNUSABLE_${tool})
    if(reason)
      add_test(NAME ${arg_NAME} COMMAND ${CMAKE_COMMAND} -E echo "Not usable here: ${reason}")
      set_tests_properties(${arg_NAME} PROPERTIES FAIL_REGULAR_EXPRESSION "^Not usable here: ")
      set_property(GLOBAL APPEND PROPERTY PYRAMID_FAILED_FOR_${tool} ${arg_NAME})
      return()
    endif()
    get_property(reason GLOBAL PROPERTY PYRAMID_MISSING_${tool})
    if(reason)
      add_test(NAME ${arg_NAME} COMMAND ${CMAKE_COMMAND} -E echo "Skipped: ${reason}")
      set_tests_properties(${arg_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION "^Skipped: ")
      set_property(GLOBAL APPEND PROPERTY PYRAMID_SKIPPED_FOR_${tool} ${arg_NAME})
      return()
    endif()
  endforeach()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
endfunction()

# At the end of the directory that calls it: the missing tools and their
# reasons, written where ctest reads and prints them before it runs the tests.
function(pyramid_say_missing_tools)
  cmake_language(DEFER CALL _pyramid_say_missing_tools)
endfunction()

function(_pyramid_say_missing_tools)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/missing_tools.cmake)
  file(WRITE ${script} "")
  get_property(tools GLOBAL PROPERTY PYRAMID_MISSING_TOOLS)
  list(REMOVE_DUPLICATES tools)
  foreach(tool IN LISTS tools)
    foreach(kind IN ITEMS MISSING UNUSABLE)
      get_property(reason GLOBAL PROPERTY PYRAMID_${kind}_${tool})
      if(kind STREQUAL "MISSING")
        get_property(tests GLOBAL PROPERTY PYRAMID_SKIPPED_FOR_${tool})
        set(said "Skipped here for want of ${tool}")
      else()
        get_property(tests GLOBAL PROPERTY PYRAMID_FAILED_FOR_${tool})
        set(said "Failing here as ${tool} is not usable")
      endif()
      if(reason AND tests)
        list(JOIN tests ", " tests)
        string(REPLACE "\"" "\\\"" reason "${reason}")
        file(APPEND ${script} "message(\"${said} (${reason}): ${tests}\")\n")
      endif()
    endforeach()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Wine, which runs the Windows tests here: PYRAMID_WINE, the wine command,
# and PYRAMID_WINESERVER, the server of that Wine. Some systems put the
# server on PATH beside wine, others keep it only beside Wine's own loader in
# Wine's library folder (a multiarch one, say); the server taken is the one
# that reports the version of the wine found. Where there is no wine, Wine
# is missing with the reason; a wine that does not tell its version, or
# whose server is not found, is a Wine that cannot be used (a broken
# installation, or one this lookup does not know), and the Windows tests
# fail, saying so, rather than be skipped.
function(pyramid_find_wine)
  find_program(PYRAMID_WINE wine)
  if(NOT PYRAMID_WINE)
    pyramid_missing(wine "Wine is not installed (no wine on PATH)")
    return()
  endif()
  execute_process(COMMAND ${PYRAMID_WINE} --version
    OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX MATCH "^wine-([0-9][^ ]*)" version "${version}")
  set(PYRAMID_WINE_VERSION ${CMAKE_MATCH_1})
  if(NOT PYRAMID_WINE_VERSION)
    pyramid_unusable(wine "${PYRAMID_WINE} does not tell its version")
    return()
  endif()
  set(places)
  foreach(prefix IN LISTS CMAKE_SYSTEM_PREFIX_PATH)
    file(GLOB found LIST_DIRECTORIES true ${prefix}/lib/wine ${prefix}/lib/*/wine ${prefix}/libexec/wine)
    list(APPEND places ${found})
  endforeach()
  find_program(PYRAMID_WINESERVER NAMES wineserver wineserver64 PATHS ${places}
    VALIDATOR _pyramid_is_wine_server)
  if(NOT PYRAMID_WINESERVER)
    pyramid_unusable(wine "no server of Wine ${PYRAMID_WINE_VERSION} (wineserver) on PATH or in Wine's folders")
  endif()
endfunction()

# Whether candidate is the server of the Wine found (PYRAMID_WINE_VERSION).
# (Some servers tell their version on standard error.)
function(_pyramid_is_wine_server result candidate)
  execute_process(COMMAND ${candidate} --version
    OUTPUT_VARIABLE version ERROR_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT version STREQUAL "Wine ${PYRAMID_WINE_VERSION}")
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# mutter, which the tests run nested in an X server of their own (mutter 50
# runs only as a whole display server or headless, where it shows its pixels
# to no one); kwin_wayland; sway, with grim, which reads its pixels, wtype,
# which types into it, and setpriv, which starts it as another user than
# root (it refuses root).
function(pyramid_find_compositors)
  find_program(PYRAMID_MUTTER mutter)
  if(NOT PYRAMID_MUTTER)
    pyramid_missing(mutter "GNOME's compositor is not installed (no mutter on PATH)")
  else()
    execute_process(COMMAND ${PYRAMID_MUTTER} --help OUTPUT_VARIABLE help ERROR_QUIET)
    execute_process(COMMAND ${PYRAMID_MUTTER} --version OUTPUT_VARIABLE version ERROR_QUIET)
    string(REGEX MATCH "^[^\n]*" version "${version}")
    if(NOT help MATCHES "--nested")
      pyramid_missing(mutter "${version} does not run nested in an X server (no --nested)")
    endif()
  endif()
  find_program(PYRAMID_KWIN kwin_wayland)
  if(NOT PYRAMID_KWIN)
    pyramid_missing(kwin "KDE's compositor is not installed (no kwin_wayland on PATH)")
  endif()
  foreach(tool sway swaymsg grim wtype setpriv)
    find_program(PYRAMID_${tool} ${tool})
    if(NOT PYRAMID_${tool})
      pyramid_missing(sway "no ${tool} on PATH")
      break()
    endif()
  endforeach()
endfunction()
