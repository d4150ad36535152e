#pragma once

#include "dsp/BypassDelay.h"
#include "dsp/DcBlockProcessor.h"
#include "dsp/InputRange.h"
#include "dsp/LevelMeterSource.h"
#include "dsp/MeterFeed.h"
#include "dsp/OversamplerBank.h"
#include "dsp/ParameterValue.h"
#include "dsp/SectionShaperProcessor.h"
#include "plugin/Parameters.h"

#include <array>
#include <atomic>

/** The object the host talks to: owns the parameters, their undo history, the signal chain and the metering
    data the editor displays. */
class ThisPluginAudioProcessor : public juce::AudioProcessor, private juce::Timer
{
public:
    ThisPluginAudioProcessor();
    ~ThisPluginAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}

    /** A host resets when playback stops or jumps: the next block starts at the current settings, with no
        ramp from what was playing before. The filters keep their states, as on a new preparation. */
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** Bypassed audio passes unchanged but delayed by the reported latency, which the host goes on
        compensating: the track stays in time when the bypass switches. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    th::Parameters parameters;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    InputRange inputRange;
    std::array<LevelMeterSource, 2> inputMeters { LevelMeterSource (0), LevelMeterSource (1) };
    std::array<LevelMeterSource, 2> outputMeters { LevelMeterSource (0), LevelMeterSource (1) };
    /** Whether the "active" parameter switches the shaper on (any value but 0): what the editor's sections
        follow with their active look. Message thread, polled. */
    bool isShaperActive() const noexcept { return th::plainValueOf (activeParameter, 1.0f) != 0.0f; }

    /** The meters and the switch, for the level-meter display. */
    th::MeterFeed meterFeed() const
    {
        return { { &inputMeters[0], &inputMeters[1] }, { &outputMeters[0], &outputMeters[1] }, [this] {
                    return isShaperActive();
                } };
    }

    /** True exactly while an editor exists; metering runs only then. */
    std::atomic<bool> editorOpen { false };

    /** The latency of the oversampling the last block ran with: what the host is told, and what a host that
        reads a port (the LV2) reads at once. The host is told from a timer on the message thread: JUCE's
        notification takes its listeners' lock, and the VST3 client's answer posts a message. */
    int currentLatency() const noexcept { return latencyNow.load (std::memory_order_relaxed); }

    /** The latency the processor reports once it processes with this oversampling choice (0 to 4). */
    int latencyFor (int oversamplingIndex) const noexcept
    {
        return oversamplers.latencyOf (oversamplingIndex);
    }

    /** Blocks longer than this are processed in slices of this size. */
    static constexpr int maxPreparedBlock = 8192;

private:
    void processSlice (juce::AudioBuffer<float>& slice) noexcept;
    static void measure (std::array<LevelMeterSource, 2>& meters, juce::AudioBuffer<float>& buffer) noexcept;
    void clearSurplusOutputs (juce::AudioBuffer<float>& buffer) const noexcept;
    /** The channels the chain runs on: the input's, one or two, as far as the buffer holds them. */
    int chainChannels (const juce::AudioBuffer<float>& buffer) const noexcept;
    /** After a mono input has been processed, gives a stereo output's second side the same samples. */
    void copyMonoToBothSides (juce::AudioBuffer<float>& buffer, int channels) noexcept;
    void replaceNonFiniteParameterValues (juce::ValueTree& tree) const;
    static bool containsNonFinite (const juce::AudioBuffer<float>& buffer) noexcept;
    static void replaceNonFinite (juce::AudioBuffer<float>& buffer) noexcept;

    th::SectionShaperProcessor shaperSection;
    my::DcBlockProcessor dcBlocker;
    // Factor exponents 1 to 4, so that bank index = "oversampling" choice index.
    OversamplerBank oversamplers { (int) th::OversamplingChoice::x2, (int) th::OversamplingChoice::x4,
                                   (int) th::OversamplingChoice::x8, (int) th::OversamplingChoice::x16 };
    BypassDelay bypassDelay;

    void timerCallback() override;

    std::atomic<int> latencyNow { 0 };
    juce::RangedAudioParameter* oversamplingParameter = nullptr;
    juce::RangedAudioParameter* activeParameter = nullptr;
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThisPluginAudioProcessor)
};
