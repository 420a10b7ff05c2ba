# Where an installed Reefscope keeps its files, and the two Debian packages made of them.
#
# `cmake --install build --prefix DIR` puts the programs in DIR/bin, the content in
# DIR/share/reefscope (where the game looks, beside its program) and the documentation in
# DIR/share/doc/reefscope. The services machine's system files (its unit, its user, its settings
# in /etc) belong to the package alone: they are left out of a plain install, so installing into
# a folder of one's own never writes to /etc.
#
# `make package` (cpack) makes reefscope_<version>_<arch>.deb (the game, its content, the
# desktop entry with the address scheme of the sign-in's deep links, the icon) and
# reefscope-server_<version>_<arch>.deb (the services, run by systemd as the system user
# "reefscope", with the database in /var/lib/reefscope) in build/packages.

include(GNUInstallDirs)

set(REEFSCOPE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/reefscope)

install(TARGETS reefscope RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# The whole folder, so that every scene, asset, mesh, sprite and sound comes along.
install(DIRECTORY content/ DESTINATION ${REEFSCOPE_DATA_DIR} COMPONENT game)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/reefscope COMPONENT game)
install(FILES packaging/reefscope.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES packaging/reefscope.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)

install(TARGETS reefscope-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/reefscope-server
  COMPONENT server)
install(FILES packaging/server/reefscope-server.service
  DESTINATION lib/systemd/system COMPONENT server EXCLUDE_FROM_ALL)
install(FILES packaging/server/server.json
  DESTINATION /etc/reefscope COMPONENT server EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reefscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Reefscope")
set(CPACK_PACKAGE_CONTACT "Reefscope maintainers <maintainers@reefscope.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies from the libraries the programs actually link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME reefscope)
# The window's texts are drawn in Debian's DejaVu fonts, unless the content brings its own.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_GAME_DESCRIPTION "classroom marine-science reef dives
Reefscope is a classroom virtual-reality marine-science game. A class signs in
with its five-character class code, each student picks their own name, and
plays four activities (a cone-snail hunt, a tag-and-learn reef dive, the
water-quality equipment of a research boat, and a healthy and an unhealthy
dive site) whose every step is reported to the teacher dashboard. A gamified
reef dive with modes, points, a clock and score tables stands beside them.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME reefscope-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "classroom services of the Reefscope reef dives
The class-code account service, the teacher dashboard and the teacher page of
Reefscope, kept in one SQLite database. The package runs them with systemd as
the system user reefscope, with the database in /var/lib/reefscope and the
settings in /etc/reefscope/server.json; the teacher page's set-up token is
written to the journal at first start.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/packaging/server/conffiles
  ${CMAKE_SOURCE_DIR}/packaging/server/postinst
  ${CMAKE_SOURCE_DIR}/packaging/server/prerm
  ${CMAKE_SOURCE_DIR}/packaging/server/postrm)

include(CPack)
