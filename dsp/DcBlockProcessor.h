#pragma once

#include "dsp/DspProcessorBase.h"

#include <array>

namespace my
{

/** First-order DC-blocking high-pass, y[n] = x[n] - x[n-1] + c * y[n-1], on channels 0 and 1.

    The filter state is never cleared after construction: re-preparing the chain (a new block size, a host
    that re-prepares on every transport start) must not produce a click from a state jump. */
class DcBlockProcessor : public DspProcessorBase
{
public:
    struct ChannelState
    {
        float coefficient = 0.999f;
        float previousInput = 0.0f;
        float previousOutput = 0.0f;
    };

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}

    /** Filters channels 0 and 1 (those present) of the block in place. */
    void process (juce::dsp::AudioBlock<float>& block) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

    /** False once NaN or infinity has entered the filter state. */
    bool stateIsFinite() const noexcept;

    /** Zeroes the filter state: only for recovering from non-finite input, since it can click. */
    void clearState() noexcept;

private:
    std::array<ChannelState, 2> channels;
};

} // namespace my
