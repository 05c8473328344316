# The Debian package that scripts/package builds with CPack: `cpack -G DEB` in the build folder.
# Its version is the project's; its dependencies come from the libraries the programs link.
set(CPACK_PACKAGE_NAME trackel)
set(CPACK_PACKAGE_VENDOR "Trackel developers")
set(CPACK_PACKAGE_CONTACT "Trackel developers <trackel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of GPS receiver logs in NMEA-0183 format")
set(CPACK_PACKAGE_DESCRIPTION "Trackel reads the text logs of GPS and GNSS receivers, checks every sentence
and groups them into one record per receiver epoch. It shows the track in
table, graph and path windows, marks the records whose fixes cannot be trusted
and exports the accepted points as an OziExplorer track file or a GPX track.
trackel-cli does the same work in batch.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Named as well, as the map reads MBTiles files through it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
include(CPack)
