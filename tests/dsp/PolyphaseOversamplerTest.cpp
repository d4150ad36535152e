// Our oversampler against JUCE's, which stays the reference: the same samples, bit for bit, at every factor,
// with both kernels, through random block sizes, resets, tiny and denormal inputs and NaN.

#include "dsp/PolyphaseOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
using Kernel = PolyphaseOversampler::Kernel;

// Runs the oversampler under test and the JUCE reference side by side. Both get the same factor
// exponent, two channels and the same maximum block, so every test can feed identical input to
// both and compare.
struct Pair
{
    PolyphaseOversampler ours;
    // Uses half-band polyphase IIR filters, with the maximum-quality flag set and the
    // integer-latency flag cleared.
    juce::dsp::Oversampling<float> juce;

    Pair (int exponent, Kernel kernel, size_t maxBlock)
        : ours (exponent, kernel)
        , juce (2, (size_t) exponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
    {
        // Both are prepared for the same maxBlock. Callers keep blocks within it, since ours cuts
        // longer blocks (see the last tests).
        ours.initProcessing (maxBlock);
        juce.initProcessing (maxBlock);
    }

    // Resets both together so their filter states stay in step; resetting only one would make
    // later comparisons differ.
    void reset()
    {
        ours.reset();
        juce.reset();
    }
};

bool same (float a, float b)
{
    // Any NaN matches any NaN: which payload a NaN carries depends on the operand order the compiler chose.
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);
    // Compares bit patterns, so +0 against -0 fails even though the two compare equal with ==.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

::testing::AssertionResult sameBlocks (const juce::dsp::AudioBlock<float>& ours,
                                       const juce::dsp::AudioBlock<float>& reference)
{
    // A size mismatch fails before any sample is read, including an empty up block against a full
    // one.
    if (ours.getNumSamples() != reference.getNumSamples()
        || ours.getNumChannels() != reference.getNumChannels())
        return ::testing::AssertionFailure()
               << "sizes differ: " << ours.getNumSamples() << " against " << reference.getNumSamples();
    // Stops at the first differing sample and reports its channel, its index and both values.
    for (size_t ch = 0; ch < ours.getNumChannels(); ++ch)
        for (size_t i = 0; i < ours.getNumSamples(); ++i)
            if (! same (ours.getSample ((int) ch, (int) i), reference.getSample ((int) ch, (int) i)))
                return ::testing::AssertionFailure()
                       << "channel " << ch << " sample " << i << ": " << ours.getSample ((int) ch, (int) i)
                       << " against " << reference.getSample ((int) ch, (int) i);
    return ::testing::AssertionSuccess();
}

// What the shaper might do in between: a nonlinear change of the oversampled samples, the same on both.
void shape (juce::dsp::AudioBlock<float> block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        // The block is passed by value but still points at the oversampled samples, so the change
        // reaches the buffer that the down step reads next.
        auto* x = block.getChannelPointer (ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            x[i] = std::tanh (3.0f * x[i]) + 0.1f;
    }
}

// Up, shape, down through both; both steps must agree bit for bit.
::testing::AssertionResult processBoth (Pair& pair, const juce::AudioBuffer<float>& input, int start,
                                        int length)
{
    // Separate copies of the same slice are needed because down-sampling writes into the base
    // block; sharing one buffer would feed one oversampler the other's output.
    juce::AudioBuffer<float> a (2, length), b (2, length);
    for (int ch = 0; ch < 2; ++ch)
    {
        a.copyFrom (ch, 0, input, ch, start, length);
        b.copyFrom (ch, 0, input, ch, start, length);
    }
    juce::dsp::AudioBlock<float> blockA (a), blockB (b);

    auto upA = pair.ours.processSamplesUp (blockA);
    auto upB = pair.juce.processSamplesUp (blockB);
    // Comparing right after up, before shaping, tells whether a mismatch began in the up step or
    // in the down step.
    if (auto result = sameBlocks (upA, upB); ! result)
        return result << " (up)";

    // Identical shaping keeps the inputs to down identical whenever up matched.
    shape (upA);
    shape (upB);
    pair.ours.processSamplesDown (blockA);
    pair.juce.processSamplesDown (blockB);
    if (auto result = sameBlocks (blockA, blockB); ! result)
        return result << " (down)";
    return ::testing::AssertionSuccess();
}

// Runs of sines, noise, steps, silence and bursts at levels from 1e-3 to 1.
juce::AudioBuffer<float> randomSignal (std::mt19937& random, int numSamples, float scale = 1.0f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::uniform_int_distribution<int> kind (0, 3), length (1, 3000);
    for (int n = 0; n < numSamples;)
    {
        // The run length is capped by the samples left, so the last run ends exactly at
        // numSamples.
        const int k = kind (random), len = std::min (length (random), numSamples - n);
        // The exponent 1.5 * (u - 1), for u in [-1, 1), spans -3 to 0, so the level runs from 1e-3
        // to 1, times scale.
        const float level = scale * std::pow (10.0f, 1.5f * (uniform (random) - 1.0f));
        // The phase step per sample for sine runs, between 0 and 0.5 radians.
        const float step = 0.5f * std::abs (uniform (random));
        for (int i = 0; i < len; ++i, ++n)
            for (int ch = 0; ch < 2; ++ch)
            {
                // Kind 0 is a sine whose phase differs by one radian between channels. Kind 1 is
                // independent uniform noise per channel. Kind 2 is a constant of 1 on the left and
                // -0.5 on the right. Kind 3 is silence.
                const float v = k == 0   ? std::sin (step * (float) n + (float) ch)
                                : k == 1 ? uniform (random)
                                : k == 2 ? (ch == 0 ? 1.0f : -0.5f)
                                         : 0.0f;
                buffer.setSample (ch, n, level * v);
            }
    }
    return buffer;
}

// Label used in failure messages.
const char* name (Kernel kernel)
{
    return kernel == Kernel::vectorised ? "vectorised" : "portable";
}
} // namespace

