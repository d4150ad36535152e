#include "dsp/OversamplerBank.h"

#include <gtest/gtest.h>

namespace
{
// The latency the processor must report for a factor exponent, from an oversampler configured independently.
int expectedLatency (int exponent)
{
    juce::dsp::Oversampling<float> reference (
        2, (size_t) exponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    reference.initProcessing (512);
    return juce::roundToInt (reference.getLatencyInSamples());
}

juce::AudioBuffer<float> impulse (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, -1.0f);
    return buffer;
}

float peak (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples());
}
} // namespace

TEST (OversamplerBank, SelectionGivesFactorAndRoundedLatency)
{
    OversamplerBank bank { 1, 2, 3, 4 };
    bank.prepare (512);

    EXPECT_EQ (bank.selectedIndex(), 0);
    EXPECT_FALSE (bank.changed());
    EXPECT_EQ (bank.latency(), 0);

    for (int index = 1; index <= 4; ++index)
    {
        bank.select (index);
        EXPECT_TRUE (bank.changed());
        EXPECT_EQ (bank.latency(), expectedLatency (index)) << index;
        EXPECT_GT (bank.latency(), 0);

        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::dsp::AudioBlock<float> base (buffer);
        EXPECT_EQ (bank.processUp (base).getNumSamples(), (size_t) (512 << index)) << index;
        bank.processDown (base);

        bank.select (index);
        EXPECT_FALSE (bank.changed());
    }

    bank.select (0);
    EXPECT_TRUE (bank.changed());
    EXPECT_EQ (bank.latency(), 0);
}

TEST (OversamplerBank, TheLargestLatencyIsOverEveryFactorOfTheBank)
{
    // The bypass delay is sized by it: a bank of any factors, in any order, the last one included.
    const auto expect = [] (std::initializer_list<int> exponents, int largest)
    {
        OversamplerBank bank (exponents);
        bank.prepare (256);
        EXPECT_EQ (bank.maxLatency(), expectedLatency (largest)) << "largest factor 2^" << largest;
    };
    expect ({ 1 }, 1);
    expect ({ 1, 4 }, 4);
    expect ({ 4, 1 }, 4);
    expect ({ 2, 3 }, 3);
    expect ({ 1, 2, 3, 4 }, 4);
}

TEST (OversamplerBank, OffReturnsTheBaseBlockItself)
{
    OversamplerBank bank { 1, 2, 3, 4 };
    bank.prepare (64);
    auto buffer = impulse (64);
    juce::dsp::AudioBlock<float> base (buffer);
    auto work = bank.processUp (base);
    EXPECT_EQ (work.getChannelPointer (0), buffer.getWritePointer (0));
    bank.processDown (base);
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
}

TEST (OversamplerBank, AChangeResetsEveryOversampler)
{
    OversamplerBank bank { 1, 2, 3, 4 };
    bank.prepare (256);

    // Leave ringing filter state in the x2 oversampler.
    bank.select (1);
    auto buffer = impulse (8);
    juce::dsp::AudioBlock<float> base (buffer);
    bank.processUp (base);
    bank.processDown (base);

    // Switching to x16 and back clears it: silence in gives silence out.
    bank.select (4);
    bank.select (1);
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    juce::dsp::AudioBlock<float> silent (silence);
    bank.processUp (silent);
    bank.processDown (silent);
    EXPECT_EQ (peak (silence), 0.0f);

    // Without a change the state carries on: the same sequence without the switch rings.
    OversamplerBank kept { 1, 2, 3, 4 };
    kept.prepare (256);
    kept.select (1);
    auto again = impulse (8);
    juce::dsp::AudioBlock<float> againBlock (again);
    kept.processUp (againBlock);
    kept.processDown (againBlock);
    kept.select (1);
    juce::AudioBuffer<float> tail (2, 256);
    tail.clear();
    juce::dsp::AudioBlock<float> tailBlock (tail);
    kept.processUp (tailBlock);
    kept.processDown (tailBlock);
    EXPECT_GT (peak (tail), 1e-6f);
}
