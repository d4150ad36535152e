# Packs the Windows zip (cmake -P): the VST3 bundle, the factory presets where Windows hosts look for them, the
# licences and the install text, in one top folder named like the zip.
#
# Variables: BUNDLE, PRESETS (folder of .vstpreset files), LICENSES (list of files), INSTALL_TEXT (template),
# VERSION, STAGING (a scratch folder), OUTPUT (the .zip).
cmake_minimum_required(VERSION 3.22)

get_filename_component(top "${OUTPUT}" NAME_WLE)
set(root "${STAGING}/${top}")
file(REMOVE_RECURSE "${STAGING}")
file(MAKE_DIRECTORY "${root}/LICENSES" "${root}/VST3 Presets/Zylar/zyl Vexa")

# The bundle is named from inside it (…/Contents/x86_64-win/../..).
get_filename_component(bundle "${BUNDLE}" REALPATH)
file(COPY "${bundle}" DESTINATION "${root}")
file(GLOB presets "${PRESETS}/*.vstpreset")
list(LENGTH presets count)
if(count EQUAL 0)
    message(FATAL_ERROR "no factory presets in ${PRESETS}")
endif()
file(COPY ${presets} DESTINATION "${root}/VST3 Presets/Zylar/zyl Vexa")
foreach(licence ${LICENSES})
    file(COPY "${licence}" DESTINATION "${root}/LICENSES")
endforeach()

# Windows' own line ends, for Notepad and every other Windows editor.
configure_file("${INSTALL_TEXT}" "${root}/INSTALL.txt" @ONLY NEWLINE_STYLE CRLF)

file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip "${top}"
    WORKING_DIRECTORY "${STAGING}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
