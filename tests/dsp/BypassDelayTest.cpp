#include "dsp/BypassDelay.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Channel 0 carries n + 1 at input position n, channel 1 its negative, so every output names its input.
juce::AudioBuffer<float> numbered (int start, int length)
{
    juce::AudioBuffer<float> buffer (2, length);
    for (int n = 0; n < length; ++n)
    {
        buffer.setSample (0, n, (float) (start + n + 1));
        buffer.setSample (1, n, -(float) (start + n + 1));
    }
    return buffer;
}
} // namespace

TEST (BypassDelay, DelaysByExactlyTheGivenSamplesAcrossAnyBlockSizes)
{
    std::mt19937 random (7);
    std::uniform_int_distribution<int> blockSize (0, 11);

    for (const int delay : { 1, 3, 4, 5, 8 })
    {
        BypassDelay line;
        line.prepare (8);
        int position = 0;
        while (position < 400)
        {
            const int length = blockSize (random);
            auto buffer = numbered (position, length);
            line.process (buffer, delay);
            for (int n = 0; n < length; ++n)
            {
                // Before the start the line holds silence.
                const float expected = position + n - delay >= 0 ? (float) (position + n - delay + 1) : 0.0f;
                ASSERT_EQ (buffer.getSample (0, n), expected) << "delay " << delay << " at " << position + n;
                ASSERT_EQ (buffer.getSample (1, n), expected == 0.0f ? 0.0f : -expected);
            }
            position += length;
        }
    }
}

TEST (BypassDelay, ContinuesFromTheRememberedInputWhenTheBypassSwitches)
{
    BypassDelay line;
    line.prepare (5);

    // Processed blocks only remember their input; a bypassed block then starts with the samples just before it.
    for (int start = 0; start < 30; start += 10)
        line.remember (numbered (start, 10));

    auto bypassed = numbered (30, 10);
    line.process (bypassed, 4);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ (bypassed.getSample (0, n), (float) (30 + n - 4 + 1)) << n;

    // A block shorter than the delay comes wholly from what came before.
    auto shortBlock = numbered (40, 2);
    line.process (shortBlock, 5);
    EXPECT_EQ (shortBlock.getSample (0, 0), 36.0f);
    EXPECT_EQ (shortBlock.getSample (0, 1), 37.0f);
}

TEST (BypassDelay, ZeroDelayIsABitExactPassThrough)
{
    BypassDelay line;
    line.prepare (5);
    juce::AudioBuffer<float> buffer (2, 64);
    std::mt19937 random (3);
    std::normal_distribution<float> noise;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 64; ++n)
            buffer.setSample (ch, n, noise (random));
    const auto input = buffer;

    line.process (buffer, 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ (buffer.getSample (ch, n), input.getSample (ch, n));

    // An unprepared line cannot delay and passes the audio as it is.
    BypassDelay unprepared;
    unprepared.process (buffer, 4);
    EXPECT_EQ (buffer.getSample (0, 10), input.getSample (0, 10));
}
