#include "dsp/InputRange.h"

namespace
{
// Widens an extreme without undoing a concurrent take(): the block's extreme replaces the stored one only
// while it is further out.
template <typename Further>
void widen (std::atomic<float>& stored, float candidate, Further further) noexcept
{
    float current = stored.load (std::memory_order_relaxed);

    while (further (candidate, current)
           && ! stored.compare_exchange_weak (current, candidate, std::memory_order_relaxed))
    {
    }
}
} // namespace

void InputRange::update (const juce::AudioBuffer<float>& buffer) noexcept
{
    float hi = 0.0f;
    float lo = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (samples[i] > hi)
                hi = samples[i];
            if (samples[i] < lo)
                lo = samples[i];
        }
    }

    widen (max, hi, [] (float a, float b) { return a > b; });
    widen (min, lo, [] (float a, float b) { return a < b; });
}