// For each exponent and each kernel, the factor and latency must equal JUCE's, and the object must
// report the kernel it was asked for.
TEST (PolyphaseOversampler, FactorAndLatencyAreJuces)
{
    for (const int exponent : { 1, 2, 3, 4 })
        for (const auto kernel : { Kernel::vectorised, Kernel::portable })
        {
            Pair pair (exponent, kernel, 64);
            EXPECT_EQ (pair.ours.getOversamplingFactor(), pair.juce.getOversamplingFactor()) << exponent;
            EXPECT_EQ (pair.ours.getLatencyInSamples(), pair.juce.getLatencyInSamples()) << exponent;
            EXPECT_EQ (pair.ours.kernel(), kernel) << "the design fits the kernel asked for";
        }
}

// The processors the project ships for have a vector kernel; on any other the portable one runs.
TEST (PolyphaseOversampler, TheShippedProcessorsRunTheVectorisedKernel)
{
#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__) || defined(_M_ARM64)
    const auto expected = Kernel::vectorised;
#else
    const auto expected = Kernel::portable;
#endif
    EXPECT_EQ (PolyphaseOversampler::defaultKernel(), expected);
    // A constructor given only an exponent picks the default kernel.
    EXPECT_EQ (PolyphaseOversampler (2).kernel(), expected);
}

TEST (PolyphaseOversampler, BitIdenticalToJuceThroughRandomBlocksAndResets)
{
    // A fixed seed makes a reported block number reproducible.
    std::mt19937 random (2024);
    // chance is 0 to 19. Below 4 (one time in five) it picks a long block of up to 8192 samples,
    // otherwise 1 to 67 samples. A value of exactly 0 (one time in twenty) resets both
    // oversamplers after the block.
    std::uniform_int_distribution<int> blockSize (1, 8192), smallBlock (1, 67), chance (0, 19);
    const auto signal = randomSignal (random, 160000);

    for (const int exponent : { 1, 2, 3, 4 })
        for (const auto kernel : { Kernel::vectorised, Kernel::portable })
        {
            Pair pair (exponent, kernel, 8192);
            int blocks = 0;
            // blocks only counts blocks for the failure message.
            for (int start = 0; start < signal.getNumSamples(); ++blocks)
            {
                // Mostly short blocks (where the per-block snapping to zero matters), some up to 8192.
                const int wanted = chance (random) < 4 ? blockSize (random) : smallBlock (random);
                // The final block is cut to what remains of the signal.
                const int n = std::min (wanted, signal.getNumSamples() - start);
                ASSERT_TRUE (processBoth (pair, signal, start, n))
                    << name (kernel) << " x" << (1 << exponent) << " block " << blocks << " of " << n;
                if (chance (random) == 0)
                    pair.reset();
                start += n;
            }
        }
}

TEST (PolyphaseOversampler, BitIdenticalForEveryBlockSizeUpToOneHundredAndAtTheLimit)
{
    std::mt19937 random (7);
    // 24576 samples: enough for blocks 1 to 100, which take 5050 samples, and for one full 8192
    // block.
    const auto signal = randomSignal (random, 8192 * 3);
    for (const int exponent : { 1, 2, 3, 4 })
        for (const auto kernel : { Kernel::vectorised, Kernel::portable })
        {
            Pair pair (exponent, kernel, 8192);
            int start = 0;
            // start grows by the previous n, so the blocks are contiguous and block n begins at
            // n(n - 1) / 2.
            for (int n = 1; n <= 100; start += n, ++n)
                ASSERT_TRUE (processBoth (pair, signal, start, n))
                    << name (kernel) << " x" << (1 << exponent) << " block of " << n;
            // One block of exactly the prepared maximum, taken from the start of the signal while
            // the filter state from the small blocks carries on.
            ASSERT_TRUE (processBoth (pair, signal, 0, 8192)) << name (kernel) << " x" << (1 << exponent);
        }
}

