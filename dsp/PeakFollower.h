#pragma once

/** Peak level in dB with a hold and a linear fall of 50 dB/s, floored at -72 dB.

    A new level at or above the current one renews the peak; the level then stays for `hold` samples and falls
    by `decayPerSample` dB per sample. */
class PeakFollower
{
public:
    static constexpr float floorDb = -72.0f;
    static constexpr float fallDbPerSecond = 50.0f;

    /** Sets the rate-dependent fall (and the one-second hold length) and restarts at the floor. */
    void prepare (float newSampleRate) noexcept;

    /** One sample with level `d` dB and a hold of `hold` samples. */
    void step (float d, int hold) noexcept
    {
        if (d >= levelDb)
        {
            levelDb = d;
            counter = 0;
        }

        const int n = counter;

        if (n > hold)
        {
            levelDb += decayPerSample;
            if (levelDb < floorDb)
                levelDb = floorDb;
        }

        counter = n + 1;
        if (counter >= wrapLimit)
            counter = 0;
    }

    float levelDb = floorDb;
    float decayPerSample = -fallDbPerSecond / 44100.0f;
    int counter = 0;
    int wrapLimit = 2147483647;
    float holdMs = 1000.0f;
    int holdSamples = 0;
    float sampleRate = 44100.0f;
};
