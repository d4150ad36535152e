// The metering and shaper fast paths against straightforward implementations of the same arithmetic, sample by
// sample: the results must be bit-identical, on random signals, block sizes and parameter changes.

#include "dsp/LevelMeterSource.h"
#include "dsp/SectionShaperProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>

namespace
{
// The level-meter source written out plainly: one logarithm per sample, every step spelled out.
struct ReferenceMeter
{
    // A peak follower in dB starting at the -72 floor. A sample at or above the level takes over
    // and restarts the counter; once the counter passes hold, the level falls by decay each
    // sample, never below -72.
    struct Peak
    {
        float level = -72.0f, decay = 0.0f;
        int counter = 0, hold = 0;

        void step (float d)
        {
            if (d >= level)
            {
                level = d;
                counter = 0;
            }
            // The counter is read before it advances, so the peak sample and the next hold samples
            // keep the level. With hold 441, the first 442 samples hold.
            const int n = counter;
            if (n > hold)
            {
                level += decay;
                if (level < -72.0f)
                    level = -72.0f;
            }
            counter = n + 1;
            // Wrapping at the int maximum keeps counter + 1 from overflowing.
            if (counter >= 2147483647)
                counter = 0;
        }
    };

    int channel;
    Peak fast, held;
    float rate = 44100.0f, current = -72.0f, heldRms = -72.0f, rmsDecay = 0.0f;
    int holdCounter = 0, squareIndex = 0, meanIndex = 0;
    // A ring of 220 squares and a ring of 60 window means, so the RMS covers 13200 samples.
    std::vector<float> squares = std::vector<float> (220, 0.0f), means = std::vector<float> (60, 0.0f);
    // Values published only at the end of a block, as the fast source's getters are compared
    // there.
    float publishedFast = -72.0f, publishedHeld = -72.0f, publishedRms = -72.0f;

    explicit ReferenceMeter (int ch)
        : channel (ch)
    {
    }

    void prepare (double sampleRate)
    {
        rate = (float) sampleRate;
        // The fast peak holds 441 samples at any rate and falls 50 dB per second. The held peak
        // holds one second of samples, 44100 at 44.1 kHz.
        fast = { -72.0f, -50.0f / rate, 0, 441 };
        held = { -72.0f, -50.0f / rate, 0, (int) (rate * 1000.0f / 1000.0f) };
        rmsDecay = -50.0f / rate;
        std::fill (squares.begin(), squares.end(), 0.0f);
        std::fill (means.begin(), means.end(), 0.0f);
        current = heldRms = -72.0f;
        holdCounter = squareIndex = meanIndex = 0;
    }

    void process (const juce::AudioBuffer<float>& buffer)
    {
        // An empty block publishes nothing and leaves the previous values.
        if (buffer.getNumSamples() == 0)
            return;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (channel, i);
            // Only positive samples register. Zero and negative samples count as -100 dB, as does
            // anything quieter, so a negative stretch reads as silence.
            const float d = x > 0.0f ? std::max (20.0f * std::log10 (x), -100.0f) : -100.0f;
            held.step (d);
            fast.step (d);

            squares[(size_t) squareIndex] = x * x;
            if (++squareIndex == 220)
                squareIndex = 0;
            // The index reaches 219 once every 220 samples, first after 219 samples. At that point
            // slot 219 still holds its older square, zero at the start.
            if (squareIndex == 219)
            {
                float sum = 0.0f;
                for (const float s : squares)
                    sum += s;
                // Unfilled slots of the mean ring stay zero, so the RMS climbs over the first 60
                // windows.
                means[(size_t) meanIndex] = sum / 220.0f;
                float meanSum = 0.0f;
                for (const float m : means)
                    meanSum += m;
                const float r = std::sqrt (meanSum / 60.0f);
                current = r > 0.0f ? std::max (20.0f * std::log10 (r), -100.0f) : -100.0f;
                if (++meanIndex == 60)
                    meanIndex = 0;
            }
            // The RMS is held like a peak for rate × 0.01 samples, compared in double (441 at 44.1
            // kHz), then falls by rmsDecay.
            if (current >= heldRms)
            {
                heldRms = current;
                holdCounter = 0;
            }
            const int n = holdCounter;
            if ((double) n > (double) rate * 0.01)
            {
                heldRms += rmsDecay;
                if (heldRms < -72.0f)
                    heldRms = -72.0f;
            }
            holdCounter = n + 1;
            if (holdCounter >= 2147483647)
                holdCounter = 0;
        }
        publishedFast = fast.level;
        publishedHeld = held.level;
        publishedRms = heldRms;
    }
};

