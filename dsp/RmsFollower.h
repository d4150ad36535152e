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

    /** Follows `count` samples. Per sample: its square enters the window; when the window index reaches
        squareCount - 1 the RMS is refreshed; then the hold step runs with the current level. The samples are
        taken in runs between two refreshes. */
    void process (const float* samples, int count) noexcept
    {
        while (count > 0)
        {
            // Samples until squareIndex reaches squareCount - 1, where a refresh follows the square's write.
            const int untilRefresh = (squareCount - 1 - squareIndex + squareCount - 1) % squareCount + 1;
            const int run = count < untilRefresh ? count : untilRefresh;

            // The squares, in at most two straight stretches around the window's wrap.
            const int first = run < squareCount - squareIndex ? run : squareCount - squareIndex;
            float* window = squares.data();
            for (int i = 0; i < first; ++i)
                window[squareIndex + i] = samples[i] * samples[i];
            for (int i = first; i < run; ++i)
                window[i - first] = samples[i] * samples[i];
            squareIndex = (squareIndex + run) % squareCount;

            const bool refreshes = run == untilRefresh;
            holdRun (run - (refreshes ? 1 : 0));
            if (refreshes)
            {
                refresh();
                holdRun (1);
            }

            samples += run;
            count -= run;
        }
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

    // `count` hold steps with the current RMS level, which stays the same between refreshes.
    void holdRun (int count) noexcept
    {
        const float current = currentDb;
        float held = heldDb;
        int counter = holdCounter;

        for (int i = 0; i < count; ++i)
        {
            if (current >= held)
            {
                held = current;
                counter = 0;
            }

            const int n = counter;

            if (n > holdSamples)
            {
                held += decayPerSample;
                if (held < floorDb)
                    held = floorDb;
            }

            counter = n + 1;
            if (counter >= wrapLimit)
                counter = 0;
        }

        heldDb = held;
        holdCounter = counter;
    }

    // The hold lasts while the counter is not above sampleRate x 0.01; for whole counts that is the floor of it.
    int holdSamples = 441;
};
