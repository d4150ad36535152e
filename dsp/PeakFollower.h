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

    /** `count` steps with a level below the follower's own: only the hold counter and the fall move, so they
        are applied in one go with the same float additions the steps would make. */
    void skip (int count, int hold) noexcept
    {
        if (count <= 0)
            return;

        if (counter > wrapLimit - 1 - count)
        {
            for (int i = 0; i < count; ++i)
                step (-1000.0f, hold);
            return;
        }

        const int first = counter; // the step's n runs from first to first + count - 1
        const int fallFrom = first > hold + 1 ? first : hold + 1;
        for (int falls = first + count - fallFrom; falls > 0 && levelDb > floorDb; --falls)
        {
            levelDb += decayPerSample;
            if (levelDb < floorDb)
                levelDb = floorDb;
        }

        counter = first + count;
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