TEST (PolyphaseOversampler, BitIdenticalForTinyAndDenormalInput)
{
    // Around JUCE's snap-to-zero threshold (1e-8) and down into the denormal range, with and without the
    // processor's flush-to-zero mode.
    std::mt19937 random (11);
    // Scale 3e-8 gives levels from 3e-11 to 3e-8, on both sides of 1e-8. The last two scales put
    // every level below the smallest normal float (about 1.18e-38), so the input is denormal.
    for (const float scale : { 3e-8f, 1e-9f, 1e-38f, 1e-41f })
        for (const bool flushDenormals : { false, true })
        {
            // One signal per scale and mode, shared by all the exponent and kernel runs.
            const auto signal = randomSignal (random, 20000, scale);
            for (const int exponent : { 1, 4 })
                for (const auto kernel : { Kernel::vectorised, Kernel::portable })
                {
                    // The guard lives in the loop body, so flush-to-zero covers only this pair's
                    // processing and the previous mode returns after each run.
                    std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
                    if (flushDenormals)
                        noDenormals = std::make_unique<juce::ScopedNoDenormals>();
                    // A fresh pair for each case, so no state carries over between scales, modes
                    // or kernels.
                    Pair pair (exponent, kernel, 512);
                    std::uniform_int_distribution<int> blockSize (1, 512);
                    for (int start = 0; start < signal.getNumSamples();)
                    {
                        const int n = std::min (blockSize (random), signal.getNumSamples() - start);
                        ASSERT_TRUE (processBoth (pair, signal, start, n))
                            << name (kernel) << " x" << (1 << exponent) << " scale " << scale;
                        start += n;
                    }
                }
        }
}

TEST (PolyphaseOversampler, NaNRunsThroughAsInJuceAndAResetClearsIt)
{
    std::mt19937 random (3);
    const auto signal = randomSignal (random, 4096);
    // A copy, so signal stays clean for the blocks before and after the poisoned one.
    auto poisoned = signal;
    poisoned.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    // A NaN on the left at sample 100 and an infinity on the right at sample 300 must propagate
    // the same way in both oversamplers.
    poisoned.setSample (1, 300, std::numeric_limits<float>::infinity());

    for (const int exponent : { 1, 2, 3, 4 })
        for (const auto kernel : { Kernel::vectorised, Kernel::portable })
        {
            Pair pair (exponent, kernel, 512);
            ASSERT_TRUE (processBoth (pair, signal, 0, 512));
            ASSERT_TRUE (processBoth (pair, poisoned, 0, 512)) << name (kernel) << " x" << (1 << exponent);
            // The next clean block must still match whatever the filter state holds after the
            // poisoned block.
            ASSERT_TRUE (processBoth (pair, signal, 512, 512)) << name (kernel) << " x" << (1 << exponent);
            pair.reset();
            // After a reset, clean input must match again.
            ASSERT_TRUE (processBoth (pair, signal, 1024, 512)) << name (kernel) << " x" << (1 << exponent);
        }
}

TEST (PolyphaseOversampler, BeforePreparationNothingHappensAndLongBlocksAreCut)
{
    PolyphaseOversampler unprepared (2);
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    // Without initProcessing, up-sampling returns an empty block.
    EXPECT_EQ (unprepared.processSamplesUp (block).getNumSamples(), 0u);
    buffer.setSample (0, 3, 0.25f);
    // Down-sampling also leaves the base block as it was, so the 0.25 written after the up step
    // survives.
    unprepared.processSamplesDown (block);
    EXPECT_EQ (buffer.getSample (0, 3), 0.25f) << "an unprepared oversampler leaves the block alone";

    // A block longer than prepared is cut to the prepared length instead of writing past the buffer: down-
    // sampling it writes the prepared length, as a block of exactly that length would, and no further.
    for (const auto kernel : { Kernel::vectorised, Kernel::portable })
    {
        // Factor 8, both prepared for 8 samples. One gets a 16-sample block, the other the first 8
        // samples of the same signal.
        PolyphaseOversampler prepared (3, kernel), exact (3, kernel);
        prepared.initProcessing (8);
        exact.initProcessing (8);
        std::mt19937 random (5);
        auto signal = randomSignal (random, 16);
        juce::dsp::AudioBlock<float> longBlock (signal);
        auto first8 = signal;
        // keepExisting is true, so the first 8 samples are kept.
        first8.setSize (2, 8, true);
        juce::dsp::AudioBlock<float> exactBlock (first8);

        // The 16 samples are cut to the prepared 8, and 8 * 8 = 64.
        EXPECT_EQ (prepared.processSamplesUp (longBlock).getNumSamples(), 64u);
        exact.processSamplesUp (exactBlock);
        // Marking samples 8 to 15 with 5 after up makes any write past the prepared length during
        // down show up as a changed value.
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 8; n < 16; ++n)
                signal.setSample (ch, n, 5.0f);
        prepared.processSamplesDown (longBlock);
        exact.processSamplesDown (exactBlock);

        EXPECT_TRUE (sameBlocks (longBlock.getSubBlock (0, 8), exactBlock)) << name (kernel);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 8; n < 16; ++n)
                EXPECT_EQ (signal.getSample (ch, n), 5.0f) << name (kernel) << " sample " << n;
    }
}

