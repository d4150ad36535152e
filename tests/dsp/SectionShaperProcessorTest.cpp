/*
 * Checks th::SectionShaperProcessor against the double-precision referenceSection, sample by
 * sample, once its parameter ramps have settled. The Section helper prepares a stereo shaper and
 * resets it, then feeds it whole buffers in place; settle applies settings and plays silence until
 * every ramp has arrived. The tests cover each curve type, settings applied straight after a
 * reset, switching off, the timing of the output ramp, zero mix, the gain compensation rule, an
 * out-of-range type and blocks larger than the prepared size.
 */
#include "dsp/SectionShaperProcessor.h"
#include "support/ShaperReference.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace
{

using test::referenceSection;
using test::sine;

// Two channels with every sample set to value: silence for settling, and a constant level whose
// output shows the gain applied at each sample.
juce::AudioBuffer<float> constant (int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);
    return buffer;
}

// A prepared shaper plus the block size that settle feeds it in, so settling never exceeds the
// size given to prepare.
struct Section
{
    th::SectionShaperProcessor shaper;

    int blockSize;

    explicit Section (double sampleRate, int maxBlockSize = 512)
        : blockSize (maxBlockSize)
    {
        // The spec is sample rate, maximum block size and two channels; the reset follows so each
        // test starts with nothing played.
        shaper.prepare ({ sampleRate, static_cast<juce::uint32> (maxBlockSize), 2 });
        shaper.reset();
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        shaper.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // Lets every ramp (10 ms, and 100 ms for the mix) arrive.
    void settle (const th::ShaperSettings& settings, double sampleRate)
    {
        shaper.apply (settings);
        // At 48 kHz, 0.2 s is 9600 samples: with 512-sample blocks the loop runs 19 times (done =
        // 0 to 9216), playing 9728 samples, past both the 10 ms and the 100 ms ramps.
        for (int done = 0; done < static_cast<int> (sampleRate * 0.2); done += blockSize)
        {
            auto silence = constant (blockSize, 0.0f);
            process (silence);
        }
    }
};

} // namespace

// Settled, the float chain must stay within 2e-6 of the double reference for types 0 to 3, with
// every stage set away from its neutral value.
TEST (SectionShaperProcessor, SettledChainMatchesDoubleReferenceForEveryCurve)
{
    const double fs = 48000.0;
    for (int type = 0; type < 4; ++type)
    {
        th::ShaperSettings s;
        s.type = type;
        s.gainDb = 6.0f;
        s.boost = 2; // x3: 18 dB of drive
        s.offset = 0.1f;
        s.mix = 70.0f;
        s.outputDb = -3.0f;
        s.autoGainDb = -4.0f;

        Section section (fs);
        section.settle (s, fs);

        auto buffer = sine (512, 441.0, fs, 0.4f);
        // The copy is taken before processing because process overwrites buffer with its output.
        const auto input = buffer;
        section.process (buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 512; ++n)
                ASSERT_NEAR (buffer.getSample (ch, n), referenceSection (s, input.getSample (ch, n)), 2e-6)
                    << "type " << type << " ch " << ch << " n " << n;
    }
}

TEST (SectionShaperProcessor, SettingsAppliedAfterAResetHoldFromTheFirstSample)
{
    // After preparation (or a host's reset) nothing has played: the first settings apply with no ramp, whether
    // they are new ones or the ones in use before the reset. The next change ramps again.
    const double fs = 48000.0;
    for (int type = 0; type < 4; ++type)
        for (const bool resetAgain : { false, true })
        {
            th::ShaperSettings s;
            s.type = type;
            s.gainDb = 5.0f;
            s.boost = 1;
            s.offset = -0.2f;
            s.mix = 60.0f;
            s.outputDb = -6.0f;
            s.autoGainDb = -3.0f;

            Section section (fs);
            if (resetAgain)
            {
                section.settle (th::ShaperSettings {}, fs);
                section.shaper.reset();
            }
            section.shaper.apply (s);

            auto buffer = sine (64, 441.0, fs, 0.7f);
            const auto input = buffer;
            section.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 64; ++n)
                    ASSERT_NEAR (buffer.getSample (ch, n), referenceSection (s, input.getSample (ch, n)),
                                 2e-6)
                        << "type " << type << " reset again " << resetAgain << " ch " << ch << " n " << n;

            s.outputDb = 0.0f;
            section.shaper.apply (s);
            auto next = constant (2, 0.5f);
            section.process (next);
            // Raising output from -6 to 0 dB must ramp: the second sample of the constant 0.5
            // probe is still below the settled 0 dB reference.
            EXPECT_LT (next.getSample (0, 1), (float) referenceSection (s, 0.5)) << "a later change ramps";
        }
}

