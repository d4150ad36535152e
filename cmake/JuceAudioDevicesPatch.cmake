# JUCE 7.0.5's audio devices (juce_audio_devices), with the changes cmake/juce-patches/0013 and 0014 make (their
# headers say what and why; docs/architecture.md lists them with their tests): the ALSA thread and the device
# manager call the audio callback without a lock and allocate nothing in it, so that the standalone's audio
# thread neither waits for the message thread nor reaches the allocator.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
set(_devices_dir "${JUCE_MODULES_DIR}/juce_audio_devices")
set(_devices_patched_dir "${CMAKE_BINARY_DIR}/juce-audio-devices")

vexa_patched_juce_file(juce_audio_devices/native/juce_linux_ALSA.cpp _alsa)
vexa_patched_juce_file(juce_audio_devices/audio_io/juce_AudioDeviceManager.cpp _device_manager)
vexa_write_if_changed("${_devices_patched_dir}/native/juce_linux_ALSA.cpp" "${_alsa}")
vexa_write_if_changed("${_devices_patched_dir}/audio_io/juce_AudioDeviceManager.cpp" "${_device_manager}")
# The module's own unity file, copied beside the changed files: its relative includes find those first, and
# every other file through the module's folder.
file(READ "${_devices_dir}/juce_audio_devices.cpp" _unity)
vexa_write_if_changed("${_devices_patched_dir}/juce_audio_devices.cpp" "${_unity}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_devices_dir}/juce_audio_devices.cpp")

get_target_property(_devices_sources juce_audio_devices INTERFACE_SOURCES)
vexa_swap_source(_devices_sources ".*/juce_audio_devices/juce_audio_devices.cpp$"
    "${_devices_patched_dir}/juce_audio_devices.cpp" "JUCE's audio devices (juce_audio_devices)")
set_property(TARGET juce_audio_devices PROPERTY INTERFACE_SOURCES ${_devices_sources})
target_include_directories(juce_audio_devices INTERFACE "${_devices_dir}")
