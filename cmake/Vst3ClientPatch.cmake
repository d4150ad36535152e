# JUCE 7.0.5's VST3 client, with three changes.
#
# When a host loads a preset file into the plug-in, JUCE's edit controller asks the host at once, from inside
# setComponentState, to restart the component (kParamValuesChanged). Ardour 7.3 loads a preset file holding its
# plug-in's process lock and takes that same lock again to handle the restart: it hangs for good. The changed
# client sends that one restart through the controller's own deferred restarter instead, as it already sends
# every other restart: the host gets it on its message thread right after the load.
#
# A component state ends in JUCE's private data and its size. The client subtracts that size from the state's
# without looking at it: a damaged or hostile state (a project file, a preset) claiming more than it holds sent
# the reads that follow outside the buffer and crashed the host. The changed client refuses such a state, as the
# plug-in refuses any state it cannot read: nothing changes.
# A host that proposes a bus arrangement the plug-in refuses gets kResultFalse, and the client then switched the
# plug-in to the "next best" layout it could find, without the host asking for it. Ardour 7.3 on a mono track
# with Strict I/O proposes stereo in, mono out; the plug-in refuses that, and the client switched it to mono in,
# mono out, while Ardour went on passing two channels each way: the client then found the host's buffers wrong
# for the layout and gave silence. The changed client keeps the layout it had when it refuses one, so what the
# host believes stays true; a host that wants to know asks with getBusArrangement, as before.
set(_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(_patched_dir "${CMAKE_BINARY_DIR}/juce-vst3-client")
file(READ "${_client_dir}/VST3/juce_VST3_Wrapper.cpp" _wrapper)
set(_immediate "        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);")
set(_deferred "        // Deferred: a host holding its own lock while it loads a preset file (Ardour 7.3) must not be called back.
        if (getComponentHandler() != nullptr)
            componentRestarter.restart (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);")
string(FIND "${_wrapper}" "${_immediate}" _found)
if(_found EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 client (${_client_dir}) is not the one cmake/Vst3ClientPatch.cmake knows")
endif()
string(REPLACE "${_immediate}" "${_deferred}" _wrapper "${_wrapper}")

set(_unchecked "                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
set(_checked "                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // More private data than the state holds: a damaged state, refused.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                    || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
string(FIND "${_wrapper}" "${_unchecked}" _found)
if(_found EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 client (${_client_dir}) is not the one cmake/Vst3ClientPatch.cmake knows")
endif()
string(REPLACE "${_unchecked}" "${_checked}" _wrapper "${_wrapper}")
set(_next_best "        // apply layout changes in reverse order as Steinberg says we should prioritize main buses
        const auto nextBest = [this, numInputBuses, numOutputBuses, &requestedLayout]
        {
            auto layout = pluginInstance->getBusesLayout();

            for (auto busIdx = jmax (numInputBuses, numOutputBuses) - 1; busIdx >= 0; --busIdx)
                for (const auto isInput : { true, false })
                    if (auto* bus = pluginInstance->getBus (isInput, busIdx))
                        bus->isLayoutSupported (requestedLayout.getChannelSet (isInput, busIdx), &layout);

            return layout;
        }();

        if (pluginInstance->setBusesLayoutWithoutEnabling (nextBest))
            bufferMapper.updateFromProcessor (*pluginInstance);

        return kResultFalse;")
set(_kept "        // Refused: the layout stays the one the host knows (see cmake/Vst3ClientPatch.cmake).
        return kResultFalse;")
string(FIND "${_wrapper}" "${_next_best}" _found)
if(_found EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 client (${_client_dir}) is not the one cmake/Vst3ClientPatch.cmake knows")
endif()
string(REPLACE "${_next_best}" "${_kept}" _wrapper "${_wrapper}")

# Written only when different, so that configuring again does not rebuild the VST3.
function(_vexa_write_if_changed path content)
    if(EXISTS "${path}")
        file(READ "${path}" _old)
        if(_old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()
_vexa_write_if_changed("${_patched_dir}/juce_VST3_Wrapper.cpp" "${_wrapper}")
_vexa_write_if_changed("${_patched_dir}/juce_audio_plugin_client_VST3.cpp"
    "// JUCE's VST3 client with the change described in cmake/Vst3ClientPatch.cmake.\n#include \"juce_VST3_Wrapper.cpp\"\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_client_dir}/VST3/juce_VST3_Wrapper.cpp")

# The client's relative includes ("../utility/...") resolve from its own folder.
get_target_property(_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM _sources REPLACE ".*/juce_audio_plugin_client_VST3.cpp$"
    "${_patched_dir}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${_sources})
target_include_directories(juce_audio_plugin_client_VST3 INTERFACE "${_client_dir}/VST3")
