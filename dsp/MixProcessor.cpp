/*
 * Blends a wet block into a dry block in place, dry * (1 - m) + wet * m, with m taken from a ramp
 * toward `mixAmount`. prepare() sets the ramp's rate before any process(); each process() first
 * calls update() so the ramp heads for the current amount.
 */
#include "dsp/MixProcessor.h"

namespace my
{

void MixProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    ramp.reset (static_cast<double> (sampleRate), rampSeconds);
}

void MixProcessor::update()
{
    ramp.setTargetValue (mixAmount);
}

void MixProcessor::process (juce::dsp::AudioBlock<float>& dry,
                            const juce::dsp::AudioBlock<float>& wet) noexcept
{
    update();

    auto* dry0 = dry.getChannelPointer (0);
    const auto* wet0 = wet.getChannelPointer (0);
    const auto numSamples = dry.getNumSamples();

    // Either block lacking channel 1 means only channel 0 is mixed.
    if (dry.getNumChannels() < 2 || wet.getNumChannels() < 2)
    {
        // A mono track: the same ramp and arithmetic as channel 0 of a stereo one.
        for (size_t i = 0; i < numSamples; ++i)
        {
            const float m = juce::jlimit (0.0f, 1.0f, ramp.getNextValue());
            dry0[i] = (1.0f - m) * dry0[i] + m * wet0[i];
        }
        return;
    }

    auto* dry1 = dry.getChannelPointer (1);
    const auto* wet1 = wet.getChannelPointer (1);
    for (size_t i = 0; i < numSamples; ++i)
    {
        // One ramp step per sample frame, so both channels share m; with m = 0.25 the output is
        // 0.75 dry plus 0.25 wet.
        const float m = juce::jlimit (0.0f, 1.0f, ramp.getNextValue());
        dry0[i] = (1.0f - m) * dry0[i] + m * wet0[i];
        dry1[i] = (1.0f - m) * dry1[i] + m * wet1[i];
    }
}

} // namespace my
