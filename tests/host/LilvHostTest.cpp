// The LV2 bundle in a small host of our own built on lilv, the library most Linux LV2 hosts use: it
// instantiates the plug-in with the features hosts offer (or do not), drives it through its control ports, reads
// its latency port, renders audio that the VST3 must match bit for bit, applies presets and moves states through
// lilv's state API, and frees it again, many times over.

#include "support/LilvHost.h"
#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "hosting/HostedVexa.h"
#include "plugin/ParameterDefs.h"
#include "plugin/Parameters.h"
#include "support/HostedTestHelpers.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace test::lilv;

// The same settings through the VST3, hosted by JUCE as a DAW hosts it: the reference the LV2 must equal.
juce::AudioBuffer<float>
renderThroughVst3 (const std::vector<std::pair<juce::String, juce::String>>& settings,
                   const juce::AudioBuffer<float>& input, int block)
{
    juce::String error;
    auto plugin = vexa::loadPlugin (juce::File (VEXA_VST3_BUNDLE), sampleRate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return {};
    EXPECT_TRUE (vexa::applySettings (*plugin, settings, error)) << error;
    vexa::pumpMessages (20);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> part (output.getArrayOfWritePointers(), 2, start,
                                       std::min (block, output.getNumSamples() - start));
        plugin->processBlock (part, midi);
    }
    return output;
}

juce::AudioBuffer<float> testSignal (int numSamples)
{
    juce::AudioBuffer<float> signal (2, numSamples);
    for (int n = 0; n < numSamples; ++n)
    {
        signal.setSample (0, n, 0.6f * std::sin (0.031f * (float) n) + 0.2f * std::sin (0.37f * (float) n));
        signal.setSample (1, n, -0.45f * std::sin (0.013f * (float) n));
    }
    return signal;
}

// Every parameter at the value the settings (or the default) give it, in plug-in units.
std::map<std::string, float>
expectedValues (const std::vector<std::pair<juce::String, juce::String>>& settings)
{
    juce::String error;
    const auto plain = vexa::plainValuesFor (settings, error);
    EXPECT_TRUE (plain.has_value()) << error;
    std::map<std::string, float> values;
    for (const auto& [id, value] : plain.value_or (std::vector<std::pair<juce::String, float>> {}))
        values[id.toStdString()] = value;
    return values;
}

} // namespace

TEST (LilvHost, InstantiatesWhateverFormTheHostGivesTheBlockSizeIn)
{
    // Audacity hands over eight-byte integers, some hosts no options at all or a size of 0: none of it may keep
    // the plug-in from loading or running, and every form gives the same sound. Blocks longer than announced are
    // processed too.
    World world;
    ASSERT_NE (world.plugin, nullptr);
    const auto input = testSignal (3000);
    juce::AudioBuffer<float> first;
    for (const auto given : { Options::int32, Options::int64, Options::long64, Options::none,
                              Options::noUridMap, Options::zero })
    {
        Instance plugin (world, given);
        ASSERT_TRUE (plugin.valid()) << (int) given;
        const auto output =
            plugin.run (input, { { "type", 3.0f }, { "gain", 6.0f }, { "oversampling", 2.0f } });
        EXPECT_GT (output.getMagnitude (0, 0, output.getNumSamples()), 0.5f) << (int) given;
        if (first.getNumSamples() == 0)
            first = output;
        else
            EXPECT_TRUE (host::identical (output, first)) << (int) given;
    }
}

TEST (LilvHost, ThePortsGiveTheVst3sSoundBitForBitAndTheLatencyPortItsLatency)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    const std::vector<std::pair<juce::String, juce::String>> settings = {
        { "type", "Soft Clip" }, { "gain", "7.5" },  { "boost", "x3" },    { "offset", "-0.2" },
        { "mix", "65" },         { "output", "-4" }, { "autoGain", "-9" }, { "oversampling", "x8" },
    };
    const auto input = testSignal (blockSize * 40);

    Instance plugin (world);
    ASSERT_TRUE (plugin.valid());
    std::map<std::string, float> ports;
    for (const auto& [id, value] : expectedValues (settings))
        ports[id] = value;
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> part (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            part.copyFrom (ch, 0, input, ch, start, blockSize);
        const auto out = plugin.run (part, start == 0 ? ports : std::map<std::string, float> {});
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, out, ch, 0, blockSize);
    }

    EXPECT_TRUE (host::identical (output, renderThroughVst3 (settings, input, blockSize)));
    juce::String error;
    auto vst3 = vexa::loadPlugin (juce::File (VEXA_VST3_BUNDLE), sampleRate, blockSize, error);
    ASSERT_NE (vst3, nullptr) << error;
    ASSERT_TRUE (vexa::applySettings (*vst3, { { "oversampling", "x8" } }, error)) << error;
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    vst3->processBlock (silence, midi);
    vexa::pumpMessages (50);
    EXPECT_GT (vst3->getLatencySamples(), 0);
    EXPECT_EQ (plugin.latency(), (float) vst3->getLatencySamples());

    plugin.runSilence (blockSize, { { "oversampling", 0.0f } });
    EXPECT_EQ (plugin.latency(), 0.0f) << "the latency follows the factor";
}

