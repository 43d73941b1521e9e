# The Debian package of the program: `cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr (scripts/package does both). Dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <quorvel-developers@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "connection time keeper for dial-up and metered links")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvel times dial-up, mobile broadband, PPPoE and Bluetooth dial-up\n\
connections, and any connection NetworkManager marks as metered, per user\n\
and per Internet service provider. It keeps session, day and billing-period\n\
timers, writes one line per connection into a log (the Black box), and hangs\n\
the line up when a time limit set by its Supervisor account is reached. It\n\
lives as an icon in the notification area of the desktop's panel.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt's platform plug-ins (X11) are loaded at run time. Qt's own
# translations, Wayland and the desktop's web browser are welcome, not needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n")
# The probe library lives in the program's own folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${QUORVEL_PROBE_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
# Only the program's files: not the test tools' or the benchmarks' (they install nothing) and
# not the headers of any library.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
