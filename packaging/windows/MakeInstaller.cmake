# Makes the Windows installer (cmake -P) from the zip's staging folder with makensis and installer.nsi: the list of
# files to install and to remove is written from what the folder holds, so the uninstaller removes exactly what
# the installer put there.
#
# Variables: ROOT (the zip's top folder: the bundle, "VST3 Presets", LICENSES), VERSION, OUTPUT (the .exe),
# WORK (a scratch folder), MAKENSIS. RETIRED=ON makes a stand-in for an earlier version instead: the same files
# and two that this version no longer has (a preset and a file in the bundle), for the upgrade test.
cmake_minimum_required(VERSION 3.22)

set(script_dir "${CMAKE_CURRENT_LIST_DIR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(RETIRED)
    file(COPY "${ROOT}/" DESTINATION "${WORK}/root")
    set(ROOT "${WORK}/root")
    file(GLOB presets "${ROOT}/VST3 Presets/Zylar/zyl Vexa/*.vstpreset")
    list(GET presets 0 some_preset)
    configure_file("${some_preset}" "${ROOT}/VST3 Presets/Zylar/zyl Vexa/Retired Preset.vstpreset" COPYONLY)
    file(WRITE "${ROOT}/zyl Vexa.vst3/Contents/Resources/retired.txt" "a file of an earlier version\n")
endif()

# Where each part of the folder goes on Windows (NSIS variables; $APPDATA is C:\ProgramData for all users).
set(parts
    "zyl Vexa.vst3|$COMMONFILES64\\VST3\\zyl Vexa.vst3"
    "VST3 Presets/Zylar/zyl Vexa|$APPDATA\\VST3 Presets\\Zylar\\zyl Vexa"
    "LICENSES|$INSTDIR\\LICENSES")
# Folders of ours that go when they are empty, after their own contents, deepest first.
set(extra_folders "$APPDATA\\VST3 Presets\\Zylar")

set(install "!macro VEXA_INSTALL_FILES\n")
set(uninstall "!macro VEXA_UNINSTALL_FILES\n")
set(folders)
set(bytes 0)
set(out_path "")
foreach(part ${parts})
    string(REPLACE "|" ";" part "${part}")
    list(GET part 0 source)
    list(GET part 1 target)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}/${source}" "${ROOT}/${source}/*")
    if(NOT files)
        message(FATAL_ERROR "nothing in ${ROOT}/${source}")
    endif()
    list(SORT files)
    list(APPEND folders "${target}")
    foreach(file ${files})
        get_filename_component(sub "${file}" DIRECTORY)
        get_filename_component(name "${file}" NAME)
        set(dir "${target}")
        if(sub)
            string(REPLACE "/" "\\" sub "${sub}")
            set(dir "${target}\\${sub}")
            # Each folder between the part's own and the file's.
            set(walk "${sub}")
            while(walk)
                list(APPEND folders "${target}\\${walk}")
                get_filename_component(walk "${walk}" DIRECTORY)
            endwhile()
        endif()
        if(NOT dir STREQUAL out_path)
            string(APPEND install "    SetOutPath \"${dir}\"\n")
            set(out_path "${dir}")
        endif()
        string(APPEND install "    File \"${ROOT}/${source}/${file}\"\n")
        string(APPEND uninstall "    Delete \"${dir}\\${name}\"\n")
        file(SIZE "${ROOT}/${source}/${file}" size)
        math(EXPR bytes "${bytes} + ${size}")
    endforeach()
endforeach()
list(APPEND folders ${extra_folders})
list(REMOVE_DUPLICATES folders)
# Deepest first: a folder is tried after everything in it.
list(SORT folders)
list(REVERSE folders)
foreach(folder ${folders})
    string(APPEND uninstall "    RMDir \"${folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND uninstall "!macroend\n")
file(WRITE "${WORK}/files.nsh" "${install}\n${uninstall}")
math(EXPR kilobytes "(${bytes} + 1023) / 1024")

execute_process(
    COMMAND "${MAKENSIS}" -V2 -NOCD "-DVERSION=${VERSION}" "-DOUTFILE=${OUTPUT}" "-DFILES=${WORK}/files.nsh"
        "-DSIZE_KB=${kilobytes}" "${script_dir}/installer.nsi"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "makensis could not make ${OUTPUT}")
endif()
