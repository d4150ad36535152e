# JUCE 7.0.5's VST3 client, with the changes cmake/juce-patches/0001 to 0008 make (their headers say what and why;
# docs/architecture.md lists them with their tests):
#
# - a restart asked for while a host loads a state is deferred (Ardour 7.3 hung on it);
# - a component state claiming more private data than it holds is refused (it crashed the host);
# - a refused bus layout leaves the one the host knows (Ardour's Strict I/O mono track went silent);
# - Linux: each view unregisters from the run loop it registered with, once per registration (a frozen second
#   window; a SIGSEGV at exit with the VST3 SDK's own run loop);
# - the audio thread: a host's parameter changes are stored there and told to the listeners by a timer on the
#   message thread, process() takes no callback lock, and each bus's channel mapping is taken by reference (a
#   copy of juce_VST3Common.h beside the client), so that process() neither locks nor allocates.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
set(_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(_patched_dir "${CMAKE_BINARY_DIR}/juce-vst3-client")

vexa_patched_juce_file(juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp _wrapper)
vexa_patched_juce_file(juce_audio_processors/format_types/juce_VST3Common.h _common)
vexa_write_if_changed("${_patched_dir}/juce_VST3_Wrapper.cpp" "${_wrapper}")
vexa_write_if_changed("${_patched_dir}/juce_VST3Common.h" "${_common}")
vexa_write_if_changed("${_patched_dir}/juce_audio_plugin_client_VST3.cpp"
    "// JUCE's VST3 client with the change described in cmake/Vst3ClientPatch.cmake.\n#include \"juce_VST3_Wrapper.cpp\"\n")

# The client's relative includes ("../utility/...") resolve from its own folder.
get_target_property(_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
vexa_swap_source(_sources ".*/juce_audio_plugin_client_VST3.cpp$" "${_patched_dir}/juce_audio_plugin_client_VST3.cpp"
    "JUCE's VST3 client")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${_sources})
target_include_directories(juce_audio_plugin_client_VST3 INTERFACE "${_client_dir}/VST3")
