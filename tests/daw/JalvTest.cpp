// The LV2 in jalv, lilv's reference host, as its console runs it on a JACK server (dummy backend): it lists the
// factory presets, a "set" on its console changes the sound, and it shows the values it set.

#include "common/FactoryPresets.h"
#include "support/AudioFiles.h"
#include "support/RunTool.h"

#include <gtest/gtest.h>

namespace
{
float peak (const juce::AudioBuffer<float>& audio, int start, int count)
{
    return audio.getMagnitude (0, start, count);
}

float rms (const juce::AudioBuffer<float>& audio, int start, int count)
{
    return audio.getRMSLevel (0, start, count);
}
} // namespace

TEST (Jalv, ListsThePresetsAndASetOnItsConsoleChangesTheSound)
{
    for (const auto* tool : { "jackd", "jalv", "jack_metro", "jack_rec" })
        if (test::runCommand ({ "sh", "-c", juce::String ("command -v ") + tool }).exitCode != 0)
            GTEST_FAIL() << tool << " is missing (scripts/install-deps installs it)";

    const auto folder = juce::File::createTempFile ("vexa-jalv");
    ASSERT_TRUE (folder.createDirectory());
    const auto recording = folder.getChildFile ("out.wav");
    const auto run = test::runCommand (
        { juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/daw/jalv-session.sh").getFullPathName(),
          juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName(), recording.getFullPathName() },
        120000);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto& preset : vexa::factoryPresets())
        EXPECT_TRUE (run.output.contains (juce::String (VEXA_LV2_URI) + ":preset:"
                                          + vexa::presetSlug (preset.name) + " (" + preset.name + ")"))
            << preset.name << "\n"
            << run.output;
    EXPECT_TRUE (run.output.contains ("\ngain = 10.000000")) << run.output;
    EXPECT_TRUE (run.output.contains ("\nboost = 4.000000")) << run.output;

    // Three seconds of beeps at half scale: the first passes unchanged (Hard Clip at 0 dB), the last is driven
    // by 100 dB into the clipper, a square wave at full scale.
    const auto audio = test::readAudioFile (recording);
    ASSERT_GE (audio.getNumSamples(), 3 * 48000 - 4800) << run.output;
    const int second = 48000;
    EXPECT_NEAR (peak (audio, 0, second * 9 / 10), 0.5f, 0.02f);
    EXPECT_GT (peak (audio, audio.getNumSamples() - second, second), 0.99f);
    EXPECT_GT (rms (audio, audio.getNumSamples() - second, second), 2.0f * rms (audio, 0, second * 9 / 10));
    folder.deleteRecursively();
}
