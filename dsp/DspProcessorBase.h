#pragma once

#include <juce_dsp/juce_dsp.h>

namespace my
{

/** Base of the single-purpose audio blocks. Every hook has an empty body, so a block overrides only what it
    needs. Blocks are held by value inside their owners. */
class DspProcessorBase
{
public:
    virtual ~DspProcessorBase() = default;

    virtual void prepare (const juce::dsp::ProcessSpec&) {}
    virtual void reset() {}
    virtual void process (juce::dsp::AudioBlock<float>&) {}
    virtual void process (const juce::dsp::ProcessContextReplacing<float>&) {}
    virtual void update() {}
};

} // namespace my
