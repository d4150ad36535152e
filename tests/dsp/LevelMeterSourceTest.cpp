#include "dsp/LevelMeterSource.h"
#include "dsp/InputRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double fs = 44100.0;

// Feeds `samples` to channel 0 (and `right` to channel 1) in one block.
void feed (LevelMeterSource& source, const std::vector<float>& samples, float right = 0.0f)
{
    juce::AudioBuffer<float> buffer (2, (int) samples.size());
    for (int n = 0; n < (int) samples.size(); ++n)
    {
        buffer.setSample (0, n, samples[(size_t) n]);
        buffer.setSample (1, n, right);
    }
    source.process (buffer);
}

std::vector<float> pulseThenSilence (int totalSamples)
{
    std::vector<float> samples ((size_t) totalSamples, 0.0f);
    samples[0] = 1.0f;
    return samples;
}

} // namespace

TEST (LevelMeterSource, StartsAtTheFloor)
{
    LevelMeterSource source (0);
    EXPECT_EQ (source.fastPeak(), -72.0f);
    EXPECT_EQ (source.heldPeak(), -72.0f);
    EXPECT_EQ (source.rmsLevel(), -72.0f);
}

TEST (LevelMeterSource, PeaksHoldThenFallAtFiftyDbPerSecond)
{
    // A 0 dB sample at index 0: the fast peak holds through index 441, the held peak through index 44100, and
    // each falls by 50/44100 dB for every sample after that, down to -72 dB.
    const auto expected = [] (int samplesFed, int holdEnd)
    {
        const int falls = std::max (0, samplesFed - holdEnd - 1);
        return std::max (-72.0, -50.0 / 44100.0 * falls);
    };

    for (const int samplesFed : { 1, 442, 443, 444, 1000, 44101, 44102, 50000 })
    {
        LevelMeterSource source (0);
        source.prepare (fs);
        feed (source, pulseThenSilence (samplesFed));
        EXPECT_NEAR (source.fastPeak(), expected (samplesFed, 441), 0.05) << samplesFed;
        EXPECT_NEAR (source.heldPeak(), expected (samplesFed, 44100), 0.05) << samplesFed;
    }

    // The first fall is exactly one step.
    LevelMeterSource source (0);
    source.prepare (fs);
    feed (source, pulseThenSilence (443));
    EXPECT_EQ (source.fastPeak(), -50.0f / 44100.0f);
}

TEST (LevelMeterSource, HoldEndsAfterItsLengthUnderANearLevelTail)
{
    // A 0 dB sample followed by samples just below it (each measured, not skipped as silence): the peak holds
    // through index H, falls one step at index H + 1, and is renewed by the tail at H + 2.
    const float tail = 0.9999f;
    const float tailDb = LevelMeterSource::levelInDb (tail);
    const float firstFall = -50.0f / 44100.0f;
    ASSERT_LT (firstFall, tailDb);

    struct Case
    {
        const char* which;
        int hold;
        float (LevelMeterSource::*level)() const noexcept;
    };
    for (const auto& c : { Case { "fast peak", 441, &LevelMeterSource::fastPeak },
                           Case { "held peak", 44100, &LevelMeterSource::heldPeak } })
    {
        for (const auto& [samplesFed, expected] :
             { std::pair { c.hold + 1, 0.0f }, std::pair { c.hold + 2, firstFall },
               std::pair { c.hold + 3, tailDb } })
        {
            std::vector<float> samples ((size_t) samplesFed, tail);
            samples[0] = 1.0f;
            LevelMeterSource source (0);
            source.prepare (fs);
            feed (source, samples);
            EXPECT_EQ ((source.*c.level)(), expected) << c.which << " after " << samplesFed << " samples";
        }
    }
}

TEST (LevelMeterSource, RmsFallsAtFiftyDbPerSecondAtAnyRate)
{
    // After a loud second and 0.4 s of silence the RMS window is empty; the held level then falls 50 dB per
    // second of the rate it was prepared for.
    for (const double rate : { 48000.0, 96000.0 })
    {
        LevelMeterSource source (0);
        source.prepare (rate);
        feed (source, std::vector<float> ((size_t) rate, 1.0f));
        EXPECT_NEAR (source.rmsLevel(), 0.0f, 0.01f) << rate;

        feed (source, std::vector<float> ((size_t) (0.4 * rate), 0.0f));
        const float before = source.rmsLevel();
        feed (source, std::vector<float> ((size_t) (0.2 * rate), 0.0f));
        EXPECT_LT (before, -1.0f) << rate;
        EXPECT_NEAR (source.rmsLevel() - before, -10.0f, 0.05f) << rate;
    }
}

