#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace my
{

/** Base of a processing section: a chain of blocks that reads its settings from the processor's parameter
    tree once per block (update) and then processes the block (process). Held by value; the owner points
    `tree` at its parameter tree before the first update. */
class SectionProcessorBase
{
public:
    virtual void prepare (const juce::dsp::ProcessSpec&) = 0;
    virtual void process (const juce::dsp::ProcessContextReplacing<float>&) = 0;
    virtual void reset() = 0;
    virtual void update() = 0;

    juce::AudioProcessorValueTreeState* tree = nullptr;

protected:
    ~SectionProcessorBase() = default;
};

} // namespace my