TEST (LilvHost, ValuesOutsideTheRangeAreClampedAndNaNKeepsTheValueInUse)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    const auto input = testSignal (4 * blockSize);

    const auto render = [&] (const std::vector<std::map<std::string, float>>& perBlock)
    {
        Instance plugin (world);
        EXPECT_TRUE (plugin.valid());
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        for (int block = 0; block < 4; ++block)
        {
            juce::AudioBuffer<float> part (2, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                part.copyFrom (ch, 0, input, ch, block * blockSize, blockSize);
            const auto out = plugin.run (part, perBlock[(size_t) block]);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, block * blockSize, out, ch, 0, blockSize);
        }
        return output;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN on every kind of port: a number (gain, output), a choice (oversampling, whose change would also move
    // the latency) and a toggle.
    const auto wild =
        render ({ { { "gain", 50.0f },
                    { "type", 7.6f },
                    { "mix", -30.0f },
                    { "output", 3.0f },
                    { "oversampling", 2.0f } },
                  { { "gain", nan }, { "output", nan }, { "oversampling", nan }, { "active", nan } },
                  {},
                  { { "boost", 99.0f } } });
    const auto tame = render ({ { { "gain", 10.0f },
                                  { "type", 3.0f },
                                  { "mix", 0.0f },
                                  { "output", 0.0f },
                                  { "oversampling", 2.0f } },
                                {},
                                {},
                                { { "boost", 4.0f } } });
    EXPECT_TRUE (host::identical (wild, tame));
}

TEST (LilvHost, PortsTheHostNeverConnectedDoNotCrashIt)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    Instance nothing (world, Options::int32, false);
    ASSERT_TRUE (nothing.valid());
    lilv_instance_run (nothing.get(), blockSize);
    lilv_instance_run (nothing.get(), 3 * blockSize);

    // Audio but no controls (run connects the audio ports): the defaults, which pass the signal through up to
    // the DC blocker.
    Instance audioOnly (world, Options::int32, false);
    ASSERT_TRUE (audioOnly.valid());
    const auto output = audioOnly.run (testSignal (blockSize));
    EXPECT_NEAR (output.getSample (0, 100), testSignal (blockSize).getSample (0, 100), 0.05f);
}

TEST (LilvHost, AFactoryPresetSetsEveryPortAndSoundsAsTheVst3WithItsSettings)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    const auto input = testSignal (blockSize * 20);
    for (const auto& preset : vexa::factoryPresets())
    {
        Instance plugin (world);
        ASSERT_TRUE (plugin.valid());
        // Away from the defaults first: a preset must set every port, not only those it changes.
        plugin.runSilence (blockSize, { { "mix", 10.0f }, { "boost", 1.0f }, { "active", 0.0f } });

        LilvNode* uri = lilv_new_uri (
            world.world,
            (juce::String (VEXA_LV2_URI) + ":preset:" + vexa::presetSlug (preset.name)).toRawUTF8());
        lilv_world_load_resource (world.world, uri);
        LilvState* state = lilv_state_new_from_world (world.world, &uris().mapFeature, uri);
        lilv_node_free (uri);
        ASSERT_NE (state, nullptr) << preset.name;
        lilv_state_restore (
            state, plugin.get(),
            [] (const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
            {
                if (size == sizeof (float) && type == uris().map (LV2_ATOM__Float))
                    static_cast<Instance*> (data)->controls.at (symbol) = *static_cast<const float*> (value);
            },
            &plugin, 0, nullptr);
        lilv_state_free (state);

        for (const auto& [id, value] : expectedValues (preset.settings))
            EXPECT_EQ (plugin.controls.at (id), value) << preset.name << " " << id;

        // A fresh instance at the preset's ports sounds as the VST3 with the preset's settings.
        Instance fresh (world);
        ASSERT_TRUE (fresh.valid());
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> part (2, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                part.copyFrom (ch, 0, input, ch, start, blockSize);
            const auto out = fresh.run (part, start == 0 ? plugin.controls : std::map<std::string, float> {});
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, out, ch, 0, blockSize);
        }
        EXPECT_TRUE (host::identical (output, renderThroughVst3 (preset.settings, input, blockSize)))
            << preset.name;
    }
}

