#include "dsp/DcBlockProcessor.h"

#include <cmath>

namespace my
{

float DcBlockProcessor::coefficientFor (double sampleRate) noexcept
{
    if (! (sampleRate > baseRate))
        return baseCoefficient;
    return static_cast<float> (std::pow (0.999, baseRate / sampleRate));
}

void DcBlockProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    const float coefficient = coefficientFor (spec.sampleRate);
    for (auto& s : channels)
        s.coefficient = coefficient;
}

void DcBlockProcessor::process (juce::dsp::AudioBlock<float>& block)
{
    const auto numChannels = juce::jmin (block.getNumChannels(), channels.size());
    const auto numSamples = block.getNumSamples();

    if (numChannels == 2)
    {
        // Both channels in one loop: each recursion waits on its own previous output, so running the two side
        // by side nearly halves the time. Each channel's arithmetic is unchanged.
        auto& a = channels[0];
        auto& b = channels[1];
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        float ax = a.previousInput, ay = a.previousOutput, bx = b.previousInput, by = b.previousOutput;

        for (size_t i = 0; i < numSamples; ++i)
        {
            const float l = left[i];
            const float r = right[i];
            ay = a.coefficient * ay + (l - ax);
            by = b.coefficient * by + (r - bx);
            ax = l;
            bx = r;
            left[i] = ay;
            right[i] = by;
        }

        a.previousInput = ax;
        a.previousOutput = ay;
        b.previousInput = bx;
        b.previousOutput = by;
        return;
    }

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        // The state in locals, as above: through the members, every sample would wait for its store to come back.
        auto& s = channels[channel];
        auto* samples = block.getChannelPointer (channel);
        const float c = s.coefficient;
        float px = s.previousInput, py = s.previousOutput;

        for (size_t i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            py = c * py + (x - px);
            px = x;
            samples[i] = py;
        }

        s.previousInput = px;
        s.previousOutput = py;
    }
}

bool DcBlockProcessor::stateIsFinite() const noexcept
{
    for (const auto& s : channels)
        if (! std::isfinite (s.previousInput) || ! std::isfinite (s.previousOutput))
            return false;
    return true;
}

void DcBlockProcessor::clearState() noexcept
{
    for (auto& s : channels)
        s.previousInput = s.previousOutput = 0.0f;
}

void DcBlockProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    process (block);
}

} // namespace my
