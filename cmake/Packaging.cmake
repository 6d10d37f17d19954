# What `cmake --install` and the Debian package hold besides the targets and data the source
# folders install themselves: the radio simulator, the documents, and the CPack settings that
# make `./build.sh package` a Debian package.

# The simulator goes with the programs, so that Send and Receive can be tried without a radio.
if(TARGET radiosim)
    install(TARGETS radiosim)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian's documents of a package: the copyright file, and the changelog, compressed as Debian
# keeps it. The changelog's newest entry is the version built, so that a new version comes with
# its entry.
set(RADPACK_MAINTAINER "radpack maintainers <maintainers@radpack.org>")
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/package/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^radpack \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/package/changelog has no entry for version ${PROJECT_VERSION} "
                        "at its top: ${newest}")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/cmake/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(GZIP_PROGRAM)
    set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
    add_custom_command(
        OUTPUT ${changelog}
        COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/cmake/package/changelog > ${changelog}
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/package/changelog
        COMMENT "Compressing the changelog")
    add_custom_target(changelog ALL DEPENDS ${changelog})
    install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME radpack)
set(CPACK_PACKAGE_VENDOR "radpack")
set(CPACK_PACKAGE_CONTACT "${RADPACK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client radio database and radio pack programmer")
# Debian wants the lines of the long description under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "radpack keeps a database of client radios and, for each radio, its radio pack
(channels, labels, transmit bands, configuration and locks) for a family of HF
SSB transceivers; edits packs in dialogs; clones them to and from the radio
over a serial line; and prints configuration reports.
radpack-tool does the same work on the files for scripts, and radiosim plays
a radio for trying transfers without one.")
# The package installs where the programs were built to look for their data.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (ncursesw, tinfo, libstdc++, libc) are found by
# dpkg-shlibdeps; the terminal descriptions for tmux and screen come with ncurses-term.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term, man-db, bash-completion")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
include(CPack)
