# What `cmake --install` and the Debian package hold besides the targets and data the source
# folders install themselves: the radio simulator, the documents, and the CPack settings that
# make `./build.sh package` a Debian package.

# The simulator goes with the programs, so that Send and Receive can be tried without a radio.
if(TARGET radiosim)
    install(TARGETS radiosim)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME radpack)
set(CPACK_PACKAGE_VENDOR "radpack")
set(CPACK_PACKAGE_CONTACT "radpack maintainers <radpack@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client radio database and radio pack programmer")
set(CPACK_PACKAGE_DESCRIPTION
    "radpack keeps a database of client radios and, for each radio, its radio pack (channels,
labels, transmit bands, configuration and locks), edits packs, clones them to and from the
radio over a serial line and prints configuration reports. radpack-tool does the same work on
the files for scripts, and radiosim plays a radio for trying transfers.")
# The package installs where the programs were built to look for their data.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (ncursesw, tinfo, libstdc++, libc) are found by
# dpkg-shlibdeps; the terminal descriptions for tmux and screen come with ncurses-term.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term, man-db")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
include(CPack)
