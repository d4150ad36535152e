#include "dsp/DcBlockProcessor.h"

namespace my
{

void DcBlockProcessor::process (juce::dsp::AudioBlock<float>& block)
{
    const auto numChannels = juce::jmin (block.getNumChannels(), channels.size());
    const auto numSamples = block.getNumSamples();

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto& s = channels[channel];
        auto* samples = block.getChannelPointer (channel);

        for (size_t i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            const float y = s.coefficient * s.previousOutput + (x - s.previousInput);
            s.previousInput = x;
            s.previousOutput = y;
            samples[i] = y;
        }
    }
}

void DcBlockProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    process (block);
}

} // namespace my
