/*
 * Derives the hold length and the per-sample dB fall from the sample rate, then restarts at the
 * floor.
 */
#include "dsp/PeakFollower.h"

void PeakFollower::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    holdSamples = static_cast<int> (sampleRate * holdMs / 1000.0f);
    decayPerSample = -fallDbPerSecond / sampleRate;
    levelDb = floorDb;
    counter = 0;
}
