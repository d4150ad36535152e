#include "dsp/LevelMeterSource.h"

#include <algorithm>
#include <cmath>

float LevelMeterSource::levelInDb (float v) noexcept
{
    if (v > 0.0f)
        return std::max (20.0f * std::log10 (v), -100.0f);

    return -100.0f;
}

void LevelMeterSource::prepare (double sampleRate) noexcept
{
    const auto rate = static_cast<float> (sampleRate);
    fastPeakFollower.prepare (rate);
    heldPeakFollower.prepare (rate);
    rms.prepare (rate);
}

void LevelMeterSource::process (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (channel >= buffer.getNumChannels() || buffer.getNumSamples() == 0)
        return;

    const auto* samples = buffer.getReadPointer (channel);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float x = samples[i];
        const float d = levelInDb (x);
        heldPeakFollower.step (d, heldPeakFollower.holdSamples);
        fastPeakFollower.step (d, fastPeakHoldSamples);
        rms.step (x);
    }

    // Only the last sample's values can be observed by the polling readers, so publish once per block.
    fastPeakDb.store (fastPeakFollower.levelDb, std::memory_order_relaxed);
    rmsLevelDb.store (rms.heldDb, std::memory_order_relaxed);
    heldPeakDb.store (heldPeakFollower.levelDb, std::memory_order_relaxed);
}
