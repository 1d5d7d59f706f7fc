# The Debian packages, built by CPack from the install rules
# (cmake/PagewrenInstall.cmake): `cmake --build build/release --target package`
# makes pagewren (the window and pagewren-cli) and pagewren-server (the
# update server as a system service). dpkg-shlibdeps computes the library
# dependencies from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagewren)
set(CPACK_PACKAGE_VENDOR "The Pagewren authors")
set(CPACK_PACKAGE_CONTACT "The Pagewren authors <feeds@pagewren.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL pagewren server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pagewren.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PAGEWREN_PACKAGE_NAME pagewren)
set(CPACK_DEBIAN_PAGEWREN_DESCRIPTION
  "collects daily comics, pictures, page cut-outs and feeds
Pagewren collects recurring web content for one person: daily comic strips
and other pictures, pieces of web pages, embedded objects and RSS feeds.
Each bookmark carries a short script; worker threads run the scripts of all
due bookmarks, catch up missed days and keep what they fetched. The window
offers the items by calendar day and as a list of new items.
.
pagewren-cli runs the same downloads without a window, from cron or from
the systemd user timer pagewren-download.timer.")
# The window runs natively on a Wayland desktop with Qt's Wayland plugin;
# without it Qt falls back to XWayland. Qt's own catalogues translate its
# standard buttons and dialogs into the user's language.
set(CPACK_DEBIAN_PAGEWREN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# The installation defaults are the administrator's: upgrades keep their edits.
set(CPACK_DEBIAN_PAGEWREN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/data/conffiles)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME pagewren-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_DESCRIPTION
  "update server for Pagewren installations
pagewren-server answers the update checks of Pagewren installations: it
records each check-in and tells the installation of a new version and its
signed installer, a lock-down version, notices, system messages and a new
server address, as its administrator published them.
.
The package runs it as the system service pagewren-server.service under
its own user, sandboxed, behind a reverse proxy that terminates TLS.")
# adduser makes the service's user; the rest comes from dpkg-shlibdeps.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/data/server/conffiles
  ${PROJECT_SOURCE_DIR}/data/server/postinst
  ${PROJECT_SOURCE_DIR}/data/server/prerm
  ${PROJECT_SOURCE_DIR}/data/server/postrm)
include(CPack)
