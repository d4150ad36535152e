#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The extremes of the input signal since the scope last looked: `max` >= 0 >= `min` at all times.

    Written on the audio thread, read and zeroed on the message thread. Relaxed atomics: a race between a
    take and an update can lose one extreme for one refresh of the scope, which is harmless. */
class InputRange
{
public:
    /** Widens the range by every sample of every channel. Audio thread. */
    void update (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Return the stored extreme and set it back to 0. Message thread. */
    float takeMax() noexcept { return max.exchange (0.0f, std::memory_order_relaxed); }
    float takeMin() noexcept { return min.exchange (0.0f, std::memory_order_relaxed); }

    float peekMax() const noexcept { return max.load (std::memory_order_relaxed); }
    float peekMin() const noexcept { return min.load (std::memory_order_relaxed); }

private:
    std::atomic<float> max { 0.0f };
    std::atomic<float> min { 0.0f };
};
