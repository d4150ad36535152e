# JUCE, compiled once per configuration and shared by every target (cmake/AddJuceLibrary.cmake), with our
# changes to its window code (cmake/JuceGuiPatch.cmake) and its audio devices (cmake/JuceAudioDevicesPatch.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/AddJuceLibrary.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/JuceGuiPatch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/JuceAudioDevicesPatch.cmake)

# JUCE as the plug-in uses it: processors, DSP, GUI and the standalone host's audio devices.
# No audio file codecs are needed inside the plug-in.
vexa_add_juce_library(vexa_juce
    MODULES
        juce::juce_audio_utils
        juce::juce_dsp
    DEFINITIONS
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_JACK=0)

if(VEXA_BUILD_TOOLS OR VEXA_BUILD_TESTS)
    # JUCE as a host uses it: VST3 hosting and audio files, for the render tool and the host-level tests; on
    # Linux LV2 hosting and FLAC too (Debian has no FLAC for MinGW, and the Windows build has no LV2).
    if(WIN32)
        set(host_definitions JUCE_PLUGINHOST_LV2=0 JUCE_USE_FLAC=0)
        set(host_libraries)
    else()
        pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
        set(host_definitions JUCE_PLUGINHOST_LV2=1 JUCE_USE_FLAC=1 JUCE_INCLUDE_FLAC_CODE=0)
        set(host_libraries PkgConfig::FLAC)
    endif()
    vexa_add_juce_library(vexa_juce_host
        MODULES
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_dsp
        DEFINITIONS
            JUCE_PLUGINHOST_VST3=1
            JUCE_USE_OGGVORBIS=0
            ${host_definitions}
        LINK
            ${host_libraries})
endif()
