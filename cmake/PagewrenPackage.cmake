# The Debian package, built by CPack from the install rules
# (cmake/PagewrenInstall.cmake): `cmake --build build/release --target package`.
# dpkg-shlibdeps computes the dependencies from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagewren)
set(CPACK_PACKAGE_VENDOR "The Pagewren authors")
set(CPACK_PACKAGE_CONTACT "The Pagewren authors <feeds@pagewren.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "collects daily comics, pictures, page cut-outs and feeds")
set(CPACK_PACKAGE_DESCRIPTION
  "Pagewren collects recurring web content for one person: daily comic strips
and other pictures, pieces of web pages, embedded objects and RSS feeds.
Each bookmark carries a short script; worker threads run the scripts of all
due bookmarks, catch up missed days and keep what they fetched. The window
offers the items by calendar day and as a list of new items.
.
pagewren-cli runs the same downloads without a window, from cron or from
the systemd user timer pagewren-download.timer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pagewren.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The installation defaults are the administrator's: upgrades keep their edits.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/data/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
