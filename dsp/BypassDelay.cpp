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

void BypassDelay::append (std::vector<float>& h, const float* samples, int count) noexcept
{
    const int fresh = juce::jmin (static_cast<int> (h.size()), count);
    std::move (h.begin() + fresh, h.end(), h.begin());
    std::copy (samples + count - fresh, samples + count, h.end() - fresh);
}

void BypassDelay::remember (const juce::AudioBuffer<float>& input) noexcept
{
    for (int ch = 0; ch < juce::jmin (numChannels, input.getNumChannels()); ++ch)
        append (history[(size_t) ch], input.getReadPointer (ch), input.getNumSamples());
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

        // The input in order is h[...] followed by the block; the output at n is that sequence `delay` samples
        // earlier. The block's own last inputs are kept before they are overwritten, to be remembered after.
        const int kept = juce::jmin (capacity(), numSamples);
        std::copy (samples + numSamples - kept, samples + numSamples, t.begin());

        if (numSamples > delay)
            std::move_backward (samples, samples + numSamples - delay, samples + numSamples);
        const int fromHistory = juce::jmin (delay, numSamples);
        std::copy (h.end() - delay, h.end() - delay + fromHistory, samples);

        append (h, t.data(), kept);
    }
}
