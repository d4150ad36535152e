#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>

namespace test
{

/** A stereo sine (right channel at half amplitude, inverted). */
inline juce::AudioBuffer<float> sine (int numSamples, double frequency, double sampleRate, float amplitude,
                                      int startSample = 0)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int n = 0; n < numSamples; ++n)
    {
        const auto phase = 2.0 * 3.14159265358979323846 * frequency * (n + startSample) / sampleRate;
        const auto v = static_cast<float> (amplitude * std::sin (phase));
        buffer.setSample (0, n, v);
        buffer.setSample (1, n, -0.5f * v);
    }
    return buffer;
}

/** Two tones for the tools and hosts that take files: left 0.5 sin (0.0288 n), right 0.3 sin (0.174 n) - 0.1
    (an offset for the DC blocker). Its first channel alone is the mono signal. */
inline juce::AudioBuffer<float> twoTones (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int n = 0; n < numSamples; ++n)
    {
        buffer.setSample (0, n, 0.5f * std::sin (0.0288f * (float) n));
        buffer.setSample (1, n, 0.3f * std::sin (0.174f * (float) n) - 0.1f);
    }
    return buffer;
}

/** Stereo white noise, uniform in ±amplitude, the same for the same seed. */
inline juce::AudioBuffer<float> noise (int numSamples, unsigned seed, float amplitude = 0.8f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, uniform (random));
    return buffer;
}

} // namespace test
