#include "dsp/BypassDelay.h"

#include <algorithm>

void BypassDelay::prepare (int maxDelay)
{
    const auto size = static_cast<size_t> (juce::jmax (0, maxDelay));
    for (auto& h : history)
        h.assign (size, 0.0f);
    for (auto& t : tail)
        t.assign (size, 0.0f);
}

void BypassDelay::remember (const juce::AudioBuffer<float>& input) noexcept
{
    const int size = capacity();
    const int numSamples = input.getNumSamples();
    if (size == 0 || numSamples == 0)
        return;

    for (int ch = 0; ch < juce::jmin (numChannels, input.getNumChannels()); ++ch)
    {
        auto& h = history[(size_t) ch];
        const auto* samples = input.getReadPointer (ch);
        const int fresh = juce::jmin (size, numSamples);

        std::move (h.begin() + fresh, h.end(), h.begin());
        std::copy (samples + numSamples - fresh, samples + numSamples, h.end() - fresh);
    }
}

void BypassDelay::process (juce::AudioBuffer<float>& buffer, int delay) noexcept
{
    delay = juce::jlimit (0, capacity(), delay);
    const int numSamples = buffer.getNumSamples();

    if (delay == 0)
    {
        remember (buffer);
        return;
    }

    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
    {
        auto& h = history[(size_t) ch];
        auto& t = tail[(size_t) ch];
        auto* samples = buffer.getWritePointer (ch);
        const int size = capacity();

        // The input in order is h[...] followed by the block; the output at n is that sequence `delay` samples
        // earlier. Keep the block's own last `size` inputs before they are overwritten.
        const int kept = juce::jmin (size, numSamples);
        std::copy (samples + numSamples - kept, samples + numSamples, t.begin());

        if (numSamples > delay)
            std::move_backward (samples, samples + numSamples - delay, samples + numSamples);
        const int fromHistory = juce::jmin (delay, numSamples);
        std::copy (h.end() - delay, h.end() - delay + fromHistory, samples);

        std::move (h.begin() + kept, h.end(), h.begin());
        std::copy (t.begin(), t.begin() + kept, h.end() - kept);
    }
}
