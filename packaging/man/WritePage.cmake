# cmake -DHELP2MAN=… -DTOOL=… -DSUMMARY=… -DOUTPUT=….1.gz -DDATE_EPOCH=… -P WritePage.cmake
# One manual page from a tool's --help: help2man writes it; the help text's "Exit status:" paragraph, which
# help2man takes for a subsection, becomes the page's own EXIT STATUS section; the page is compressed.
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
string(REGEX REPLACE "\\.gz$" "" plain ${OUTPUT})

# A cross-built tool runs under its emulator (EMULATOR, a list), through a script of the tool's own name, which
# help2man puts on the page.
if(EMULATOR)
    get_filename_component(name ${TOOL} NAME)
    set(wrapper ${folder}/emulated/${name})
    list(JOIN EMULATOR "' '" emulator)
    file(WRITE ${wrapper} "#!/bin/sh\nexec '${emulator}' '${TOOL}' \"$@\"\n")
    file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(TOOL ${wrapper})
endif()

set(ENV{SOURCE_DATE_EPOCH} ${DATE_EPOCH})
# The tools need no display for --help; keep a build on a desktop from opening one.
unset(ENV{DISPLAY})
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr "--name=${SUMMARY}" --section=1
                        --output=${plain} ${TOOL}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${TOOL}")
endif()

file(READ ${plain} page)
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")
file(WRITE ${plain} "${page}")
execute_process(COMMAND gzip -9nf ${plain} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${plain}")
endif()
