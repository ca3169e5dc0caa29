# The Debian package: cpack -G DEB in the build folder makes
# tarvio_<version>_<arch>.deb from the install rules. Its library dependencies
# are computed by dpkg-shlibdeps from the installed program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvio)
set(CPACK_PACKAGE_VENDOR "The Tarvio developers")
set(CPACK_PACKAGE_CONTACT "The Tarvio developers <tarvio@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meter the connect time and cost of a dial-up online service")
# Wrapped as Debian wants the long description: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tarvio watches the modem's serial port and the windows of an online"
    "service's client program. While the line is busy and a client window is"
    "open, it counts the connect time by service mode and tariff band, prices"
    "it with hourly rates and an exchange rate, and shows the running cost in"
    "a small window that stays above the others. It writes the cost into the"
    "client's window titles, keeps a cost journal with monthly archives, and"
    "hands a chosen journal to a spreadsheet program for a report or a chart.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/tarvio/tarvio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The network drive window mounts smb:// shares through GVfs, which finds its
# SMB backend and the shares' local folders in these; without them "Assign"
# answers a bare return code (see the README). The windows' fonts fall back to
# Liberation Sans; Windows programs are started through wine.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gvfs-backends, gvfs-fuse, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")

# Debian wants the manual page compressed and a copyright file and a changelog
# beside every package; the plain install tree does without them.
set(TARVIO_DEBIAN_FILES ${PROJECT_SOURCE_DIR}/data/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian_package_files.cmake.in
               ${PROJECT_BINARY_DIR}/debian_package_files.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/debian_package_files.cmake)

include(CPack)
