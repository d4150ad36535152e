# Manual pages for the tools, made by help2man from each tool's own --help and --version, so that they cannot
# disagree with the tools. Installed (compressed, as Debian keeps them) with the tools.
find_program(VEXA_HELP2MAN help2man REQUIRED)

# Dated by the changelog's latest entry, so that every build writes the same pages.
execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/packaging/deb/changelog -S Timestamp
                OUTPUT_VARIABLE VEXA_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/deb/changelog)

set(VEXA_MAN_PAGES)
foreach(entry
        "vexa-render|render audio through the zyl Vexa plug-in as a DAW loads it"
        "vexa-snapshot|draw the zyl Vexa window after a signal, or measure what it costs"
        "vexa-measure|measure the sound quality of the zyl Vexa chain")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 tool)
    list(GET entry 1 summary)
    set(page ${CMAKE_BINARY_DIR}/man/${tool}.1.gz)
    add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${VEXA_HELP2MAN} -DTOOL=$<TARGET_FILE:${tool}> "-DSUMMARY=${summary}"
            -DOUTPUT=${page} -DDATE_EPOCH=${VEXA_RELEASE_EPOCH} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
        DEPENDS ${tool} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
        COMMENT "Writing the manual page of ${tool}"
        VERBATIM)
    list(APPEND VEXA_MAN_PAGES ${page})
endforeach()
add_custom_target(vexa_man_pages ALL DEPENDS ${VEXA_MAN_PAGES})
