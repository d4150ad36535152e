# Our changes to JUCE's sources, as Debian carries changes to upstream code: cmake/juce-patches holds one unified
# diff per change, against Debian's JUCE 7.0.5 module files with Unix line ends, each with a header that says what
# it changes, why and which test guards it; cmake/juce-patches/series lists them in the order they apply. Every
# change, its reason and its test: docs/architecture.md, "Changes to JUCE".
#
# Configuring copies each file the series changes into the build folder and applies the series there, each patch
# checked first with no fuzz: a JUCE whose code differs stops the configuration with the patch's name rather than
# build a change nobody tested on it. cmake/JuceGuiPatch.cmake, cmake/JuceAudioDevicesPatch.cmake,
# cmake/StandaloneClientPatch.cmake and cmake/Vst3ClientPatch.cmake then point JUCE's targets at the changed
# copies. Also usable in script mode (tests/layout/CheckJucePatches.cmake).
include_guard(GLOBAL)

set(VEXA_JUCE_PATCHES_DIR "${CMAKE_CURRENT_LIST_DIR}/juce-patches")

# vexa_juce_patch_files(<patch file> <variable>): the module files (relative to JUCE's modules folder) it changes.
function(vexa_juce_patch_files patch variable)
    file(STRINGS "${patch}" lines REGEX "^\\+\\+\\+ b/")
    set(files)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1" file "${line}")
        list(APPEND files "${file}")
    endforeach()
    list(REMOVE_DUPLICATES files)
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# vexa_apply_juce_patches(<modules folder> <into>): copies every file the series changes from <modules folder>
# into <into> (the same relative paths; reading drops JUCE's carriage returns) and applies the series there.
function(vexa_apply_juce_patches modules into)
    find_program(VEXA_PATCH_PROGRAM patch)
    if(NOT VEXA_PATCH_PROGRAM)
        message(FATAL_ERROR "GNU patch is needed to apply cmake/juce-patches (Debian: apt-get install patch)")
    endif()
    file(STRINGS "${VEXA_JUCE_PATCHES_DIR}/series" series REGEX "^[^#]")
    file(REMOVE_RECURSE "${into}")
    foreach(name IN LISTS series)
        set(patch "${VEXA_JUCE_PATCHES_DIR}/${name}")
        if(NOT EXISTS "${patch}")
            message(FATAL_ERROR "cmake/juce-patches/series names ${name}, which is not there")
        endif()
        vexa_juce_patch_files("${patch}" files)
        if(NOT files)
            message(FATAL_ERROR "cmake/juce-patches/${name} changes no file")
        endif()
        foreach(file IN LISTS files)
            if(NOT EXISTS "${into}/${file}")
                file(READ "${modules}/${file}" content)
                file(WRITE "${into}/${file}" "${content}")
            endif()
            if(NOT CMAKE_SCRIPT_MODE_FILE)
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${modules}/${file}")
            endif()
        endforeach()
        foreach(pass --dry-run --silent)
            execute_process(
                COMMAND "${VEXA_PATCH_PROGRAM}" -p1 --fuzz=0 --forward --no-backup-if-mismatch ${pass} -i "${patch}"
                WORKING_DIRECTORY "${into}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "cmake/juce-patches/${name} does not apply to the JUCE in ${modules}: a JUCE "
                                    "whose code differs is not built with a change nobody tested on it.\n${output}")
            endif()
        endforeach()
        if(CMAKE_SCRIPT_MODE_FILE)
            message(STATUS "applies: ${name}")
        else()
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
        endif()
    endforeach()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VEXA_JUCE_PATCHES_DIR}/series")
        list(LENGTH series count)
        message(STATUS "JUCE's sources changed by the ${count} patches of cmake/juce-patches/series")
    endif()
endfunction()

# vexa_patched_juce_file(<file> <variable>): the content of a module file (relative to JUCE's modules folder) as
# the series leaves it. The series is applied once per configuration.
function(vexa_patched_juce_file file variable)
    set(staged "${CMAKE_BINARY_DIR}/juce-patched")
    get_property(applied GLOBAL PROPERTY VEXA_JUCE_PATCHES_APPLIED)
    if(NOT applied)
        vexa_apply_juce_patches("${JUCE_MODULES_DIR}" "${staged}")
        set_property(GLOBAL PROPERTY VEXA_JUCE_PATCHES_APPLIED TRUE)
    endif()
    file(READ "${staged}/${file}" content)
    set(${variable} "${content}" PARENT_SCOPE)
endfunction()

# vexa_swap_source(<list variable> <regex> <replacement> <what>): replaces the item of a source list that matches
# <regex> (one of JUCE's unity files) with <replacement> (its changed copy). Stops when nothing matched: the build
# would otherwise use JUCE's unchanged code without a word.
function(vexa_swap_source list_variable regex replacement what)
    set(before "${${list_variable}}")
    set(after "${before}")
    list(TRANSFORM after REPLACE "${regex}" "${replacement}")
    if(after STREQUAL before)
        message(FATAL_ERROR "${what}: no source matches ${regex}, so the changed copy would not be built")
    endif()
    set(${list_variable} "${after}" PARENT_SCOPE)
endfunction()

# vexa_use_patched_juce_sources(<target> <module> <folder> <what> UNITY <file> PATCHED <file>... [COPIED <file>...]
#     [INCLUDE <folder>]): builds one of JUCE's module targets from the files the series changes. Paths are below
# the module's folder (<module> below JUCE's modules folder). The changed files are written into <folder>, and
# the module's unity file and the COPIED files beside them unchanged, so that their relative includes find the
# changed copies first; every other file is found through the module's folder, or INCLUDE below it (for
# "../utility/..." from a subfolder). The target's unity file is swapped for the copy; <what> names the module in
# the message when it is not among the target's sources.
function(vexa_use_patched_juce_sources target module folder what)
    cmake_parse_arguments(ARG "" "UNITY;INCLUDE" "PATCHED;COPIED" ${ARGN})
    set(module_dir "${JUCE_MODULES_DIR}/${module}")
    foreach(file IN LISTS ARG_PATCHED)
        vexa_patched_juce_file("${module}/${file}" content)
        vexa_write_if_changed("${folder}/${file}" "${content}")
    endforeach()
    foreach(file IN LISTS ARG_COPIED ARG_UNITY)
        file(READ "${module_dir}/${file}" content)
        vexa_write_if_changed("${folder}/${file}" "${content}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module_dir}/${file}")
    endforeach()

    get_target_property(sources ${target} INTERFACE_SOURCES)
    vexa_swap_source(sources ".*/${module}/${ARG_UNITY}$" "${folder}/${ARG_UNITY}" "${what}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
    target_include_directories(${target} INTERFACE "${module_dir}/${ARG_INCLUDE}")
endfunction()

# Written only when different, so that configuring again rebuilds nothing.
function(vexa_write_if_changed path content)
    if(EXISTS "${path}")
        file(READ "${path}" _old)
        if(_old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()
