// The LV2 in Audacity 3.2, Debian's build (which hosts LV2 and not VST3), as a new user meets it: its start-up
// check accepts the plug-in, and applying the effect to a file gives vexa-render's samples for the same
// settings. Audacity 3.2 runs a scripted LV2 effect at the settings its ports declare as defaults (it ignores
// parameters given in the command and the settings it keeps): settings other than the defaults reach it through
// a copy of the bundle whose Turtle declares them as the defaults, the binary unchanged.

#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "daw/AudacityHost.h"
#include "support/AudioFiles.h"
#include "support/RunTool.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// A copy of the built bundle in `folder` whose control ports (those of the plug-in described in `turtleFile`)
// default to the preset's values.
juce::File bundleWithDefaults (const juce::File& folder, const vexa::FactoryPreset* preset,
                               const juce::String& turtleFile)
{
    const juce::File built (VEXA_LV2_BUNDLE);
    const auto copy = folder.getChildFile (built.getFileName());
    EXPECT_TRUE (built.copyDirectoryTo (copy));
    if (preset == nullptr)
        return copy;

    const auto turtle = copy.getChildFile (turtleFile);
    auto text = turtle.loadFileAsString();
    for (const auto& [id, value] : preset->settings)
    {
        juce::String error;
        const float plain = vexa::plainValueFor (id, value, error).value_or (0.0f);
        const auto symbolAt = text.indexOf ("lv2:symbol \"" + id + "\"");
        const auto defaultAt = text.indexOf (symbolAt, "lv2:default ");
        const auto end = text.indexOf (defaultAt, " ;");
        EXPECT_TRUE (symbolAt > 0 && defaultAt > symbolAt && end > defaultAt) << id;
        text = text.replaceSection (defaultAt, end - defaultAt, "lv2:default " + juce::String (plain, 7));
    }
    EXPECT_TRUE (turtle.replaceWithText (text));
    return copy;
}

struct Render
{
    juce::AudioBuffer<float> audio;
    int latency = 0;
};

Render vexaRender (const juce::File& input, const juce::File& output, const juce::StringArray& options)
{
    juce::StringArray command { VEXA_RENDER_EXE, input.getFullPathName(), "-o", output.getFullPathName() };
    command.addArray (options);
    const auto run = test::runCommand (command, 120000);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    return { test::readAudioFile (output),
             run.output.fromFirstOccurrenceOf ("latency: ", false, false).getIntValue() };
}
} // namespace

TEST (Audacity, AcceptsThePlugInAndAppliesItAsVexaRenderRenders)
{
    if (const auto missing = daw::AudacityHost::missing(); missing.isNotEmpty())
        GTEST_FAIL() << missing << " is missing (scripts/install-deps installs it)";

    const auto work = juce::File::createTempFile ("vexa-audacity-files");
    ASSERT_TRUE (work.createDirectory());
    const auto stereoInput = work.getChildFile ("input.wav"),
               monoInput = work.getChildFile ("input-mono.wav");
    auto signal = test::twoTones (24000);
    ASSERT_TRUE (test::writeWav (stereoInput, signal, 48000.0, 32));
    ASSERT_TRUE (test::writeWav (
        monoInput, juce::AudioBuffer<float> (signal.getArrayOfWritePointers(), 1, 24000), 48000.0, 32));

    const auto* tapeGlue = vexa::findFactoryPreset ("Tape Glue");
    ASSERT_NE (tapeGlue, nullptr);
    // A mono track gets the bundle's mono plug-in, "zyl Vexa Mono".
    struct Case
    {
        const char* what;
        const vexa::FactoryPreset* preset;
        int channels;
    };
    for (const auto& c : { Case { "defaults", nullptr, 2 }, Case { "Tape Glue", tapeGlue, 2 },
                           Case { "mono Tape Glue", tapeGlue, 1 } })
    {
        const bool mono = c.channels == 1;
        const auto& input = mono ? monoInput : stereoInput;
        const auto plugins = work.getChildFile ((juce::String ("plugins-") + c.what).replace (" ", "-"));
        ASSERT_TRUE (plugins.createDirectory());
        bundleWithDefaults (plugins, c.preset, mono ? "zyl-vexa-mono.ttl" : "zyl-vexa.ttl");

        daw::AudacityHost audacity (plugins);
        juce::String error;
        const auto registered = audacity.registerPlugIns (mono ? VEXA_LV2_MONO_URI : VEXA_LV2_URI, error);
        ASSERT_TRUE (registered.has_value()) << c.what << ": " << error;
        EXPECT_TRUE (registered->contains ("\nValid=1")) << *registered;
        EXPECT_TRUE (registered->contains ("\nEnabled=1")) << *registered;

        ASSERT_TRUE (audacity.startScripting (error)) << c.what << ": " << error;
        const auto exported = work.getChildFile (juce::String ("audacity-") + c.what + ".wav");
        for (const auto& line : juce::StringArray {
                 "SetPreference: Name=/FileFormats/ExportFormat_SF1_Type/WAV_10000 Value=6", // 32-bit float
                 "Import2: Filename=\"" + input.getFullPathName() + "\"",
                 "SelectAll:", mono ? "ZylVexaMono:" : "ZylVexa:",
                 "Export2: Filename=\"" + exported.getFullPathName()
                     + "\" NumChannels=" + juce::String (c.channels) })
            ASSERT_TRUE (audacity.command (line).has_value()) << c.what << ": " << line;
        audacity.stop();

        // Audacity 3.2 writes the plug-in's output back as it comes, the latency not taken out.
        const auto reference = vexaRender (
            input, work.getChildFile (juce::String ("reference-") + c.what + ".wav"),
            c.preset != nullptr ? juce::StringArray { "--preset", c.preset->name } : juce::StringArray {});
        const auto applied = test::readAudioFile (exported);
        ASSERT_EQ (applied.getNumSamples(), signal.getNumSamples()) << c.what;
        ASSERT_EQ (applied.getNumChannels(), c.channels) << c.what;
        ASSERT_EQ (reference.audio.getNumChannels(), c.channels) << c.what;
        EXPECT_EQ (reference.latency > 0, c.preset != nullptr) << c.what;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int n = 0; n + reference.latency < applied.getNumSamples(); ++n)
                ASSERT_EQ (applied.getSample (ch, n + reference.latency), reference.audio.getSample (ch, n))
                    << c.what << ", channel " << ch << ", sample " << n;
    }
    work.deleteRecursively();
}