TEST (PolyphaseOversampler, DownSamplingRightAfterAResetGivesJucesSilence)
{
    // After a reset the oversampled block reads as silence, as JUCE's does, even when the oversampler ran
    // before: nothing of the earlier audio comes out.
    std::mt19937 random (11);
    for (const int exponent : { 1, 2, 3, 4 })
        for (const auto kernel : { Kernel::vectorised, Kernel::portable })
        {
            Pair pair (exponent, kernel, 64);
            const auto signal = randomSignal (random, 64);
            // Runs one block first, so the filters hold state before the reset.
            ASSERT_TRUE (processBoth (pair, signal, 0, 64));
            pair.reset();

            juce::AudioBuffer<float> ours (2, 64), reference (2, 64);
            // The 0.7 fill means a zero result cannot come from the block's own contents; down
            // replaces them.
            for (auto* buffer : { &ours, &reference })
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (buffer->getWritePointer (ch), 0.7f, 64);
            juce::dsp::AudioBlock<float> oursBlock (ours), referenceBlock (reference);
            pair.ours.processSamplesDown (oursBlock);
            pair.juce.processSamplesDown (referenceBlock);
            EXPECT_TRUE (sameBlocks (oursBlock, referenceBlock)) << name (kernel) << " x" << (1 << exponent);
            // Zero magnitude: nothing of the block processed before the reset leaks out.
            EXPECT_EQ (ours.getMagnitude (0, 64), 0.0f) << name (kernel) << " x" << (1 << exponent);
        }
}

TEST (PolyphaseOversampler, OneChannelGivesWhatChannelZeroOfTwoGivesWithBothKernels)
{
    // A mono track: one channel in, the same one channel out, equal to the left of a stereo track.
    std::mt19937 random (5);
    const auto input = randomSignal (random, 6000);
    // Covers every exponent up to the class's stage limit, not a fixed list.
    for (int exponent = 1; exponent <= PolyphaseOversampler::maxStages; ++exponent)
        for (const auto kernel : { Kernel::vectorised, Kernel::portable })
        {
            PolyphaseOversampler mono (exponent, kernel), stereo (exponent, kernel);
            mono.initProcessing (512);
            stereo.initProcessing (512);
            // Twelve contiguous blocks of 500 samples, within the 512 both were prepared for.
            for (int start = 0; start + 500 <= input.getNumSamples(); start += 500)
            {
                juce::AudioBuffer<float> one (1, 500), two (2, 500);
                // The mono oversampler gets only the left channel of the input.
                one.copyFrom (0, 0, input, 0, start, 500);
                for (int ch = 0; ch < 2; ++ch)
                    two.copyFrom (ch, 0, input, ch, start, 500);
                juce::dsp::AudioBlock<float> blockOne (one), blockTwo (two);

                auto upOne = mono.processSamplesUp (blockOne);
                auto upTwo = stereo.processSamplesUp (blockTwo);
                // Up-sampling keeps the single channel; it must not widen the block to two.
                ASSERT_EQ (upOne.getNumChannels(), 1u);
                // The mono result must match the left channel of the stereo up block bit for bit.
                ASSERT_TRUE (sameBlocks (upOne, upTwo.getSubsetChannelBlock (0, 1)))
                    << name (kernel) << ", x" << (1 << exponent) << ", up at " << start;
                shape (upOne);
                shape (upTwo);
                mono.processSamplesDown (blockOne);
                stereo.processSamplesDown (blockTwo);
                ASSERT_TRUE (sameBlocks (blockOne, blockTwo.getSubsetChannelBlock (0, 1)))
                    << name (kernel) << ", x" << (1 << exponent) << ", down at " << start;
            }
        }
}
