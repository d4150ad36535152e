// What an LV2 host sees of the built bundle, loaded through JUCE's own LV2 hosting (lilv), and how it compares
// with the VST3 module: the same parameters, as control ports, and the same audio.

#include "common/BareDisplay.h"
#include "plugin/Parameters.h"
#include "support/HostedTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

std::unique_ptr<juce::AudioPluginInstance> loadLv2()
{
    return host::load (VEXA_LV2_BUNDLE, sampleRate, blockSize);
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    return host::load (VEXA_VST3_BUNDLE, sampleRate, blockSize);
}

// The plug-in reads its control ports when it runs.
void letTheHostCatchUp (juce::AudioPluginInstance& plugin)
{
    host::processSilence (plugin, 2, blockSize);
    vexa::pumpMessages (50);
}

void setNonDefaults (juce::AudioPluginInstance& plugin)
{
    host::setPlain (plugin, "type", "Sin Clip");
    host::setPlain (plugin, "gain", "3.25");
    host::setPlain (plugin, "boost", "x5");
    host::setPlain (plugin, "offset", "-0.5");
    host::setPlain (plugin, "mix", "42.25");
    host::setPlain (plugin, "output", "-7");
    host::setPlain (plugin, "autoGain", "-8");
    host::setPlain (plugin, "oversampling", "x2");
    host::setPlain (plugin, "active", "Off");
    letTheHostCatchUp (plugin); // and the plug-in, which gets the values while it runs
}

void expectNonDefaults (juce::AudioPluginInstance& plugin, const std::string& what)
{
    // The value texts as an LV2 host shows them: choice labels, and plain numbers where a VST3 host gets the
    // plug-in's own texts.
    EXPECT_EQ (host::text (plugin, "type"), "Sin Clip") << what;
    EXPECT_NEAR (host::text (plugin, "gain").getDoubleValue(), 3.25, 1e-4) << what;
    EXPECT_EQ (host::text (plugin, "boost"), "x5") << what;
    EXPECT_NEAR (host::text (plugin, "offset").getDoubleValue(), -0.5, 1e-4) << what;
    EXPECT_NEAR (host::text (plugin, "mix").getDoubleValue(), 42.25, 1e-3) << what;
    EXPECT_NEAR (host::text (plugin, "output").getDoubleValue(), -7.0, 1e-4) << what;
    EXPECT_NEAR (host::text (plugin, "autoGain").getDoubleValue(), -8.0, 1e-4) << what;
    EXPECT_EQ (host::text (plugin, "oversampling"), "x2") << what;
    EXPECT_EQ (vexa::normalisedValue (plugin, "active"), 0.0f) << what;
}
} // namespace

TEST (HostedLv2, DescribesItselfAsAStereoEffect)
{
    juce::String error;
    const auto description = vexa::describeBundle (juce::File (VEXA_LV2_BUNDLE), error);
    ASSERT_TRUE (description.has_value()) << error;
    EXPECT_EQ (description->name, "zyl Vexa");
    EXPECT_EQ (description->manufacturerName, "Zylar");
    EXPECT_EQ (description->pluginFormatName, "LV2");
    EXPECT_EQ (description->fileOrIdentifier, VEXA_LV2_URI);
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);

    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (HostedLv2, ShowsNineParametersWithTheirNamesAndValues)
{
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);

    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
    };
    // "active" is the LV2's designated on/off switch (lv2:enabled), which JUCE's hosting, as hosts that know the
    // designation do, takes for the plug-in's bypass: "Bypass", off while the plug-in processes.
    const Expected expected[] = { { "active", "Bypass", "Off" },
                                  { "type", "Type", "Hard Clip" },
                                  { "gain", "Gain", "0" },
                                  { "boost", "Boost", "Off" },
                                  { "offset", "Offset", "0" },
                                  { "mix", "Mix", "100" },
                                  { "output", "Output", "0" },
                                  { "autoGain", "Auto", "0" },
                                  { "oversampling", "Oversampling", "Off" } };

    // The nine control ports, one for each parameter, and nothing else the host could set.
    ASSERT_EQ (plugin->getParameters().size(), 9);
    for (const auto& e : expected)
    {
        auto* parameter = vexa::findParameter (*plugin, e.id);
        ASSERT_NE (parameter, nullptr) << e.id;
        EXPECT_EQ (parameter->getName (100), e.name);
        EXPECT_EQ (parameter->getCurrentValueAsText(), e.defaultText) << e.id;
    }

    EXPECT_EQ (plugin->getBypassParameter(), vexa::findParameter (*plugin, "active"));
    EXPECT_EQ (vexa::normalisedValue (*plugin, "active"), 1.0f);

    // Every choice's labels, as the host lists them: the texts of the parameter's steps.
    for (const auto& [id, texts] : { std::pair<const char*, juce::StringArray> {
                                         "type", { "Hard Clip", "Soft Clip", "Sin Clip", "Tanh" } },
                                     { "boost", { "Off", "x2", "x3", "x5", "x10" } },
                                     { "oversampling", { "Off", "x2", "x4", "x8", "x16" } },
                                     { "active", { "Off", "On" } } })
    {
        auto* parameter = vexa::findParameter (*plugin, id);
        ASSERT_NE (parameter, nullptr) << id;
        const int steps = parameter->getNumSteps();
        juce::StringArray listed;
        for (int i = 0; i < steps && steps > 1; ++i)
            listed.add (parameter->getText ((float) i / (float) (steps - 1), 100));
        for (const auto& label : texts)
            EXPECT_TRUE (listed.contains (label, true))
                << id << " " << label << " not in " << listed.joinIntoString (", ");
    }

    setNonDefaults (*plugin);
    expectNonDefaults (*plugin, "set through the host");
}

