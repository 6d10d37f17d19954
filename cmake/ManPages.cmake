# The manual pages in man/, with the version filled in and compressed as Debian keeps them, for
# share/man/man1.
set(VERSION ${PROJECT_VERSION})
set(man_dir ${PROJECT_BINARY_DIR}/man)
find_program(GZIP_PROGRAM gzip)
set(man_pages)
foreach(page IN ITEMS radpack.1 radpack-tool.1 radiosim.1)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${man_dir}/${page} @ONLY)
    if(GZIP_PROGRAM)
        # -n leaves out the name and time, so that a package build is the same each time.
        add_custom_command(
            OUTPUT ${man_dir}/${page}.gz
            COMMAND ${GZIP_PROGRAM} -9nkf ${man_dir}/${page}
            DEPENDS ${man_dir}/${page}
            COMMENT "Compressing the manual page ${page}"
            VERBATIM)
        list(APPEND man_pages ${man_dir}/${page}.gz)
    else()
        list(APPEND man_pages ${man_dir}/${page})
    endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
