#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Delays bypassed audio by the latency the plug-in reports, so that a host compensating that latency keeps the
    track in time while the plug-in is bypassed.

    It remembers the last input samples of every block, processed or bypassed, so switching the bypass on
    continues from the input just before: each input sample lands on the same output sample in both states. */
class BypassDelay
{
public:
    static constexpr int numChannels = 2;

    /** Makes room for delays of up to `maxDelay` samples and forgets the remembered input. */
    void prepare (int maxDelay);

    /** Remembers the end of an input block that is processed rather than bypassed. */
    void remember (const juce::AudioBuffer<float>& input) noexcept;

    /** Delays channels 0 and 1 of the buffer by `delay` samples (at most the prepared maximum) in place. A delay
        of 0 leaves the buffer untouched. */
    void process (juce::AudioBuffer<float>& buffer, int delay) noexcept;

    int capacity() const noexcept { return static_cast<int> (history[0].size()); }

private:
    // Shifts `count` samples (or their last `h.size()`) into the end of a history.
    static void append (std::vector<float>& h, const float* samples, int count) noexcept;

    // history[ch][capacity - 1] is the most recent input sample; tail holds a bypassed block's last inputs.
    std::array<std::vector<float>, numChannels> history;
    std::array<std::vector<float>, numChannels> tail;
};
