# Compiles a set of JUCE modules once into a static library that every target of the project can share.
# JUCE's own CMake API compiles the modules into each target that links them; with a plug-in in three formats,
# tests, tools and benchmarks that would mean compiling JUCE a dozen times on a two-core machine.
#
# vexa_add_juce_library(<target> MODULES <juce::module>... [DEFINITIONS <def>...] [LINK <lib>...])
function(vexa_add_juce_library target)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS;LINK" ${ARGN})

    add_library(${target} STATIC)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_features(${target} PUBLIC cxx_std_17)
    # Debian builds JUCE against the system image libraries rather than its bundled copies (for Windows, the
    # ones scripts/windows/build-image-libraries builds).
    if(WIN32)
        set(image_libraries PNG::PNG JPEG::JPEG)
    else()
        set(image_libraries juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()

    target_link_libraries(${target}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags ${image_libraries} ${ARG_LINK})

    target_compile_definitions(${target} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        ${ARG_DEFINITIONS})

    # Re-export what the modules need from their users: the module headers and the JUCE_MODULE_AVAILABLE_*
    # definitions. Linking the modules publicly instead would compile their sources into every user again.
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()
