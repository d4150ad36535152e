// What a DAW sees of the built VST3 module, loaded through JUCE's own VST3 hosting.

#include "support/HostedTestHelpers.h"
#include "support/ShaperReference.h"
#include "support/Signals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <map>
#include <tuple>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Each call returns a new instance, so the tests that compare cases build one per case and no
// setting carries over from the one before.
std::unique_ptr<juce::AudioPluginInstance> load()
{
    return host::load (VEXA_VST3_BUNDLE, sampleRate, blockSize);
}

using host::setPlain;
using host::text;

// The latency tests call this after changing oversampling and before pumping messages, so the new
// factor has been through processing before the reported latency is read.
void processSilence (juce::AudioPluginInstance& plugin, int blocks)
{
    host::processSilence (plugin, blocks, blockSize);
}

} // namespace

TEST (HostedVst3, DescribesItselfAsAStereoEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // Scans the bundle path. The ASSERT_EQ that follows makes sure there is exactly one
    // description, so types[0] is the module's only class.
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

    // The scanned description covers name, category and channel counts. MIDI, tail, latency and
    // bus names are read from a running instance.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
}

TEST (HostedVst3, TakesMonoAndStereoTracksAndRefusesEveryOtherLayout)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // Released first so that each layout is proposed while the plug-in is inactive, as VST3 hosts
    // do when they change bus arrangements.
    plugin->releaseResources();

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool taken;
    };
    // Mono to mono, mono to stereo and stereo to stereo are taken. Stereo to mono and every case
    // involving 5.1 are refused.
    for (const auto& c :
         { Case { mono, mono, true }, Case { mono, stereo, true }, Case { stereo, stereo, true },
           Case { stereo, mono, false }, Case { surround, surround, false }, Case { mono, surround, false },
           Case { surround, stereo, false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        const auto what = c.in.getDescription() + " -> " + c.out.getDescription();
        EXPECT_EQ (plugin->setBusesLayout (layout), c.taken) << what;
        // Channel counts are checked only for a taken layout.
        if (c.taken)
        {
            EXPECT_EQ (plugin->getTotalNumInputChannels(), c.in.size()) << what;
            EXPECT_EQ (plugin->getTotalNumOutputChannels(), c.out.size()) << what;
        }
    }
}

TEST (HostedVst3, MonoTracksSoundAsTheStereoTracksLeftChannelBitForBit)
{
    // A mono signal with a DC step (for the offset and the DC blocker) at a few settings, every factor among them.
    auto signal = test::noise (blockSize * 16, 11, 0.8f);
    for (int n = blockSize * 8; n < signal.getNumSamples(); ++n)
        signal.setSample (0, n, 0.5f * signal.getSample (0, n) + 0.25f);

    using Settings = std::vector<std::pair<const char*, const char*>>;
    // Five sets of settings. The first leaves oversampling at its default "Off", and the others
    // cover x2, x4, x8 and x16, so every factor is rendered once.
    for (const auto& settings :
         { Settings { { "gain", "6" }, { "type", "Tanh" } },
           Settings { { "gain", "4" }, { "boost", "x3" }, { "offset", "0.3" }, { "oversampling", "x2" } },
           Settings {
               { "type", "Soft Clip" }, { "mix", "55" }, { "autoGain", "-8" }, { "oversampling", "x4" } },
           Settings { { "type", "Sin Clip" }, { "gain", "9" }, { "output", "-6" }, { "oversampling", "x8" } },
           Settings { { "gain", "3" }, { "offset", "-0.4" }, { "oversampling", "x16" } } })
    {
        juce::String what;
        std::map<vexa::TrackChannels, juce::AudioBuffer<float>> rendered;
        std::map<vexa::TrackChannels, int> latency;
        // Each track configuration gets its own instance with the same settings, so the three
        // renders differ only in channel layout.
        for (const auto channels :
             { vexa::TrackChannels::stereo, vexa::TrackChannels::mono, vexa::TrackChannels::monoToStereo })
        {
            auto plugin = host::load (VEXA_VST3_BUNDLE, sampleRate, blockSize, channels);
            ASSERT_NE (plugin, nullptr);
            // Cleared on each pass so the failure message lists the settings once.
            what.clear();
            for (const auto& [id, value] : settings)
            {
                setPlain (*plugin, id, value);
                what << id << "=" << value << " ";
            }
            vexa::pumpMessages (30);
            // Messages are pumped before rendering so the parameter changes have been delivered,
            // and again before the latency is read.
            rendered[channels] = host::renderChannel0 (*plugin, signal, blockSize);
            vexa::pumpMessages (30);
            latency[channels] = plugin->getLatencySamples();
        }

        const auto& stereo = rendered[vexa::TrackChannels::stereo];
        ASSERT_EQ (rendered[vexa::TrackChannels::mono].getNumChannels(), 1) << what;
        ASSERT_EQ (rendered[vexa::TrackChannels::monoToStereo].getNumChannels(), 2) << what;
        // A check that the settings change the signal. Without it, the bit-for-bit comparisons
        // below would also pass for a chain that passes audio straight through.
        EXPECT_FALSE (host::identicalChannel (stereo, 0, signal, 0)) << what << "(the chain did nothing)";
        // The stereo render's left channel is the reference. The mono track's only channel must
        // equal it exactly, and so must each of the mono-to-stereo track's two channels.
        EXPECT_TRUE (host::identicalChannel (rendered[vexa::TrackChannels::mono], 0, stereo, 0)) << what;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_TRUE (host::identicalChannel (rendered[vexa::TrackChannels::monoToStereo], ch, stereo, 0))
                << what << "channel " << ch;
        // A mono track must report the same latency as a stereo one, or the host would compensate
        // it differently.
        EXPECT_EQ (latency[vexa::TrackChannels::mono], latency[vexa::TrackChannels::stereo]) << what;
        EXPECT_EQ (latency[vexa::TrackChannels::monoToStereo], latency[vexa::TrackChannels::stereo]) << what;
    }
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
    // Listed in parameter index order, which is the order the host sees them in.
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
    // Messages are pumped before the texts are read back.
    vexa::pumpMessages (50);

    EXPECT_EQ (text (*plugin, "gain"), "7.50 dB");
    // 42.25 is shown as "42.3 %": mix is displayed with one decimal. Gain 7.5 shows two decimals
    // ("7.50 dB") and output -20 shows one ("-20.0 dB").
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
    // The host's state wraps the plug-in's component state, and the last test below takes it apart
    // as XML with an IComponent element.
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto target = load();
    ASSERT_NE (target, nullptr);
    // Restored into a second fresh instance, so only what the state carries can make the two
    // match.
    target->setStateInformation (state.getData(), (int) state.getSize());
    vexa::pumpMessages (50);

    for (const auto* id :
         { "active", "type", "gain", "boost", "offset", "mix", "output", "autoGain", "oversampling" })
        EXPECT_EQ (text (*target, id), text (*source, id)) << id;
    // Two values are pinned to literal texts, so a source that ignored its settings cannot pass by
    // matching a target left at defaults.
    EXPECT_EQ (text (*target, "type"), "Sin Clip");
    EXPECT_EQ (text (*target, "gain"), "3.25 dB");
}

TEST (HostedVst3, ReportsTheRoundedOversamplerLatency)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // An oversampler built with the arguments expected for x4: 2 channels, 2 stages (2^2 = 4),
    // polyphase IIR, max quality, and non-integer latency. Its latency, rounded, is what the
    // plug-in must report.
    juce::dsp::Oversampling<float> x4 (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                       false);
    x4.initProcessing (blockSize);
    const int expected = juce::roundToInt (x4.getLatencyInSamples());
    // The value must be above zero, so that this check cannot pass with the same number the "Off"
    // check expects.
    ASSERT_GT (expected, 0);

    setPlain (*plugin, "oversampling", "x4");
    // Silent blocks and then message pumping let the new latency reach the host before it is read.
    // The same sequence follows the return to "Off".
    processSilence (*plugin, 2);
    vexa::pumpMessages (200);
    EXPECT_EQ (plugin->getLatencySamples(), expected);

    setPlain (*plugin, "oversampling", "Off");
    processSilence (*plugin, 2);
    vexa::pumpMessages (200);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

TEST (HostedVst3, AudioMatchesTheReferenceChainFromTheFirstSample)
{
    // Set after the host has prepared the plug-in and before the first block, as a render or a session load
    // does: every sample, the first included, is processed at these settings.
    struct Settings
    {
        // The fields mirror the plug-in's parameters and are handed to the reference chain. Type
        // indexes typeNames, and boost 1 is the second boost choice.
        int type = 0;
        float gainDb = 4.0f;
        int boost = 1; // x2
        float offset = 0.0f, mix = 100.0f, outputDb = -3.0f, autoGainDb = -2.5f;
    };
    const char* const typeNames[] = { "Hard Clip", "Soft Clip", "Sin Clip", "Tanh" };
    // Indexed by the loop's oversampling values 0, 2 and 4, which name "Off", "x4" and "x16". The
    // same index is passed to the reference chain.
    const char* const factorNames[] = { "Off", "x2", "x4", "x8", "x16" };

    // 4 types × 2 offset/mix pairs × 3 factors gives 24 cases, each with a fresh plug-in set
    // before its first block.
    for (int type = 0; type < 4; ++type)
        for (const auto& [offset, mix] : { std::pair { 0.0f, 100.0f }, std::pair { 0.1f, 80.0f } })
            for (const int oversampling : { 0, 2, 4 })
            {
                Settings s;
                s.type = type;
                s.offset = offset;
                s.mix = mix;
                const auto what = juce::String (typeNames[type]) + ", offset " + juce::String (offset) + ", "
                                  + factorNames[oversampling];

                auto plugin = load();
                ASSERT_NE (plugin, nullptr);
                setPlain (*plugin, "type", typeNames[type]);
                setPlain (*plugin, "gain", "4");
                setPlain (*plugin, "boost", "x2");
                setPlain (*plugin, "offset", juce::String (offset).toRawUTF8());
                setPlain (*plugin, "mix", juce::String (mix).toRawUTF8());
                setPlain (*plugin, "output", "-3");
                setPlain (*plugin, "autoGain", "-2.5");
                setPlain (*plugin, "oversampling", factorNames[oversampling]);
                vexa::pumpMessages (20);

                // Built from the same Settings the plug-in was given, and fed the same input block
                // by block.
                test::ReferenceChain<Settings> reference (s, oversampling, blockSize);
                juce::MidiBuffer midi;
                double worst = 0.0;
                int worstSample = 0;

                // Two tones, four blocks: the ramps that would fade a render in last 441 samples.
                for (int start = 0; start < 4 * blockSize; start += blockSize)
                {
                    juce::AudioBuffer<float> block (2, blockSize);
                    for (int n = 0; n < blockSize; ++n)
                    {
                        // Time is taken from the absolute sample index, so each tone continues
                        // without a break across block boundaries.
                        const double t = (start + n) / sampleRate;
                        block.setSample (0, n,
                                         (float) (0.3 * std::sin (2 * 3.141592653589793 * 220.0 * t)
                                                  + 0.2 * std::sin (2 * 3.141592653589793 * 1330.0 * t)));
                        block.setSample (1, n, (float) (0.45 * std::sin (2 * 3.141592653589793 * 97.0 * t)));
                    }
                    // Copied before the plug-in overwrites the block in place, so the reference
                    // starts from the same input.
                    auto expected = block;
                    reference.process (expected);
                    plugin->processBlock (block, midi);

                    for (int ch = 0; ch < 2; ++ch)
                        for (int n = 0; n < blockSize; ++n)
                        {
                            // Keeps the largest absolute difference over both channels and all
                            // four blocks, with its sample position for the failure message.
                            const double error =
                                std::abs (expected.getSample (ch, n) - block.getSample (ch, n));
                            if (error > worst)
                                std::tie (worst, worstSample) = std::tuple (error, start + n);
                        }
                }

                EXPECT_LT (worst, 1e-5) << what << ": worst at sample " << worstSample;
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
        // Latency must be zero exactly when oversampling is "Off" and non-zero at every other
        // factor.
        EXPECT_EQ (latency == 0, juce::String (factor) == "Off") << factor;

        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        for (const bool bypassed : { false, true })
        {
            // A normalised value of 1 switches bypass on, and 0 switches it off.
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            processSilence (*plugin, 40); // the oversamplers' and DC blocker's tails die away
            juce::AudioBuffer<float> block (2, blockSize);
            block.clear();
            // An impulse at sample 100 on both channels, with different signs. With latency L, the
            // bypassed impulse must reappear at 100 + L. At "Off", L is 0 and it stays at sample
            // 100.
            block.setSample (0, 100, 0.5f);
            block.setSample (1, 100, -0.25f);
            juce::MidiBuffer midi;
            plugin->processBlock (block, midi);

            if (bypassed)
            {
                for (int n = 0; n < blockSize; ++n)
                {
                    // Exact equality: bypass must only delay the samples, leaving every value
                    // unchanged and every other sample zero.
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
                // Only channel 0 is searched. The first sample with the largest magnitude counts
                // as the peak.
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
    // The host's state is JUCE's binary-wrapped XML. Its IComponent element holds the component
    // state in base64.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    ASSERT_GT (component.getSize(), 40u);

    // Claimed sizes: just under 2^32, 2^63, the whole component state's own size, and all bits
    // set. Each claims more than the private data actually holds.
    for (const auto claimed : { (juce::uint64) 0x100000000ull - 2000, (juce::uint64) 1 << 63,
                                (juce::uint64) component.getSize(), ~(juce::uint64) 0 })
    {
        auto damaged = component;
        // "JUCEPrivateData" is 15 bytes long and the 8-byte size comes just before it, so the size
        // field starts 23 bytes from the end.
        std::memcpy (static_cast<char*> (damaged.getData()) + damaged.getSize() - 15 - 8, &claimed, 8);
        // A copy of the host's XML with only the IComponent text replaced, so every other part of
        // the state stays as the host saved it.
        auto crafted = juce::XmlElement (*xml);
        crafted.getChildByName ("IComponent")->deleteAllTextElements();
        crafted.getChildByName ("IComponent")->addTextElement (damaged.toBase64Encoding());
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (crafted, state);

        // Gain is set to 3 before each load, while the crafted state still carries 7. If the
        // damaged state had been applied, gain would read "7.00 dB" instead of "3.00 dB".
        setPlain (*plugin, "gain", "3");
        vexa::pumpMessages (50);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        vexa::pumpMessages (50);
        EXPECT_EQ (text (*plugin, "gain"), "3.00 dB") << claimed;
    }
}
