# JUCE 7.0.5's standalone application, with the change cmake/juce-patches/0015 makes (its header says what and
# why; docs/architecture.md lists it with its test): the audio callback plays the plug-in itself instead of
# through AudioProcessorPlayer, whose locks it took on every block.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
# The application file is copied beside the changed window file, so that its relative include finds the change;
# the client's other files ("../utility/...") are found from its Standalone folder.
vexa_use_patched_juce_sources(juce_audio_plugin_client_Standalone juce_audio_plugin_client
    "${CMAKE_BINARY_DIR}/juce-standalone-client" "JUCE's standalone application"
    UNITY juce_audio_plugin_client_Standalone.cpp
    PATCHED Standalone/juce_StandaloneFilterWindow.h
    COPIED Standalone/juce_StandaloneFilterApp.cpp
    INCLUDE Standalone)
