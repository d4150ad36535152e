// What a DAW sees of the built VST3 module, loaded through JUCE's own VST3 hosting.

#include "host/HostedTestHelpers.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> load()
{
    return host::load (VEXA_VST3_BUNDLE, sampleRate, blockSize);
}

using host::setPlain;
using host::text;

void processSilence (juce::AudioPluginInstance& plugin, int blocks)
{
    host::processSilence (plugin, blocks, blockSize);
}

// The chain with oversampling off and settled ramps, in double precision: drive, offset, curve, compensation,
// dry/wet blend, output level, then the DC blocker.
struct ReferenceChain
{
    double drive, offset, compensation, mix, output;
    double (*curve) (double);
    double previousInput[2] {}, previousOutput[2] {};

    double process (int channel, double x)
    {
        const double wet = curve (x * drive + offset) * compensation;
        const double shaped = ((1.0 - mix) * x + mix * wet) * output;
        const double y =
            static_cast<double> (0.999f) * previousOutput[channel] + shaped - previousInput[channel];
        previousInput[channel] = shaped;
        previousOutput[channel] = y;
        return y;
    }
};

double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace

TEST (HostedVst3, DescribesItselfAsAStereoEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (VEXA_VST3_BUNDLE).getFullPathName());
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, "zyl Vexa");
    EXPECT_EQ (d.manufacturerName, "Zylar");
    EXPECT_EQ (d.version, "0.1.0.1");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
}

TEST (HostedVst3, ShowsNineParametersWithTheirValueTexts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // The VST3 wrapper adds the host's bypass switch after the plug-in's own parameters.
    ASSERT_EQ (parameters.size(), 10);
    EXPECT_EQ (parameters[9]->getName (100), "Bypass");

    struct Expected
    {
        const char* name;
        const char* defaultText;
    };
    const Expected expected[] = {
        { "Active", "On" },      { "Type", "Hard Clip" }, { "Gain", "0.00 dB" },
        { "Boost", "Off" },      { "Offset", "0.00" },    { "Mix", "100 %" },
        { "Output", "0.00 dB" }, { "Auto", "0.00 dB" },   { "Oversampling", "Off" }
    };
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), expected[i].name);
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), expected[i].defaultText) << expected[i].name;
    }

    setPlain (*plugin, "gain", "7.5");
    setPlain (*plugin, "mix", "42.25");
    setPlain (*plugin, "output", "-20");
    setPlain (*plugin, "offset", "-0.5");
    setPlain (*plugin, "boost", "x10");
    setPlain (*plugin, "oversampling", "x16");
    setPlain (*plugin, "active", "Off");
    vexa::pumpMessages (50);

    EXPECT_EQ (text (*plugin, "gain"), "7.50 dB");
    EXPECT_EQ (text (*plugin, "mix"), "42.3 %");
    EXPECT_EQ (text (*plugin, "output"), "-20.0 dB");
    EXPECT_EQ (text (*plugin, "offset"), "-0.50");
    EXPECT_EQ (text (*plugin, "boost"), "x10");
    EXPECT_EQ (text (*plugin, "oversampling"), "x16");
    EXPECT_EQ (text (*plugin, "active"), "Off");
}

TEST (HostedVst3, StateRoundTripsThroughTheHost)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    setPlain (*source, "type", "Sin Clip");
    setPlain (*source, "gain", "3.25");
    setPlain (*source, "autoGain", "-8");
    setPlain (*source, "oversampling", "x2");
    vexa::pumpMessages (50);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto target = load();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());
    vexa::pumpMessages (50);

    for (const auto* id :
         { "active", "type", "gain", "boost", "offset", "mix", "output", "autoGain", "oversampling" })
        EXPECT_EQ (text (*target, id), text (*source, id)) << id;
    EXPECT_EQ (text (*target, "type"), "Sin Clip");
    EXPECT_EQ (text (*target, "gain"), "3.25 dB");
}

TEST (HostedVst3, ReportsTheRoundedOversamplerLatency)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    juce::dsp::Oversampling<float> x4 (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                       false);
    x4.initProcessing (blockSize);
    const int expected = juce::roundToInt (x4.getLatencyInSamples());
    ASSERT_GT (expected, 0);

    setPlain (*plugin, "oversampling", "x4");
    processSilence (*plugin, 2);
    vexa::pumpMessages (200);
    EXPECT_EQ (plugin->getLatencySamples(), expected);

    setPlain (*plugin, "oversampling", "Off");
    processSilence (*plugin, 2);
    vexa::pumpMessages (200);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

