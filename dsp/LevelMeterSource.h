#pragma once

#include "dsp/PeakFollower.h"
#include "dsp/RmsFollower.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** Measures one channel for the level meters: a fast peak (441-sample hold), a held peak (one-second hold) and
    an RMS level, all in dBFS and never below -72 dB.

    process() runs on the audio thread; the published levels are read by the meter display's timers on the
    message thread. */
class LevelMeterSource
{
public:
    static constexpr int fastPeakHoldSamples = 441;

    explicit LevelMeterSource (int channelToMeasure) noexcept
        : channel (channelToMeasure)
    {
    }

    /** Restarts the followers for a sample rate; the published levels keep their values. */
    void prepare (double sampleRate) noexcept;

    /** Measures every sample of channel `channel` of the buffer (nothing if the buffer lacks that channel). */
    void process (const juce::AudioBuffer<float>& buffer) noexcept;

    float fastPeak() const noexcept { return fastPeakDb.load (std::memory_order_relaxed); }
    float heldPeak() const noexcept { return heldPeakDb.load (std::memory_order_relaxed); }
    float rmsLevel() const noexcept { return rmsLevelDb.load (std::memory_order_relaxed); }

    /** A sample's level for the peak followers: 20 log10(v) for v > 0, at least -100; -100 for v <= 0
        (only positive excursions raise the peaks). */
    static float levelInDb (float v) noexcept;

    const int channel;

private:
    std::atomic<float> fastPeakDb { PeakFollower::floorDb };
    std::atomic<float> heldPeakDb { PeakFollower::floorDb };
    std::atomic<float> rmsLevelDb { PeakFollower::floorDb };

    PeakFollower fastPeakFollower;
    PeakFollower heldPeakFollower;
    RmsFollower rms;
};
