/*
 * Tests for the dry/wet mixer. Each case prepares a MixProcessor, sets a target mix, fills a dry
 * and a wet buffer with constant values and then reads the mixer's result back from the dry
 * buffer. A change of mix ramps over a tenth of a second at the prepared rate: 4410 samples at
 * 44.1 kHz, 4800 at 48 kHz and 100 at 1 kHz. The cases cover the first and last ramp steps,
 * clamping of targets outside 0 to 1, the one-channel branch and the linear blend once the ramp
 * has settled.
 */
#include "dsp/MixProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Holds a pair of constant dry and wet buffers. The mixer writes its output into dry, so every
// test reads its result from dry.
struct Blend
{
    juce::AudioBuffer<float> dry { 2, 0 };
    juce::AudioBuffer<float> wet { 2, 0 };

    // Pass channels = 1 to build mono buffers, which makes the mixer take its one-channel branch.
    Blend (int numSamples, float dryValue, float wetValue, int channels = 2)
        : dry (channels, numSamples)
        , wet (channels, numSamples)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            juce::FloatVectorOperations::fill (dry.getWritePointer (ch), dryValue, numSamples);
            juce::FloatVectorOperations::fill (wet.getWritePointer (ch), wetValue, numSamples);
        }
    }

    // The blocks only view the buffers, so the mixer writes straight into dry. The mixer keeps its
    // ramp position between calls, so successive run calls continue one ramp.
    void run (my::MixProcessor& mixer)
    {
        juce::dsp::AudioBlock<float> d (dry), w (wet);
        mixer.process (d, w);
    }
};

my::MixProcessor prepared (double sampleRate)
{
    my::MixProcessor mixer;
    mixer.prepare ({ sampleRate, 512, 2 });
    return mixer;
}
} // namespace

// At 44100 Hz the ramp is 4410 samples long, so the mix rises by 1/4410 per sample. With dry 0 and
// wet 1 the output is the mix itself.
TEST (MixProcessor, RampReachesFullWetAfterTenthOfASecond)
{
    auto mixer = prepared (44100.0);
    mixer.setMix (1.0f);

    Blend blend (4410, 0.0f, 1.0f);
    blend.run (mixer);

    // The first output sample has already taken one step, so it is 1/4410 and not 0.
    EXPECT_FLOAT_EQ (blend.dry.getSample (0, 0), 1.0f / 4410.0f);
    EXPECT_LT (blend.dry.getSample (0, 4408), 1.0f);
    // This is an exact comparison: the last ramp sample must land on the target itself and not on
    // a float sum just short of it.
    EXPECT_EQ (blend.dry.getSample (0, 4409), 1.0f);
    EXPECT_EQ (blend.dry.getSample (1, 4409), 1.0f);
}

TEST (MixProcessor, AMonoBlockRampsAsAStereoBlocksFirstChannel)
{
    // A mono track runs the one-channel branch: the same ramp, sample for sample, with a change in the middle.
    auto mono = prepared (44100.0), stereo = prepared (44100.0);
    // With dry 0.25 and wet -0.75 the output is 0.25 - mix, so a rising mix gives values that
    // differ from sample to sample.
    Blend monoBlend (4410, 0.25f, -0.75f, 1), stereoBlend (4410, 0.25f, -0.75f);
    for (auto* mixer : { &mono, &stereo })
        mixer->setMix (1.0f);
    monoBlend.run (mono);
    stereoBlend.run (stereo);
    // The first ramp has reached 1 by now, so this starts a fresh ramp from 1 down to 0.3 on both
    // mixers.
    for (auto* mixer : { &mono, &stereo })
        mixer->setMix (0.3f);
    Blend monoAgain (2000, 0.25f, -0.75f, 1), stereoAgain (2000, 0.25f, -0.75f);
    monoAgain.run (mono);
    stereoAgain.run (stereo);

    EXPECT_FLOAT_EQ (monoBlend.dry.getSample (0, 0), 0.25f - 1.0f / 4410.0f)
        << "the first sample is a ramp step";
    for (int n = 0; n < 4410; ++n)
        ASSERT_EQ (monoBlend.dry.getSample (0, n), stereoBlend.dry.getSample (0, n)) << n;
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ (monoAgain.dry.getSample (0, n), stereoAgain.dry.getSample (0, n)) << n;
}

TEST (MixProcessor, SettledProportionsGiveExactDryOrWet)
{
    struct Case
    {
        float mix;
        float expected;
    };
    // Starting from 0, a target of 0 gives dry; 1 and 1.5 (clamped) give wet.
    for (const auto& c : { Case { 0.0f, 0.25f }, Case { 1.0f, -0.75f }, Case { 1.5f, -0.75f } })
    {
        // 6000 samples is more than the 4800-sample ramp at 48 kHz, so the next block sees only
        // the settled target.
        auto mixer = prepared (48000.0);
        mixer.setMix (c.mix);
        Blend settle (6000, 0.25f, -0.75f);
        settle.run (mixer);

        Blend blend (256, 0.25f, -0.75f);
        blend.run (mixer);
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ (blend.dry.getSample (0, n), c.expected) << "mix " << c.mix << " n " << n;
    }
}

TEST (MixProcessor, OutOfRangeProportionIsClampedPerSampleAfterTheRamp)
{
    auto mixer = prepared (1000.0); // ramp of 100 samples
    mixer.setMix (2.0f);
    // At 1000 Hz the step is (2 - 0) / 100 = 0.02, so sample n carries a mix of 0.02 * (n + 1).
    // Index 24 gives 0.5, and index 49 reaches 1.0.
    Blend blend (100, 0.0f, 1.0f);
    blend.run (mixer);

    // The ramp runs toward 2 at 0.02 per sample and is clamped at 1 once it passes 1.
    EXPECT_NEAR (blend.dry.getSample (0, 24), 0.5f, 1e-6f);
    // The unclamped mix here would be 1.02; the output stays at the wet value 1.
    EXPECT_EQ (blend.dry.getSample (0, 50), 1.0f);
    EXPECT_EQ (blend.dry.getSample (0, 99), 1.0f);
}

TEST (MixProcessor, HalfMixIsLinearInAmplitude)
{
    auto mixer = prepared (1000.0);
    mixer.setMix (0.5f);
    // 200 samples covers the 100-sample ramp, and silent input leaves nothing else to check.
    Blend settle (200, 0.0f, 0.0f);
    settle.run (mixer);

    Blend blend (4, 0.2f, 0.6f);
    blend.run (mixer);
    // 0.5 * 0.2 + 0.5 * 0.6 = 0.4. An equal-power blend would give about 0.566 here.
    EXPECT_FLOAT_EQ (blend.dry.getSample (0, 3), 0.4f);
    EXPECT_FLOAT_EQ (blend.dry.getSample (1, 3), 0.4f);
}