TEST (SectionShaperProcessor, SwitchedOffPassesBitForBitAndFreezesRamps)
{
    const double fs = 44100.0;
    Section section (fs);
    th::ShaperSettings s;
    s.type = 3;
    section.settle (s, fs);

    // Switched off, every setting is changed by a large amount; none of them may touch the signal.
    s.active = false;
    s.gainDb = 10.0f;
    s.boost = 4;
    s.offset = 0.7f;
    s.outputDb = -20.0f;
    section.shaper.apply (s);

    // Seed 7 makes the noise reproducible; the range of ±2 goes past ±1, so any clipping curve
    // acting on it would change the bytes.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-2.0f, 2.0f);
    juce::AudioBuffer<float> buffer (2, 3000);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 3000; ++n)
            buffer.setSample (ch, n, noise (random));
    const auto input = buffer;
    section.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        ASSERT_EQ (
            0, std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), 3000 * sizeof (float)));

    // Switched on again, the output ramp starts where it stood: its first step, not its target.
    s = {};
    s.outputDb = -20.0f;
    section.shaper.apply (s);
    auto probe = constant (441, 0.5f);
    section.process (probe);
    // Inactive, the output ramp stayed at gain 1 rather than moving to 0.1 (-20 dB). Over 441
    // samples (10 ms at 44.1 kHz) it steps by (0.1 - 1) / 441 per sample, so the first sample is
    // 0.5 × (1 - 0.9/441), and sample 440 is 0.5 × 0.1 = 0.05.
    const float firstStep = 1.0f + (0.1f - 1.0f) / 441.0f;
    EXPECT_NEAR (probe.getSample (0, 0), 0.5f * firstStep, 1e-6f);
    EXPECT_NEAR (probe.getSample (0, 440), 0.05f, 1e-7f);
}

TEST (SectionShaperProcessor, UnityDriveLeavesSignalBelowOneUnchangedWhateverTheBoost)
{
    const double fs = 44100.0;
    Section section (fs);
    th::ShaperSettings s;
    s.boost = 4; // x10 of 0 dB is still 0 dB
    section.settle (s, fs);

    // A 0.5 sine stays below 1, so with 0 dB gain the output must equal the input exactly, not
    // merely within a tolerance.
    auto buffer = sine (1024, 1000.0, fs, 0.5f);
    const auto input = buffer;
    section.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 1024; ++n)
            ASSERT_EQ (buffer.getSample (ch, n), input.getSample (ch, n)) << n;
}

TEST (SectionShaperProcessor, OutputJumpArrivesAfterTenMillisecondsOfPreparedRateSamples)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        Section section (fs);
        th::ShaperSettings s;
        section.settle (s, fs);

        s.outputDb = -20.0f;
        section.shaper.apply (s);
        // floor(0.01 × fs) gives 441, 480 and 960 samples. The sample before the last ramp step is
        // still above the target, the last one equals it exactly, and the level holds after that
        // on both channels.
        const int rampSamples = static_cast<int> (std::floor (0.01 * fs));

        auto buffer = constant (rampSamples + 10, 0.5f);
        section.process (buffer);

        const float target = 0.5f * juce::Decibels::decibelsToGain (-20.0f);
        EXPECT_GT (buffer.getSample (0, rampSamples - 2), target) << fs;
        EXPECT_EQ (buffer.getSample (0, rampSamples - 1), target) << fs;
        EXPECT_EQ (buffer.getSample (1, rampSamples + 9), target) << fs;
    }
}

// With mix at 0 only the dry path is heard, so full drive, boost and offset must leave exactly
// input × output gain.
TEST (SectionShaperProcessor, MixZeroGivesInputTimesOutputGainEvenWithFullDrive)
{
    const double fs = 44100.0;
    Section section (fs);
    th::ShaperSettings s;
    s.gainDb = 10.0f;
    s.boost = 4;
    s.mix = 0.0f;
    s.outputDb = -6.0f;
    s.offset = 0.5f;
    section.settle (s, fs);

    auto buffer = sine (512, 300.0, fs, 0.9f);
    const auto input = buffer;
    section.process (buffer);

    const float g = juce::Decibels::decibelsToGain (-6.0f);
    for (int n = 0; n < 512; ++n)
        ASSERT_EQ (buffer.getSample (0, n), input.getSample (0, n) * g) << n;
}

TEST (SectionShaperProcessor, CompensationTakesBackPlainGainUpToTheLimit)
{
    struct Case
    {
        float gainDb, autoGainDb, expected;
    };
    // In each case the expected value is the larger of autoGainDb and -gainDb: 10 dB of gain with
    // a -20 dB limit gives -10, while a -6 dB limit gives -6.
    const Case cases[] = { { 10.0f, -6.0f, -6.0f },
                           { 10.0f, -20.0f, -10.0f },
                           { 4.0f, -20.0f, -4.0f },
                           { 5.0f, 0.0f, 0.0f },
                           { 0.0f, -20.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (th::SectionShaperProcessor::compensationDb (c.gainDb, c.autoGainDb), c.expected)
            << c.gainDb << " " << c.autoGainDb;
}

TEST (SectionShaperProcessor, UnknownTypeKeepsTheCurrentCurve)
{
    Section section (44100.0);
    th::ShaperSettings s;
    s.type = 2;
    section.shaper.apply (s);
    // Type 7 has no curve (curveForType returns nullptr), so the sin clip chosen by type 2 must
    // stay in use.
    s.type = 7;
    section.shaper.apply (s);
    EXPECT_EQ (section.shaper.currentCurve(), &th::sinClip);
}

TEST (SectionShaperProcessor, HandlesSixteenTimesThePreparedBlock)
{
    const double fs = 44100.0;
    // The shaper is prepared for 64-sample blocks but is given 1024 samples at once, and must
    // still match the reference.
    Section section (fs, 64);
    th::ShaperSettings s;
    s.type = 3;
    s.gainDb = 3.0f;
    section.settle (s, fs);

    auto buffer = sine (64 * 16, 50.0, fs, 0.3f);
    const auto input = buffer;
    section.process (buffer);
    for (int n = 0; n < 64 * 16; ++n)
        ASSERT_NEAR (buffer.getSample (0, n), referenceSection (s, input.getSample (0, n)), 2e-6) << n;
}
