#pragma once

#include "dsp/DspProcessorBase.h"

#include <array>

namespace my
{

/** First-order DC-blocking high-pass, y[n] = x[n] - x[n-1] + c * y[n-1], on channels 0 and 1.

    The coefficient is 0.999 up to 48 kHz. At higher rates the same pole would move the corner up with the rate
    (about 7.6 Hz at 48 kHz but 30 Hz at 192 kHz), taking audible bass away, so above 48 kHz prepare() sets
    0.999^(48000 / rate), which keeps the 48 kHz corner frequency.

    The filter state is never cleared after construction: re-preparing the chain (a new block size, a host
    that re-prepares on every transport start) must not produce a click from a state jump. */
class DcBlockProcessor : public DspProcessorBase
{
public:
    static constexpr float baseCoefficient = 0.999f;
    static constexpr double baseRate = 48000.0;

    struct ChannelState
    {
        float coefficient = baseCoefficient;
        float previousInput = 0.0f;
        float previousOutput = 0.0f;
    };

    /** Sets the coefficient for the sample rate; the filter state is kept. */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}

    /** Filters channels 0 and 1 (those present) of the block in place. */
    void process (juce::dsp::AudioBlock<float>& block) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

    /** False once NaN or infinity has entered the filter state. */
    bool stateIsFinite() const noexcept;

    /** Zeroes the filter state: only for recovering from non-finite input, since it can click. */
    void clearState() noexcept;

    /** The pole for a sample rate: 0.999 up to 48 kHz, 0.999^(48000 / rate) above. */
    static float coefficientFor (double sampleRate) noexcept;

    float coefficient() const noexcept { return channels[0].coefficient; }

private:
    std::array<ChannelState, 2> channels;
};

} // namespace my
