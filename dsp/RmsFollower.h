#pragma once

#include <array>
#include <cstddef>

/** RMS level in dB over the last 13 200 samples (60 means of 220 squares each, refreshed every 220 samples),
    held for 10 ms and then falling at 50 dB/s down to -72 dB. The window lengths are sample counts, fixed
    whatever the sample rate. */
class RmsFollower
{
public:
    static constexpr int squareCount = 220;
    static constexpr int meanCount = 60;
    static constexpr float floorDb = -72.0f;

    void prepare (float newSampleRate) noexcept;

    /** One sample. */
    void step (float x) noexcept
    {
        squares[(std::size_t) squareIndex] = x * x;
        if (++squareIndex == squareCount)
            squareIndex = 0;

        if (squareIndex == squareCount - 1)
            refresh();

        if (currentDb >= heldDb)
        {
            heldDb = currentDb;
            holdCounter = 0;
        }

        const int n = holdCounter;

        if (static_cast<double> (n) > holdThreshold)
        {
            heldDb += decayPerSample;
            if (heldDb < floorDb)
                heldDb = floorDb;
        }

        holdCounter = n + 1;
        if (holdCounter >= wrapLimit)
            holdCounter = 0;
    }

    float sampleRate = 44100.0f;
    int holdCounter = 0;
    int wrapLimit = 2147483647;
    int squareIndex = 0;
    int meanIndex = 0;
    std::array<float, squareCount> squares {};
    std::array<float, meanCount> means {};
    float currentDb = floorDb;
    float heldDb = floorDb;
    float decayPerSample = -50.0f / 44100.0f;

private:
    void refresh() noexcept;

    // 10 ms of samples: the hold after the last renewal.
    double holdThreshold = 44100.0 * 0.01;
};
