# pyramid_debian_dependencies(OUT): the Debian package's dependencies that
# dpkg-shlibdeps cannot see in the executable, as this system's packages
# hold them: the OpenGL and GLU libraries the program loads at start-up
# (LIBRARIES, by their file names), and the platform plugins that Qt loads
# for X11 and Wayland, each the package that holds the file here (whatever
# its name on this release). The packages that hold the Qt libraries the
# program links are left out: dpkg-shlibdeps names those, with their
# versions. Empty where dpkg is not there; what is not installed here is
# left out with a warning (the package would lack it). Cross-built against
# another system's root, the packages are that system's.
#
#   pyramid_debian_dependencies(OUT LIBRARIES library... LINKED target...)
function(pyramid_debian_dependencies out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;LINKED")
  set(${out} "" PARENT_SCOPE)
  find_program(PYRAMID_DPKG_QUERY dpkg-query)
  if(NOT PYRAMID_DPKG_QUERY)
    return()
  endif()

  set(loaded)
  foreach(library IN LISTS arg_LIBRARIES)
    unset(file)
    find_library(file NAMES ${library} NO_CACHE)
    if(file)
      list(APPEND loaded ${file})
    else()
      message(WARNING "${library}, which the program loads, is not installed: the package will not depend on it")
    endif()
  endforeach()
  # Qt's platform plugins for X11 (libqxcb) and Wayland (libqwayland, one
  # file or several by Qt's version).
  set(plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms)
  file(GLOB found ${plugins}/libqxcb.so ${plugins}/libqwayland*.so)
  foreach(platform xcb wayland)
    if(NOT found MATCHES "/libq${platform}[^/]*[.]so")
      message(WARNING "Qt's ${platform} platform plugin is not installed: the package will not depend on it")
    endif()
  endforeach()
  list(APPEND loaded ${found})

  set(linked)
  foreach(target IN LISTS arg_LINKED)
    get_target_property(file ${target} LOCATION)
    list(APPEND linked ${file})
  endforeach()

  _pyramid_packages_holding(loaded_packages ${loaded})
  _pyramid_packages_holding(linked_packages ${linked})
  list(REMOVE_ITEM loaded_packages ${linked_packages})
  list(JOIN loaded_packages ", " dependencies)
  set(${out} "${dependencies}" PARENT_SCOPE)
endfunction()

# The packages (without their architecture) that hold files, as dpkg tells:
# "PACKAGE[:ARCH][, ...]: PATH", a line for each file. When cross-building
# against another system's root (CMAKE_SYSROOT), the files are that system's,
# and so is the package database asked.
function(_pyramid_packages_holding out)
  set(packages)
  set(database)
  if(CMAKE_SYSROOT)
    set(database --admindir=${CMAKE_SYSROOT}/var/lib/dpkg)
  endif()
  foreach(file IN LISTS ARGN)
    if(CMAKE_SYSROOT)
      cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${CMAKE_SYSROOT} OUTPUT_VARIABLE file)
      set(file /${file})
    endif()
    execute_process(COMMAND ${PYRAMID_DPKG_QUERY} ${database} --search ${file}
      OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(WARNING "No installed package holds ${file}: the package will not depend on it")
      continue()
    endif()
    string(REGEX MATCH "^[^\n]*" found "${found}")
    string(REGEX REPLACE ": /.*" "" found "${found}")
    string(REGEX REPLACE ":[^,]*" "" found "${found}")
    string(REPLACE ", " ";" found "${found}")
    list(APPEND packages ${found})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  set(${out} ${packages} PARENT_SCOPE)
endfunction()
