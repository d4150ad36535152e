# JUCE 7.0.5's standalone application, with the change cmake/juce-patches/0015 makes (its header says what and
# why; docs/architecture.md lists it with its test): the audio callback plays the plug-in itself instead of
# through AudioProcessorPlayer, whose locks it took on every block.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
set(_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(_standalone_patched_dir "${CMAKE_BINARY_DIR}/juce-standalone-client")

vexa_patched_juce_file(juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h _window)
vexa_write_if_changed("${_standalone_patched_dir}/Standalone/juce_StandaloneFilterWindow.h" "${_window}")
# The application file and the client's unity file, copied beside it: each finds the changed copy first by its
# relative include, and the client's other files ("../utility/...") through the client's folders.
foreach(_file Standalone/juce_StandaloneFilterApp.cpp juce_audio_plugin_client_Standalone.cpp)
    file(READ "${_client_dir}/${_file}" _content)
    vexa_write_if_changed("${_standalone_patched_dir}/${_file}" "${_content}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_client_dir}/${_file}")
endforeach()

get_target_property(_sources juce_audio_plugin_client_Standalone INTERFACE_SOURCES)
vexa_swap_source(_sources ".*/juce_audio_plugin_client_Standalone.cpp$"
    "${_standalone_patched_dir}/juce_audio_plugin_client_Standalone.cpp" "JUCE's standalone application")
set_property(TARGET juce_audio_plugin_client_Standalone PROPERTY INTERFACE_SOURCES ${_sources})
target_include_directories(juce_audio_plugin_client_Standalone INTERFACE "${_client_dir}/Standalone")
