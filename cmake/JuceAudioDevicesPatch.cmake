# JUCE 7.0.5's audio devices (juce_audio_devices), with the changes cmake/juce-patches/0013 and 0014 make (their
# headers say what and why; docs/architecture.md lists them with their tests): the ALSA thread and the device
# manager call the audio callback without a lock and allocate nothing in it, so that the standalone's audio
# thread neither waits for the message thread nor reaches the allocator.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
vexa_use_patched_juce_sources(juce_audio_devices juce_audio_devices "${CMAKE_BINARY_DIR}/juce-audio-devices"
    "JUCE's audio devices (juce_audio_devices)"
    UNITY juce_audio_devices.cpp
    PATCHED native/juce_linux_ALSA.cpp audio_io/juce_AudioDeviceManager.cpp)
