/*
 * Checks the DC blocker as the per-channel filter y[n] = x[n] - x[n-1] + c·y[n-1]. The tests cover
 * its step response and the carrying of state across blocks, through prepare and reset, and per
 * channel. They then check coefficient() at several sample rates and compare measured
 * low-frequency loss with the analytic response, requiring rates above 48 kHz to lose as much as
 * 48 kHz does. Buffers are wrapped in AudioBlocks for process.
 */
#include "dsp/DcBlockProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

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

// Unprepared, the blocker works with 0.999. For a constant 1 from rest, y[0] = 1 and y[n] =
// c·y[n-1], so y[n] = c^n.
TEST (DcBlockProcessor, StepDecaysAsPowersOfTheCoefficient)
{
    my::DcBlockProcessor blocker;
    auto buffer = constant (1.0f, 5000);
    juce::dsp::AudioBlock<float> block (buffer);
    blocker.process (block);

    // Widening the float keeps the exact float coefficient, which is not exactly 0.999. At n =
    // 4999, c^n ≈ e^-5 ≈ 0.0067.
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

    // Prepare and reset between two blocks must keep the filter state.
    interrupted.prepare ({ 44100.0, 32, 2 });
    interrupted.reset();

    auto second = constant (0.5f, 64);
    auto secondCopy = second;
    juce::dsp::AudioBlock<float> c (second), d (secondCopy);
    continuous.process (c);
    interrupted.process (d);

    // A cleared state would start again at 0.5 instead of continuing the decay.
    EXPECT_LT (secondCopy.getSample (0, 0), 0.49f);
    // Channel 1 of the interrupted blocker matches the uninterrupted one bit for bit.
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ (second.getSample (1, n), secondCopy.getSample (1, n)) << n;
}

// An impulse on channel 0 gives 1, then 0 - 1 + 0.999 × 1 = -0.001. Channel 1, fed zeros, must
// stay exactly zero.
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

// Up to 48 kHz the coefficient stays 0.999. Above it becomes 0.999^(48000/rate), so c raised to
// the samples per second stays 0.999^48000 and the corner frequency holds, e.g. the square root at
// 96 kHz.
TEST (DcBlockProcessor, CoefficientKeepsThe48kHzCornerAtHigherRates)
{
    struct Case
    {
        double rate;
        float coefficient;
    };
    const Case cases[] = {
        { 8000.0, 0.999f },
        { 44100.0, 0.999f },
        { 48000.0, 0.999f },
        { 96000.0, static_cast<float> (std::pow (0.999, 0.5)) },
        { 192000.0, static_cast<float> (std::pow (0.999, 0.25)) },
        { 384000.0, static_cast<float> (std::pow (0.999, 0.125)) },
    };

    for (const auto& c : cases)
    {
        my::DcBlockProcessor blocker;
        blocker.prepare ({ c.rate, 512, 2 });
        // Compared exactly, so the rate formula must give these float values bit for bit.
        EXPECT_EQ (blocker.coefficient(), c.coefficient) << c.rate;
    }
}

namespace
{
// |H| of y[n] = x[n] - x[n-1] + c y[n-1] at a frequency, in dB, in double precision.
double responseDb (double coefficient, double frequency, double rate)
{
    // H(z) = (1 - z^-1) / (1 - c·z^-1), evaluated on the unit circle at the normalised frequency
    // w.
    const double w = 2.0 * 3.141592653589793 * frequency / rate;
    const std::complex<double> z (std::cos (w), -std::sin (w)); // e^{-jw}
    return 20.0 * std::log10 (std::abs ((1.0 - z) / (1.0 - coefficient * z)));
}

// Level out / level in of a -20 dBFS sine through a prepared blocker, after one second of settling.
double measuredLossDb (double frequency, double rate)
{
    my::DcBlockProcessor blocker;
    blocker.prepare ({ rate, 512, 2 });
    // Two seconds of signal; the first second is skipped so the start-up transient has decayed.
    const int length = (int) rate * 2;
    juce::AudioBuffer<float> buffer (2, length);
    for (int n = 0; n < length; ++n)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, n,
                              (float) (0.1 * std::sin (2.0 * 3.141592653589793 * frequency * n / rate)));
    const auto input = buffer;
    juce::dsp::AudioBlock<float> block (buffer);
    blocker.process (block);

    // Compares channel 0's RMS over the second half, output against input, in dB.
    const int settled = (int) rate;
    return juce::Decibels::gainToDecibels ((double) buffer.getRMSLevel (0, settled, length - settled)
                                           / (double) input.getRMSLevel (0, settled, length - settled));
}
} // namespace

TEST (DcBlockProcessor, BassLossAboveFortyEightKilohertzStaysAsAtFortyEight)
{
    // Measured before the coefficient followed the rate: -1.99 dB at 20 Hz at 96 kHz, -5.23 dB at 192 kHz.
    for (const double frequency : { 20.0, 40.0 })
    {
        const double at48k = measuredLossDb (frequency, 48000.0);
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        {
            const double loss = measuredLossDb (frequency, rate);
            my::DcBlockProcessor blocker;
            blocker.prepare ({ rate, 512, 2 });
            // The measurement must agree with the analytic response for the coefficient the
            // blocker chose, within 0.01 dB.
            EXPECT_NEAR (loss, responseDb ((double) blocker.coefficient(), frequency, rate), 0.01)
                << frequency << " Hz at " << rate;
            if (rate > 48000.0)
            {
                EXPECT_NEAR (loss, at48k, 0.05) << frequency << " Hz at " << rate;
            }
        }
    }
    // At 20 Hz and 48 kHz, w ≈ 0.00262, so |H| ≈ 0.00262 / √(0.001² + 0.00262²) ≈ 0.935, about
    // -0.59 dB.
    EXPECT_NEAR (measuredLossDb (20.0, 48000.0), -0.59, 0.01);
    EXPECT_NEAR (measuredLossDb (40.0, 44100.0), -0.13, 0.01);
}