// Bursts of noise and tones, decays, silences, negative stretches and single spikes, at random levels.
juce::AudioBuffer<float> randomSignal (std::mt19937& random, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::uniform_int_distribution<int> kind (0, 5), length (1, 6000);
    int n = 0;
    while (n < numSamples)
    {
        const int k = kind (random), len = std::min (length (random), numSamples - n);
        // Levels from 10^-3 to 10^3, i.e. -60 to +60 dB. Segments run 1 to 6000 samples and are
        // cut at the end of the buffer.
        const float level = std::pow (10.0f, uniform (random) * 3.0f);
        // Frequency in radians per sample, from 0.001 to 0.201.
        const float freq = 0.001f + 0.2f * std::abs (uniform (random));
        for (int i = 0; i < len; ++i, ++n)
            for (int ch = 0; ch < 2; ++ch)
            {
                float v = 0.0f;
                switch (k)
                {
                    case 0: v = level * uniform (random); break;
                    // The right channel's sine is one radian ahead, so the channels differ.
                    case 1: v = level * std::sin (freq * (float) i + (float) ch); break;
                    case 2: v = 0.0f; break;
                    case 3: v = -level * std::abs (uniform (random)); break;
                    // A single spike followed by silence.
                    case 4: v = i == 0 ? level : 0.0f; break;
                    default: v = level * std::exp (-(float) i / 500.0f) * std::sin (freq * (float) i); break;
                }
                buffer.setSample (ch, n, v);
            }
    }
    return buffer;
}
} // namespace

TEST (FastPathReference, MeteringIsBitIdenticalToThePlainFollowers)
{
    std::mt19937 random (2024);
    // The rates include the extremes 8000 and 384000 as well as the common ones.
    for (const double rate : { 8000.0, 44100.0, 48000.0, 384000.0 })
    {
        LevelMeterSource fast0 (0), fast1 (1);
        ReferenceMeter plain0 (0), plain1 (1);
        fast0.prepare (rate);
        fast1.prepare (rate);
        plain0.prepare (rate);
        plain1.prepare (rate);

        // Four seconds, capped at 400000 samples, which is just over a second at 384 kHz.
        const auto signal = randomSignal (random, (int) std::min (rate * 4.0, 400000.0));
        // Block sizes include 0, which exercises the empty-block path.
        std::uniform_int_distribution<int> blockSize (0, 2048);
        for (int start = 0; start < signal.getNumSamples();)
        {
            const int n = std::min (blockSize (random), signal.getNumSamples() - start);
            // This JUCE constructor refers to the signal's own channel data from start without
            // copying it; the const_cast only satisfies its parameter type.
            juce::AudioBuffer<float> block (const_cast<float* const*> (signal.getArrayOfReadPointers()), 2,
                                            start, n);
            fast0.process (block);
            fast1.process (block);
            plain0.process (block);
            plain1.process (block);
            start += n;

            // Compared after every block, so the published values must match exactly at each block
            // boundary.
            for (auto [a, b] :
                 { std::pair<LevelMeterSource*, ReferenceMeter*> { &fast0, &plain0 }, { &fast1, &plain1 } })
            {
                ASSERT_EQ (a->fastPeak(), b->publishedFast) << rate << " at " << start;
                ASSERT_EQ (a->heldPeak(), b->publishedHeld) << rate << " at " << start;
                ASSERT_EQ (a->rmsLevel(), b->publishedRms) << rate << " at " << start;
            }
        }
    }
}

namespace
{
// The shaper written out plainly: each ramp a linear smoothed value, one value per sample for both channels,
// the operations in the order the section describes.
struct ReferenceShaper
{
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    Ramp drive, bias, compensation, output, mix;
    bool active = true;
    int type = 0;
    bool fresh = true; // the first settings after preparing hold at once

    // Drive, bias, compensation and output ramp over 10 ms; the mix ramps over 0.1 s with its rate
    // passed through float.
    void prepare (double rate)
    {
        for (auto* r : { &drive, &bias, &compensation, &output })
            r->reset (rate, 0.01);
        mix.reset ((double) (float) rate, 0.1);
        fresh = true;
    }

    void apply (const th::ShaperSettings& s)
    {
        // Boost indexes these factors, which multiply gainDb: gain 10 at boost 4 gives 100 dB.
        const float factors[] = { 1, 2, 3, 5, 10 };
        active = s.active;
        drive.setTargetValue (juce::Decibels::decibelsToGain (s.gainDb * factors[s.boost]));
        bias.setTargetValue (s.offset);
        // Types outside 0 to 3 are ignored and the previous type stays; the test's pick of 4
        // exercises this.
        if (s.type >= 0 && s.type <= 3)
            type = s.type;
        // Attenuates by the smaller of |autoGainDb| and gainDb: gain 6 with auto -10 gives -6 dB,
        // and gain 6 with auto -3 gives -3 dB.
        compensation.setTargetValue (
            juce::Decibels::decibelsToGain (-std::min (std::abs (s.autoGainDb), s.gainDb)));
        output.setTargetValue (juce::Decibels::decibelsToGain (s.outputDb));
        mix.setTargetValue (s.mix * 0.01f);
        // Only the first apply after prepare jumps every ramp straight to its target.
        if (std::exchange (fresh, false))
            for (auto* r : { &drive, &bias, &compensation, &output, &mix })
                r->setCurrentAndTargetValue (r->getTargetValue());
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // While inactive the buffer passes untouched and no ramp advances.
        if (! active)
            return;
        const auto curve = th::curveForType (type);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // One value per ramp per sample, shared by both channels.
            const float g = drive.getNextValue(), b = bias.getNextValue(), c = compensation.getNextValue();
            const float m = juce::jlimit (0.0f, 1.0f, mix.getNextValue()), o = output.getNextValue();
            for (int ch = 0; ch < 2; ++ch)
            {
                const float dry = buffer.getSample (ch, i);
                // Drive, then bias, then the curve, then compensation. The result is blended with
                // the dry sample, and the output gain scales the blend.
                const float wet = curve ((dry * g) + b) * c;
                buffer.setSample (ch, i, ((1.0f - m) * dry + m * wet) * o);
            }
        }
    }
};
} // namespace