TEST (HostedVst3, AudioMatchesADoublePrecisionReferenceOfTheChain)
{
    struct Case
    {
        const char* type;
        double (*curve) (double);
    };
    const Case cases[] = {
        { "Hard Clip", [] (double x) { return std::clamp (x, -1.0, 1.0); } },
        { "Tanh", [] (double x) { return std::tanh (x); } },
    };

    for (const auto& c : cases)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        setPlain (*plugin, "type", c.type);
        setPlain (*plugin, "gain", "4");
        setPlain (*plugin, "boost", "x2");
        setPlain (*plugin, "offset", "0.1");
        setPlain (*plugin, "mix", "80");
        setPlain (*plugin, "output", "-3");
        setPlain (*plugin, "autoGain", "-2.5");
        vexa::pumpMessages (20);

        ReferenceChain reference { dbToGain (8.0), 0.1, dbToGain (-2.5), 0.8, dbToGain (-3.0), c.curve };

        // One second of two tones; the first half lets the ramps and the DC blocker's start-up settle.
        const int total = (int) sampleRate;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        double worst = 0.0;

        for (int start = 0; start + blockSize <= total; start += blockSize)
        {
            std::vector<double> inputs[2];
            for (int n = 0; n < blockSize; ++n)
            {
                const double t = (start + n) / sampleRate;
                const double l = 0.3 * std::sin (2 * 3.141592653589793 * 220.0 * t)
                                 + 0.2 * std::sin (2 * 3.141592653589793 * 1330.0 * t);
                const double r = 0.45 * std::sin (2 * 3.141592653589793 * 97.0 * t);
                block.setSample (0, n, (float) l);
                block.setSample (1, n, (float) r);
                inputs[0].push_back ((float) l);
                inputs[1].push_back ((float) r);
            }

            plugin->processBlock (block, midi);

            for (int n = 0; n < blockSize; ++n)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const double expected = reference.process (ch, inputs[ch][(size_t) n]);
                    if (start >= total / 2)
                        worst = std::max (worst, std::abs (expected - block.getSample (ch, n)));
                }
        }

        EXPECT_LT (worst, 1e-5) << c.type;
    }
}

TEST (HostedVst3, BypassKeepsTheReportedLatencyAtEveryFactor)
{
    // The host goes on compensating the reported latency while its bypass switch is on, so bypassed audio must
    // come out exactly that late, and processed audio as near to it as the oversamplers allow.
    for (const auto* factor : { "Off", "x2", "x4", "x8", "x16" })
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        setPlain (*plugin, "oversampling", factor);
        processSilence (*plugin, 2);
        vexa::pumpMessages (200);
        const int latency = plugin->getLatencySamples();
        EXPECT_EQ (latency == 0, juce::String (factor) == "Off") << factor;

        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        for (const bool bypassed : { false, true })
        {
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            processSilence (*plugin, 40); // the oversamplers' and DC blocker's tails die away
            juce::AudioBuffer<float> block (2, blockSize);
            block.clear();
            block.setSample (0, 100, 0.5f);
            block.setSample (1, 100, -0.25f);
            juce::MidiBuffer midi;
            plugin->processBlock (block, midi);

            if (bypassed)
            {
                for (int n = 0; n < blockSize; ++n)
                {
                    ASSERT_EQ (block.getSample (0, n), n == 100 + latency ? 0.5f : 0.0f)
                        << factor << " " << n;
                    ASSERT_EQ (block.getSample (1, n), n == 100 + latency ? -0.25f : 0.0f)
                        << factor << " " << n;
                }
            }
            else
            {
                // The oversamplers' latency is fractional and reported rounded: the impulse response peaks
                // within a sample of where the bypassed impulse lands.
                int peak = 0;
                for (int n = 0; n < blockSize; ++n)
                    if (std::abs (block.getSample (0, n)) > std::abs (block.getSample (0, peak)))
                        peak = n;
                EXPECT_LE (std::abs (peak - (100 + latency)), 1) << factor;
            }
        }
    }
}

TEST (HostedVst3, StatesClaimingMorePrivateDataThanTheyHoldChangeNothing)
{
    // The component state a host keeps ends in JUCE's private data, its size and "JUCEPrivateData". A damaged
    // or hostile size must not send the plug-in reading outside the state (it crashed the host).
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    setPlain (*plugin, "gain", "7");
    vexa::pumpMessages (50);
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    ASSERT_GT (component.getSize(), 40u);

    for (const auto claimed : { (juce::uint64) 0x100000000ull - 2000, (juce::uint64) 1 << 63,
                                (juce::uint64) component.getSize(), ~(juce::uint64) 0 })
    {
        auto damaged = component;
        std::memcpy (static_cast<char*> (damaged.getData()) + damaged.getSize() - 15 - 8, &claimed, 8);
        auto crafted = juce::XmlElement (*xml);
        crafted.getChildByName ("IComponent")->deleteAllTextElements();
        crafted.getChildByName ("IComponent")->addTextElement (damaged.toBase64Encoding());
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (crafted, state);

        setPlain (*plugin, "gain", "3");
        vexa::pumpMessages (50);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        vexa::pumpMessages (50);
        EXPECT_EQ (text (*plugin, "gain"), "3.00 dB") << claimed;
    }
}