TEST (HostedLv2, StateRoundTripsThroughTheHost)
{
    auto source = loadLv2();
    ASSERT_NE (source, nullptr);
    setNonDefaults (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto target = loadLv2();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());
    letTheHostCatchUp (*target);
    expectNonDefaults (*target, "restored");
}

TEST (HostedLv2, ReportsTheOversamplerLatencyAsTheVst3Does)
{
    auto lv2 = loadLv2();
    auto vst3 = loadVst3();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    for (const auto* factor : { "x4", "x16", "Off" })
    {
        for (auto* plugin : { lv2.get(), vst3.get() })
        {
            host::setPlain (*plugin, "oversampling", factor);
            host::processSilence (*plugin, 2, blockSize);
        }
        vexa::pumpMessages (200);
        EXPECT_EQ (lv2->getLatencySamples(), vst3->getLatencySamples()) << factor;
        EXPECT_EQ (lv2->getLatencySamples() > 0, juce::String (factor) != "Off") << factor;
    }
}

TEST (HostedLv2, SameInputAndSettingsGiveTheVst3sOutputBitForBit)
{
    auto lv2 = loadLv2();
    auto vst3 = loadVst3();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    for (auto* plugin : { lv2.get(), vst3.get() })
    {
        host::setPlain (*plugin, "type", "Tanh");
        host::setPlain (*plugin, "gain", "6");
        host::setPlain (*plugin, "boost", "x2");
        host::setPlain (*plugin, "offset", "0.1");
        host::setPlain (*plugin, "mix", "80");
        host::setPlain (*plugin, "output", "-3");
        host::setPlain (*plugin, "autoGain", "-6");
        host::setPlain (*plugin, "oversampling", "x4");
    }
    vexa::pumpMessages (50);

    std::mt19937 random (5);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    juce::MidiBuffer midi;
    for (int block = 0; block < 100; ++block)
    {
        juce::AudioBuffer<float> a (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                a.setSample (ch, n, noise (random));
        juce::AudioBuffer<float> b (a);

        lv2->processBlock (a, midi);
        vst3->processBlock (b, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ (a.getSample (ch, n), b.getSample (ch, n)) << "block " << block << " ch " << ch;
    }
}

TEST (HostedLv2, TheStateAHostSavesIsThePortValuesAlone)
{
    // The ports are the parameters: a host's saved state holds their values and no state of the plug-in's own
    // that could contradict them.
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);
    setNonDefaults (*plugin);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto text = saved.toString();

    EXPECT_FALSE (text.contains ("state:state") || text.contains ("StateString")) << text;
    for (const auto& [symbol, value] : { std::pair { "gain", "3.25" }, std::pair { "mix", "42.25" },
                                         std::pair { "boost", "3" }, std::pair { "active", "0" } })
    {
        const auto entry =
            text.fromFirstOccurrenceOf ("lv2:symbol \"" + juce::String (symbol) + "\"", false, false)
                .upToFirstOccurrenceOf ("]", false, false);
        EXPECT_EQ (entry.fromFirstOccurrenceOf ("pset:value", false, false).trim().getDoubleValue(),
                   juce::String (value).getDoubleValue())
            << symbol << " in\n"
            << text;
    }
}

TEST (HostedLv2, LoadsAgainAndAgainBesideTheVst3InOneProcess)
{
    // Hosts load, unload and reload modules; two copies of JUCE in one process must not reach each other's
    // statics (an exported symbol would bind one module's JUCE to the other's).
    for (int round = 0; round < 3; ++round)
    {
        auto vst3 = loadVst3();
        ASSERT_NE (vst3, nullptr) << round;
        vst3.reset();
        auto lv2 = loadLv2();
        ASSERT_NE (lv2, nullptr) << round;
        auto vst3Beside = loadVst3();
        ASSERT_NE (vst3Beside, nullptr) << round;
        host::processSilence (*lv2, 2, blockSize);
        host::processSilence (*vst3Beside, 2, blockSize);
    }
}

TEST (HostedLv2, OpensItsWindowInTheHostAtItsSizeAndKeepsRunning)
{
    // JUCE's LV2 hosting shows an X11 UI embedded in its own window (ui:parent) and drives it with idle calls, as
    // Linux LV2 hosts do: the window comes at its size, the plug-in goes on taking its ports while it is open,
    // and closes cleanly. (What the window and the host tell each other is tests/lv2's.)
    ASSERT_TRUE (vexa::prepareDisplayWithoutWindowManager()) << "no display";
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    vexa::pumpMessages (200);
    EXPECT_EQ (editor->getWidth(), 399);
    EXPECT_EQ (editor->getHeight(), 350);

    host::setPlain (*plugin, "gain", "7");
    letTheHostCatchUp (*plugin);
    vexa::pumpMessages (200);
    EXPECT_NEAR (host::text (*plugin, "gain").getDoubleValue(), 7.0, 1e-4);

    plugin->editorBeingDeleted (editor.get());
    editor.reset();
    vexa::pumpMessages (100);
    host::processSilence (*plugin, 2, blockSize);
}
