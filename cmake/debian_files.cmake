# Only in the Debian package (the install component "debian", which a plain
# installation leaves out): its machine-readable copyright file, whose
# licence text is the one in LICENSE, its changelog and its lintian
# overrides.
if(NOT (UNIX AND NOT APPLE AND NOT EMSCRIPTEN))
  return()
endif()
file(READ LICENSE license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " PYRAMID_LICENSE_BODY " ${license}")
configure_file(packaging/debian/copyright.in copyright @ONLY)
pyramid_gzip(packaging/debian/changelog changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pyramid COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME pyramid COMPONENT debian EXCLUDE_FROM_ALL)