TEST (LilvHost, InstancesComeAndGoWhileStatesMoveBetweenThreads)
{
    // What a DAW does over a session's life, many times: instantiate, run with changes to the ports, save the
    // state (the ports' values) on another thread while the plug-in runs, restore it into a new instance, free
    // both.
    World world;
    ASSERT_NE (world.plugin, nullptr);
    const auto portValue = [] (const char* symbol, void* data, uint32_t* size, uint32_t* type) -> const void*
    {
        *size = sizeof (float);
        *type = uris().map (LV2_ATOM__Float);
        return &static_cast<Instance*> (data)->controls.at (symbol);
    };
    for (int round = 0; round < 100; ++round)
    {
        auto first = std::make_unique<Instance> (world);
        ASSERT_TRUE (first->valid()) << round;
        first->runSilence (blockSize);
        first->runSilence (
            blockSize,
            { { "type", 3.0f }, { "gain", (float) (round % 10) }, { "oversampling", (float) (round % 5) } });

        LilvState* saved = nullptr;
        std::thread saver (
            [&]
            {
                saved = lilv_state_new_from_instance (world.plugin, first->get(), &uris().mapFeature, nullptr,
                                                      nullptr, nullptr, nullptr, portValue, first.get(),
                                                      LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
            });
        for (int cycle = 0; cycle < 4; ++cycle)
            first->runSilence (blockSize);
        saver.join();
        ASSERT_NE (saved, nullptr) << round;

        auto second = std::make_unique<Instance> (world);
        ASSERT_TRUE (second->valid()) << round;
        lilv_state_restore (
            saved, second->get(),
            [] (const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
            {
                if (size == sizeof (float) && type == uris().map (LV2_ATOM__Float))
                    static_cast<Instance*> (data)->controls.at (symbol) = *static_cast<const float*> (value);
            },
            second.get(), 0, nullptr);
        lilv_state_free (saved);
        second->runSilence (blockSize);
        EXPECT_EQ (second->controls.at ("gain"), (float) (round % 10)) << round;
        EXPECT_EQ (second->controls.at ("oversampling"), (float) (round % 5)) << round;
        EXPECT_EQ (second->latency(), first->latency()) << round;

        // Freed in the order hosts often use: the newer first.
        second.reset();
        first.reset();
    }
}

TEST (LilvHost, TheLatencyPortHoldsTheComingLatencyBeforeTheFirstBlock)
{
    // Audacity reads the latency once, after activating and before it runs the plug-in, to align what it writes
    // back; other hosts run zero samples to ask for it.
    World world;
    ASSERT_NE (world.plugin, nullptr);
    const auto latencyOf = [] (const char* factor)
    {
        juce::String error;
        auto vst3 = vexa::loadPlugin (juce::File (VEXA_VST3_BUNDLE), sampleRate, blockSize, error);
        EXPECT_TRUE (vst3 != nullptr && vexa::applySettings (*vst3, { { "oversampling", factor } }, error))
            << error;
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        juce::MidiBuffer midi;
        vst3->processBlock (silence, midi);
        vexa::pumpMessages (50);
        return (float) vst3->getLatencySamples();
    };

    Instance plugin (world);
    ASSERT_TRUE (plugin.valid());
    lilv_instance_deactivate (plugin.get());
    plugin.controls.at ("oversampling") = 3.0f;
    lilv_instance_activate (plugin.get());
    EXPECT_EQ (plugin.latency(), latencyOf ("x8")) << "after activating";
    EXPECT_GT (plugin.latency(), 0.0f);

    plugin.controls.at ("oversampling") = 1.0f;
    lilv_instance_run (plugin.get(), 0);
    EXPECT_EQ (plugin.latency(), latencyOf ("x2")) << "after a run of no samples";

    plugin.runSilence (blockSize);
    EXPECT_EQ (plugin.latency(), latencyOf ("x2")) << "and as it runs";
}
