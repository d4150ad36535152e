// A mono track: the processor in its mono-in layouts runs the stereo chain's arithmetic on one channel.

#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using test::setPlain;

namespace
{
enum class Layout
{
    stereo,
    mono,
    monoToStereo
};

std::unique_ptr<ThisPluginAudioProcessor> processorFor (Layout layout, double rate, int blockSize)
{
    auto p = std::make_unique<ThisPluginAudioProcessor>();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout == Layout::stereo ? juce::AudioChannelSet::stereo()
                                                   : juce::AudioChannelSet::mono());
    buses.outputBuses.add (layout == Layout::mono ? juce::AudioChannelSet::mono()
                                                  : juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p->setBusesLayout (buses));
    p->prepareToPlay (rate, blockSize);
    return p;
}

struct Setting
{
    const char* id;
    float value;
};

// Every curve and every oversampling factor, with offset, boost, mix, compensation and output in play, and a
// change in the middle of the run so that the ramps move too.
struct Case
{
    int type;
    int oversampling;
    std::vector<Setting> settings;
};

std::vector<Case> cases()
{
    std::vector<Case> list;
    for (int type = 0; type < 4; ++type)
        for (int oversampling = 0; oversampling <= 4; ++oversampling)
            list.push_back ({ type,
                              oversampling,
                              { { "gain", 2.0f + (float) type },
                                { "boost", (float) (oversampling % 3) },
                                { "offset", type == 1 ? 0.3f : -0.15f },
                                { "mix", 60.0f + 10.0f * (float) type },
                                { "autoGain", -6.0f },
                                { "output", -3.0f } } });
    return list;
}

// The same block of mono audio into every layout: the stereo track gets it on both channels.
juce::AudioBuffer<float> blockFor (Layout layout, const juce::AudioBuffer<float>& signal, int start,
                                   int count)
{
    const int channels = layout == Layout::mono ? 1 : 2;
    juce::AudioBuffer<float> block (channels, count);
    for (int ch = 0; ch < channels; ++ch)
        // A mono input on a stereo output: the host's second channel carries nothing the plug-in may use.
        if (layout == Layout::monoToStereo && ch == 1)
            block.copyFrom (ch, 0, test::noise (count, 99).getReadPointer (0), count);
        else
            block.copyFrom (ch, 0, signal, 0, start, count);
    return block;
}

juce::AudioBuffer<float> render (Layout layout, const Case& c, const juce::AudioBuffer<float>& signal)
{
    constexpr int blockSize = 256;
    auto p = processorFor (layout, 44100.0, blockSize);
    setPlain (*p, "type", (float) c.type);
    setPlain (*p, "oversampling", (float) c.oversampling);
    for (const auto& s : c.settings)
        setPlain (*p, s.id, s.value);

    juce::AudioBuffer<float> out (layout == Layout::mono ? 1 : 2, signal.getNumSamples());
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        if (start == blockSize * 4)
            setPlain (*p, "gain", 9.0f); // a ramp in the middle
        auto block = blockFor (layout, signal, start, blockSize);
        test::process (*p, block);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            out.copyFrom (ch, start, block, ch, 0, blockSize);
    }
    test::letTheMessageThreadRun();
    EXPECT_EQ (p->getLatencySamples(), p->latencyFor (c.oversampling));
    return out;
}

std::string describe (const Case& c)
{
    return "type " + std::to_string (c.type) + ", oversampling " + std::to_string (c.oversampling);
}

// Bit for bit: a float compared with ==, NaN never expected.
void expectSameSamples (const juce::AudioBuffer<float>& actual, int channel,
                        const juce::AudioBuffer<float>& expected, const std::string& what)
{
    for (int n = 0; n < expected.getNumSamples(); ++n)
        ASSERT_EQ (actual.getSample (channel, n), expected.getSample (0, n)) << what << ", sample " << n;
}
} // namespace

TEST (MonoTrack, RendersTheStereoChainsLeftChannelBitForBitOnEveryCurveAndFactor)
{
    // Noise plus a DC step, so that the offset, the curves and the DC blocker all have something to do.
    auto signal = test::noise (256 * 12, 7, 0.9f);
    for (int n = 256 * 6; n < signal.getNumSamples(); ++n)
        signal.setSample (0, n, signal.getSample (0, n) * 0.5f + 0.3f);

    for (const auto& c : cases())
    {
        auto stereo = render (Layout::stereo, c, signal);
        const auto mono = render (Layout::mono, c, signal);
        const auto monoToStereo = render (Layout::monoToStereo, c, signal);

        ASSERT_EQ (mono.getNumChannels(), 1);
        // The reference really is the chain's output, not the input.
        ASSERT_NE (stereo.getSample (0, 2000), signal.getSample (0, 2000)) << describe (c);

        juce::AudioBuffer<float> left (stereo.getArrayOfWritePointers(), 1, stereo.getNumSamples());
        expectSameSamples (mono, 0, left, describe (c) + ", mono");
        expectSameSamples (monoToStereo, 0, left, describe (c) + ", mono to stereo, left");
        expectSameSamples (monoToStereo, 1, left, describe (c) + ", mono to stereo, right");
    }
}

TEST (MonoTrack, BypassedMonoToStereoDelaysTheInputOntoBothSides)
{
    constexpr int blockSize = 128;
    auto p = processorFor (Layout::monoToStereo, 48000.0, blockSize);
    setPlain (*p, "oversampling", 2.0f);
    const auto signal = test::noise (blockSize * 4, 3);

    // A processed block first sets the latency, then the bypassed ones must keep the track in time.
    auto first = blockFor (Layout::monoToStereo, signal, 0, blockSize);
    test::process (*p, first);
    test::letTheMessageThreadRun();
    const int latency = p->getLatencySamples();
    ASSERT_GT (latency, 0);

    juce::MidiBuffer midi;
    for (int start = blockSize; start < signal.getNumSamples(); start += blockSize)
    {
        auto block = blockFor (Layout::monoToStereo, signal, start, blockSize);
        p->processBlockBypassed (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ (block.getSample (ch, n), signal.getSample (0, start + n - latency))
                    << "channel " << ch << ", sample " << start + n;
    }
}

TEST (MonoTrack, BothMeterBarsShowTheOneChannel)
{
    constexpr int blockSize = 512;
    for (const auto layout : { Layout::mono, Layout::monoToStereo })
    {
        auto p = processorFor (layout, 48000.0, blockSize);
        p->editorOpen = true;
        setPlain (*p, "gain", 6.0f);
        const auto signal = test::sine (blockSize * 8, 1000.0, 48000.0, 0.25f);
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            auto block = blockFor (layout, signal, start, blockSize);
            test::process (*p, block);
        }

        for (const auto* meters : { &p->inputMeters, &p->outputMeters })
        {
            EXPECT_GT ((*meters)[0].heldPeak(), -30.0f);
            EXPECT_EQ ((*meters)[0].heldPeak(), (*meters)[1].heldPeak());
            EXPECT_EQ ((*meters)[0].fastPeak(), (*meters)[1].fastPeak());
            EXPECT_EQ ((*meters)[0].rmsLevel(), (*meters)[1].rmsLevel());
        }
        // 6 dB of drive into the hard clip raises the output above the input.
        EXPECT_GT (p->outputMeters[1].heldPeak(), p->inputMeters[1].heldPeak() + 3.0f);
    }
}
