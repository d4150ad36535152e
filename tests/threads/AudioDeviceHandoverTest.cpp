// The sound device's thread and the message thread hand the audio callback over without a lock (JUCE's ALSA
// thread and device manager, as cmake/juce-patches/0013 and 0014 change them): once removeAudioCallback() or
// the device's stop returns, the callback it took away is never called again, and one added is called. Played
// on ALSA's null device, which has no clock: the device thread runs callback after callback, each made slow,
// so that a hand-over nearly always meets a call in progress. Run under ThreadSanitizer in CI too.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct Recorder : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        ++calls;
        // Long enough that the message thread's hand-over meets a call in progress.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (200);
        while (std::chrono::steady_clock::now() < until)
            for (int c = 0; c < numOutputs; ++c)
                juce::FloatVectorOperations::fill (outputs[c], 0.25f, numSamples);
        // Still here after the hand-over returned: a call that had begun was not waited for, or one began.
        if (takenAway.load())
            ++callsAfterward;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    bool waitForCalls (long atLeast) const
    {
        for (int i = 0; i < 2000 && calls.load() < atLeast; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return calls.load() >= atLeast;
    }

    std::atomic<bool> takenAway { false };
    std::atomic<long> calls { 0 }, callsAfterward { 0 };
};

// ALSA's null device as "default": a home of its own whose .asoundrc says so.
class AudioDeviceHandover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.createDirectory();
        ASSERT_TRUE (home.getChildFile (".asoundrc").replaceWithText ("pcm.!default {\n    type null\n}\n"));
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override { home.deleteRecursively(); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File home = juce::File::createTempFile ("home");
};
} // namespace

TEST_F (AudioDeviceHandover, ACallbackRemovedFromTheDeviceManagerIsNeverCalledAgain)
{
    juce::AudioDeviceManager manager;
    manager.setCurrentAudioDeviceType ("ALSA", true);
    const auto error = manager.initialise (0, 2, nullptr, false, "default");
    ASSERT_TRUE (error.isEmpty()) << error;
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr) << "no ALSA null device";

    for (int round = 0; round < 100; ++round)
    {
        Recorder recorder;
        manager.addAudioCallback (&recorder);
        ASSERT_TRUE (recorder.waitForCalls (3)) << "round " << round << ": an added callback was not called";
        manager.removeAudioCallback (&recorder);
        recorder.takenAway = true;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
        ASSERT_EQ (recorder.callsAfterward.load(), 0) << "round " << round;
    }
    manager.closeAudioDevice();
}

TEST_F (AudioDeviceHandover, AStoppedAlsaDeviceNeverCallsItsCallbackAgain)
{
    std::unique_ptr<juce::AudioIODeviceType> alsa (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    ASSERT_NE (alsa, nullptr);
    alsa->scanForDevices();
    const auto outputs = alsa->getDeviceNames (false);
    ASSERT_FALSE (outputs.isEmpty());
    std::unique_ptr<juce::AudioIODevice> device (
        alsa->createDevice (outputs[alsa->getDefaultDeviceIndex (false)], {}));
    ASSERT_NE (device, nullptr);
    const auto error = device->open ({}, 3, 44100.0, 512);
    ASSERT_TRUE (error.isEmpty()) << error;

    Recorder recorder;
    for (int round = 0; round < 30; ++round)
    {
        device->start (&recorder);
        ASSERT_TRUE (recorder.waitForCalls (recorder.calls.load() + 3)) << "round " << round;
        device->stop();
        recorder.takenAway = true;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
        ASSERT_EQ (recorder.callsAfterward.load(), 0) << "round " << round;
        recorder.takenAway = false;
    }
    device->close();
}