namespace
{
// One block of the signal through both; they must agree bit for bit.
::testing::AssertionResult processBoth (th::SectionShaperProcessor& section, ReferenceShaper& plain,
                                        const juce::AudioBuffer<float>& signal, int start, int n)
{
    // Separate copies, so both paths start from the same input.
    juce::AudioBuffer<float> a (2, n), b (2, n);
    for (int ch = 0; ch < 2; ++ch)
    {
        a.copyFrom (ch, 0, signal, ch, start, n);
        b.copyFrom (ch, 0, signal, ch, start, n);
    }
    juce::dsp::AudioBlock<float> block (a);
    section.process (juce::dsp::ProcessContextReplacing<float> (block));
    plain.process (b);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            if (std::memcmp (a.getReadPointer (ch) + i, b.getReadPointer (ch) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure()
                       << "channel " << ch << " sample " << i << ": " << a.getSample (ch, i) << " against "
                       << b.getSample (ch, i);
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (FastPathReference, ShaperIsBitIdenticalToThePlainChainThroughRampsAndSteadyStates)
{
    std::mt19937 random (77);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // pick serves both type, where 4 is an ignored type, and boost, where 4 is the largest factor.
    std::uniform_int_distribution<int> pick (0, 4), blockSize (1, 4096), changeEvery (1, 12);

    for (const double rate : { 44100.0, 96000.0 })
    {
        th::SectionShaperProcessor section;
        ReferenceShaper plain;
        section.prepare ({ rate, 512, 2 });
        section.reset();
        plain.prepare (rate);

        th::ShaperSettings s;
        const auto signal = randomSignal (random, 300000);
        int blocks = 0;
        for (int start = 0; start < signal.getNumSamples(); ++blocks)
        {
            // A fresh divisor each block decides whether the settings change. Block 0 always
            // changes, since 0 % k is 0.
            if (blocks % changeEvery (random) == 0)
            {
                s.active = unit (random) > 0.1f;
                s.type = pick (random);
                s.gainDb = 10.0f * unit (random);
                s.boost = pick (random);
                // Half the time the offset is zero, so steady zero-bias stretches occur.
                s.offset = unit (random) < 0.5f ? 0.0f : 2.0f * unit (random) - 1.0f;
                s.mix = unit (random) < 0.5f ? 100.0f : 100.0f * unit (random);
                s.outputDb = -20.0f * unit (random);
                s.autoGainDb = -20.0f * unit (random);
            }
            // Applied every block, even when unchanged. An unchanged target must leave a running
            // ramp alone, as juce::SmoothedValue does.
            section.apply (s);
            plain.apply (s);

            // Blocks of 1 to 4096 samples, cut at the end of the signal.
            const int n = std::min (blockSize (random), signal.getNumSamples() - start);
            ASSERT_TRUE (processBoth (section, plain, signal, start, n)) << rate << " block " << blocks;
            start += n;
        }
    }
}

TEST (FastPathReference, AnOffsetChangeAloneRampsAsInThePlainChain)
{
    // With every ramp settled, a change of the offset alone must start the offset's own ramp: no other ramp is
    // moving to send the block through the ramping path.
    std::mt19937 random (5);
    const auto signal = randomSignal (random, 48000);
    th::SectionShaperProcessor section;
    ReferenceShaper plain;
    section.prepare ({ 44100.0, 512, 2 });
    section.reset();
    plain.prepare (44100.0);

    // Only type and gain are set; every other field keeps the ShaperSettings default.
    th::ShaperSettings s;
    s.type = 3;
    s.gainDb = 4.0f;
    int start = 0;
    // -0.25 is applied twice, so a repeated offset must start no ramp. Each setting then runs 6615
    // samples, 0.15 s at 44.1 kHz.
    for (const float offset : { 0.0f, 0.5f, -0.25f, -0.25f, 1.0f })
    {
        s.offset = offset;
        section.apply (s);
        plain.apply (s);
        // 0.15 s per setting: longer than the longest ramp (the mix's 0.1 s), in blocks of 64.
        for (const int end = start + 6615; start < end; start += 64)
            ASSERT_TRUE (processBoth (section, plain, signal, start, 64))
                << "offset " << offset << " at " << start;
    }
}