TEST (LevelMeterSource, FastPeakReachesTheFloorAfterOnePointFourFourSeconds)
{
    // Hold ends after index 441; 72 dB at 50 dB/s takes 63 504 samples.
    LevelMeterSource justBefore (0);
    justBefore.prepare (fs);
    feed (justBefore, pulseThenSilence (442 + 63504 - 200));
    EXPECT_GT (justBefore.fastPeak(), -72.0f);

    LevelMeterSource after (0);
    after.prepare (fs);
    feed (after, pulseThenSilence (442 + 63504 + 200));
    EXPECT_EQ (after.fastPeak(), -72.0f);
}

TEST (LevelMeterSource, NegativeSamplesMoveOnlyTheRms)
{
    LevelMeterSource source (0);
    source.prepare (fs);
    feed (source, std::vector<float> (20000, -0.5f));
    EXPECT_EQ (source.fastPeak(), -72.0f);
    EXPECT_EQ (source.heldPeak(), -72.0f);
    EXPECT_NEAR (source.rmsLevel(), 20.0f * std::log10 (0.5f), 0.01f);
}

TEST (LevelMeterSource, FullScaleSineSettlesNearMinusThreeDb)
{
    LevelMeterSource source (0);
    source.prepare (fs);
    std::vector<float> sine (13200);
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = (float) std::sin (2.0 * 3.14159265358979 * 1000.0 * (double) n / fs);

    feed (source, sine);
    EXPECT_NEAR (source.rmsLevel(), -3.01f, 0.05f);
}

TEST (LevelMeterSource, RmsRefreshesOnceEveryTwoHundredTwentySamples)
{
    LevelMeterSource source (0);
    source.prepare (fs);
    feed (source, std::vector<float> (218, 1.0f));
    EXPECT_EQ (source.rmsLevel(), -72.0f);

    // The 219th sample completes the first refresh: one window of 220 squares (one of them still zero) out of 60.
    feed (source, std::vector<float> (1, 1.0f));
    const double expected = 20.0 * std::log10 (std::sqrt ((219.0 / 220.0) / 60.0));
    EXPECT_NEAR (source.rmsLevel(), expected, 1e-3);
}

TEST (LevelMeterSource, EachSourceMeasuresItsOwnChannel)
{
    LevelMeterSource left (0);
    left.prepare (fs);
    LevelMeterSource right (1);
    right.prepare (fs);
    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    for (int n = 0; n < 1000; ++n)
        buffer.setSample (0, n, 0.5f);
    left.process (buffer);
    right.process (buffer);

    EXPECT_NEAR (left.fastPeak(), 20.0f * std::log10 (0.5f), 1e-4f);
    EXPECT_EQ (right.fastPeak(), -72.0f);
    EXPECT_EQ (right.heldPeak(), -72.0f);
    EXPECT_EQ (right.rmsLevel(), -72.0f);
}

TEST (LevelMeterSource, PrepareRestartsFollowersButKeepsPublishedValues)
{
    LevelMeterSource source (0);
    source.prepare (fs);
    feed (source, std::vector<float> (500, 0.5f));
    const float published = source.fastPeak();
    source.prepare (48000.0);
    EXPECT_EQ (source.fastPeak(), published);

    // Restarted followers: a quieter signal is measured from the floor, not held under the old peak.
    feed (source, std::vector<float> (10, 0.25f));
    EXPECT_NEAR (source.fastPeak(), 20.0f * std::log10 (0.25f), 1e-4f);
}

TEST (LevelMeterSource, LevelOfASample)
{
    EXPECT_EQ (LevelMeterSource::levelInDb (1.0f), 0.0f);
    EXPECT_NEAR (LevelMeterSource::levelInDb (0.1f), -20.0f, 1e-5f);
    EXPECT_EQ (LevelMeterSource::levelInDb (1e-7f), -100.0f);
    EXPECT_EQ (LevelMeterSource::levelInDb (0.0f), -100.0f);
    EXPECT_EQ (LevelMeterSource::levelInDb (-1.0f), -100.0f);
}

TEST (InputRange, TracksSignedExtremesAndTakeClears)
{
    InputRange range;
    juce::AudioBuffer<float> buffer (2, 4);
    const float left[] = { 0.1f, -0.5f, 0.3f, 0.0f };
    const float right[] = { 0.8f, -0.2f, 0.0f, 0.4f };
    buffer.copyFrom (0, 0, left, 4);
    buffer.copyFrom (1, 0, right, 4);
    range.update (buffer);

    EXPECT_EQ (range.takeMax(), 0.8f);
    EXPECT_EQ (range.takeMin(), -0.5f);
    EXPECT_EQ (range.takeMax(), 0.0f);
    EXPECT_EQ (range.takeMin(), 0.0f);

    // Only positive samples: the minimum stays at 0.
    buffer.applyGain (0.0f);
    buffer.setSample (0, 2, 0.25f);
    range.update (buffer);
    EXPECT_EQ (range.peekMax(), 0.25f);
    EXPECT_EQ (range.peekMin(), 0.0f);
}
