#include "dsp/DcBlockProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::AudioBuffer<float> constant (float value, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);
    return buffer;
}
} // namespace

TEST (DcBlockProcessor, StepDecaysAsPowersOfTheCoefficient)
{
    my::DcBlockProcessor blocker;
    auto buffer = constant (1.0f, 5000);
    juce::dsp::AudioBlock<float> block (buffer);
    blocker.process (block);

    const double c = static_cast<double> (0.999f);
    for (const int n : { 0, 1, 2, 100, 1000, 4999 })
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (buffer.getSample (ch, n), std::pow (c, n), 2e-5) << "n=" << n << " ch=" << ch;
}

TEST (DcBlockProcessor, StateSurvivesPrepareAndResetAndCarriesAcrossBlocks)
{
    my::DcBlockProcessor continuous, interrupted;

    auto first = constant (0.5f, 64);
    auto firstCopy = first;
    juce::dsp::AudioBlock<float> a (first), b (firstCopy);
    continuous.process (a);
    interrupted.process (b);

    interrupted.prepare ({ 96000.0, 32, 2 });
    interrupted.reset();

    auto second = constant (0.5f, 64);
    auto secondCopy = second;
    juce::dsp::AudioBlock<float> c (second), d (secondCopy);
    continuous.process (c);
    interrupted.process (d);

    // A cleared state would start again at 0.5 instead of continuing the decay.
    EXPECT_LT (secondCopy.getSample (0, 0), 0.49f);
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ (second.getSample (1, n), secondCopy.getSample (1, n)) << n;
}

TEST (DcBlockProcessor, ChannelsKeepSeparateStates)
{
    my::DcBlockProcessor blocker;
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::dsp::AudioBlock<float> block (buffer);
    blocker.process (block);

    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 1), 0.999f - 1.0f);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ (buffer.getSample (1, n), 0.0f);
}
