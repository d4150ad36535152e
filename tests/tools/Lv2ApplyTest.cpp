// lilv's own command-line host, lv2apply, as a batch user runs it: it sets the LV2's control ports by symbol and
// must give vexa-render's samples (through the VST3) bit for bit, the stereo plug-in on a stereo file and the
// mono one on a mono file (which vexa-render renders through the VST3's mono layout). lv2apply does not
// compensate the latency, and it runs the plug-in one frame at a time: the reference renders with blocks of one
// too, and the comparison is shifted by the latency the LV2 reports.

#include "common/ParameterText.h"
#include "support/AudioFiles.h"
#include "support/RunTool.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* what;
    int channels; // of the file, and so the plug-in: the stereo one or the mono one
    std::vector<std::pair<juce::String, juce::String>> settings; // id, value as vexa-render takes it
};

} // namespace

TEST (Lv2Apply, SetsThePortsAndGivesVexaRendersSamplesShiftedByTheLatency)
{
    const Case cases[] = {
        { "tanh at x4", 2, { { "type", "Tanh" }, { "gain", "6" }, { "oversampling", "x4" } } },
        { "hard clip, offset and mix, no oversampling",
          2,
          { { "type", "Hard Clip" },
            { "gain", "10" },
            { "boost", "x3" },
            { "offset", "0.3" },
            { "mix", "60" },
            { "output", "-6" } } },
        { "mono: soft clip, offset and mix at x8",
          1,
          { { "type", "Soft Clip" },
            { "gain", "7" },
            { "offset", "-0.2" },
            { "mix", "80" },
            { "oversampling", "x8" } } },
        { "mono: hard clip, no oversampling", 1, { { "gain", "9" }, { "boost", "x2" }, { "output", "-3" } } },
        { "sine clip at x16",
          2,
          { { "type", "Sin Clip" }, { "gain", "4" }, { "autoGain", "-4" }, { "oversampling", "x16" } } },
        { "switched off at x2", 2, { { "active", "Off" }, { "gain", "8" }, { "oversampling", "x2" } } },
    };

    const auto folder = juce::File::createTempFile ("vexa-lv2apply");
    ASSERT_TRUE (folder.createDirectory());
    auto input = test::twoTones (12000);
    const auto stereoIn = folder.getChildFile ("in.wav"), monoIn = folder.getChildFile ("in-mono.wav");
    ASSERT_TRUE (test::writeWav (stereoIn, input, 48000.0, 32));
    const juce::AudioBuffer<float> monoInput (input.getArrayOfWritePointers(), 1, input.getNumSamples());
    ASSERT_TRUE (test::writeWav (monoIn, monoInput, 48000.0, 32));

    for (const auto& c : cases)
    {
        const auto& in = c.channels == 1 ? monoIn : stereoIn;
        const auto applied = folder.getChildFile ("applied.wav"),
                   rendered = folder.getChildFile ("rendered.wav");
        juce::StringArray apply { "env",
                                  "LV2_PATH="
                                      + juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName(),
                                  "lv2apply",
                                  "-i",
                                  in.getFullPathName(),
                                  "-o",
                                  applied.getFullPathName() };
        juce::StringArray render {
            VEXA_RENDER_EXE, in.getFullPathName(), "-o", rendered.getFullPathName(), "-b", "1"
        };
        for (const auto& [id, text] : c.settings)
        {
            juce::String error;
            apply.addArray (
                { "-c", id, juce::String (vexa::plainValueFor (id, text, error).value_or (0.0f), 9) });
            render.addArray ({ "--set", id + "=" + text });
        }
        apply.add (c.channels == 1 ? VEXA_LV2_MONO_URI : VEXA_LV2_URI);

        const auto applyRun = test::runCommand (apply, 120000);
        ASSERT_EQ (applyRun.exitCode, 0) << c.what << "\n" << applyRun.output;
        const auto renderRun = test::runCommand (render, 120000);
        ASSERT_EQ (renderRun.exitCode, 0) << c.what << "\n" << renderRun.output;
        const int latency = renderRun.output.fromFirstOccurrenceOf ("latency: ", false, false).getIntValue();

        const auto a = test::readAudioFile (applied), r = test::readAudioFile (rendered);
        ASSERT_EQ (a.getNumSamples(), input.getNumSamples()) << c.what;
        ASSERT_EQ (r.getNumSamples(), input.getNumSamples()) << c.what;
        ASSERT_EQ (a.getNumChannels(), c.channels) << c.what;
        ASSERT_EQ (r.getNumChannels(), c.channels) << c.what;
        int compared = 0;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int n = 0; n + latency < a.getNumSamples(); ++n, ++compared)
                ASSERT_EQ (a.getSample (ch, n + latency), r.getSample (ch, n))
                    << c.what << ", latency " << latency << ", channel " << ch << ", sample " << n;
        EXPECT_GT (compared, 10000 * c.channels) << c.what;
        EXPECT_GT (r.getMagnitude (0, 0, r.getNumSamples()), 0.1f) << c.what;
    }
    folder.deleteRecursively();
}
