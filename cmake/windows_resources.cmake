# The Windows resources' version information and manifest, made from the
# project's version and description into PYRAMID_GENERATED_DIR in every
# build (the resources test reads them on Linux too), and on Windows
# compiled into the program.
set(PYRAMID_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(PYRAMID_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
configure_file(app/pyramid_version.h.in ${PYRAMID_GENERATED_DIR}/pyramid_version.h @ONLY)
configure_file(app/pyramid.manifest.in ${PYRAMID_GENERATED_DIR}/pyramid.manifest @ONLY)

if(WIN32)
  # The icon as MAINICON, the manifest (common controls 6.0.0.0, run as
  # invoker) and the version information.
  target_sources(pyramid PRIVATE app/pyramid.rc)
  # rc.exe and windres both look for the files the .rc names on this path.
  target_include_directories(pyramid PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PYRAMID_GENERATED_DIR})
  set_property(SOURCE app/pyramid.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/icons/pyramid.ico ${PYRAMID_GENERATED_DIR}/pyramid.manifest
    ${PYRAMID_GENERATED_DIR}/pyramid_version.h)
  if(MSVC)
    # The resource file carries the manifest; the linker must not add its own.
    target_link_options(pyramid PRIVATE /MANIFEST:NO)
  endif()
endif()
