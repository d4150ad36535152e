/*
 * Keeps one prepared PolyphaseOversampler per offered factor and passes each block through the
 * selected one, or straight through when the index is 0. Index k reads list[k - 1], so indices run
 * from 0 to size(), and latency queries use the same mapping.
 */
#include "dsp/OversamplerBank.h"

OversamplerBank::OversamplerBank (std::initializer_list<int> factorExponents)
{
    for (const int exponent : factorExponents)
        list.push_back (std::make_unique<PolyphaseOversampler> (exponent));
}

void OversamplerBank::prepare (int maxBlockSize)
{
    for (auto& oversampler : list)
    {
        oversampler->initProcessing (static_cast<size_t> (maxBlockSize));
        oversampler->reset();
    }
}

void OversamplerBank::select (int newIndex) noexcept
{
    // size() itself is valid: with four oversamplers, 4 selects list[3] and 5 falls back to 0.
    if (newIndex < 0 || newIndex > size())
        newIndex = 0;

    if (newIndex == index)
    {
        // Reselecting the same index clears the flag, so changed() reports only the latest call.
        hasChanged = false;
        return;
    }

    index = newIndex;
    hasChanged = true;
    reset();
}

int OversamplerBank::latency() const noexcept
{
    return latencyOf (index);
}

int OversamplerBank::latencyOf (int someIndex) const noexcept
{
    if (someIndex <= 0 || someIndex > size())
        return 0;

    return juce::roundToInt (list[(size_t) someIndex - 1]->getLatencyInSamples());
}

int OversamplerBank::maxLatency() const noexcept
{
    int largest = 0;
    // Starts at 1 because index 0 has no latency.
    for (int i = 1; i <= size(); ++i)
        largest = juce::jmax (largest, latencyOf (i));
    return largest;
}

juce::dsp::AudioBlock<float> OversamplerBank::processUp (juce::dsp::AudioBlock<float> baseBlock) noexcept
{
    if (index == 0)
        return baseBlock;

    return list[(size_t) index - 1]->processSamplesUp (baseBlock);
}

void OversamplerBank::processDown (juce::dsp::AudioBlock<float> baseBlock) noexcept
{
    if (index != 0)
        list[(size_t) index - 1]->processSamplesDown (baseBlock);
}

void OversamplerBank::reset() noexcept
{
    for (auto& oversampler : list)
        oversampler->reset();
}
