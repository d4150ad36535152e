#include "common/DefaultSignal.h"

#include <cmath>

namespace vexa
{

juce::AudioBuffer<float> makeDefaultSignal (double sampleRate, double seconds)
{
    constexpr double twoPi = 6.283185307179586;
    const int numSamples = static_cast<int> (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (2, numSamples);

    const double chord[] = { 220.0, 261.63, 329.63 }; // A3, C4, E4
    const double beatSeconds = 0.5;
    juce::Random noise (1234);

    for (int n = 0; n < numSamples; ++n)
    {
        const double t = n / sampleRate;

        // Chord: each note with two soft harmonics, slightly detuned between the channels.
        double left = 0.0, right = 0.0;
        for (const double f : chord)
            for (int h = 1; h <= 3; ++h)
            {
                const double a = 0.09 / (h * h);
                left += a * std::sin (twoPi * f * h * t);
                right += a * std::sin (twoPi * f * 1.002 * h * t + 0.3);
            }

        const double swell = std::min (1.0, t / 0.3);

        // Drum: a falling-pitch sine with a fast decay and a short noise click, once per beat.
        const double sinceBeat = std::fmod (t, beatSeconds);
        const double pitch = 50.0 + 90.0 * std::exp (-sinceBeat * 30.0);
        const double body = std::exp (-sinceBeat * 9.0) * std::sin (twoPi * pitch * sinceBeat);
        const double click = std::exp (-sinceBeat * 200.0) * (noise.nextDouble() * 2.0 - 1.0);
        const double drum = 0.5 * body + 0.15 * click;

        buffer.setSample (0, n, static_cast<float> (swell * left + drum));
        buffer.setSample (1, n, static_cast<float> (swell * right + drum));
    }

    return buffer;
}

} // namespace vexa
