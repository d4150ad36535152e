#pragma once

#include "dsp/MixProcessor.h"
#include "dsp/SectionProcessorBase.h"
#include "dsp/ShaperCurves.h"

#include <array>
#include <atomic>

namespace th
{

/** The shaper's settings in plain values, as the parameters deliver them. */
struct ShaperSettings
{
    bool active = true;
    int type = 0;            // 0 Hard Clip, 1 Soft Clip, 2 Sin Clip, 3 Tanh
    float gainDb = 0.0f;     // 0 to 10
    int boost = 0;           // 0 to 4: factor 1, 2, 3, 5, 10 on the dB value
    float offset = 0.0f;     // -1 to 1, added before the curve
    float mix = 100.0f;      // wet share in percent
    float outputDb = 0.0f;   // -20 to 0
    float autoGainDb = 0.0f; // -20 to 0: most drive taken back afterwards
};

/** Drive (gain x boost in dB), offset, one of four curves, automatic gain compensation, dry/wet mix and output
    level.

    Ramps are counted in samples of the rate given to prepare(): the processor prepares with the base rate and
    hands in oversampled blocks, so at factor F a 10 ms ramp lasts 10/F ms of audio. All ramps are shared by
    the two channels. */
class SectionShaperProcessor : public my::SectionProcessorBase
{
public:
    static constexpr std::array<float, 5> boostFactors = boostFactorsByChoice;
    static constexpr double rampSeconds = 0.01;
    /** The largest oversampling factor: the scratch buffers hold this many times the maximum block. */
    static constexpr int maxOversamplingFactor = 16;

    SectionShaperProcessor();

    /** Points the section at the parameter tree it reads in update(). */
    void setTree (juce::AudioProcessorValueTreeState* parameterTree);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

    /** Ends every ramp at its target and makes the next apply() (or update()) start the gains, the offset and
        the mix at the values it is given, with no ramp: the first block after preparation or a reset is
        processed at the current settings from its first sample. Safe on the audio thread. */
    void reset() override;

    /** Reads the parameters from the tree (if set) and applies them. */
    void update() override;

    /** Sets the ramp targets from plain settings; update() calls this with the parameter values. */
    void apply (const ShaperSettings& settings) noexcept;

    /** The compensation in dB for a gain and an autoGain limit: -min(|autoGain|, gain). */
    static float compensationDb (float gainDb, float autoGainDb) noexcept;

    CurveFunction currentCurve() const noexcept { return waveShaper.functionToUse; }

    /** True when no ramp is moving, so every sample of the next block gets the same gains, offset and mix. */
    bool rampsSettled() noexcept;

private:
    void setTargets (const ShaperSettings& settings) noexcept;
    void jumpToTargets() noexcept;
    void processChunk (juce::dsp::AudioBlock<float> block) noexcept;
    void processSettled (juce::dsp::AudioBlock<float> block) noexcept;

    juce::dsp::Gain<float> inputGain;
    juce::dsp::Bias<float> offsetBias;
    juce::dsp::WaveShaper<float, CurveFunction> waveShaper { hardClip };
    juce::dsp::Gain<float> compensationGain;
    juce::dsp::Gain<float> outputGain;
    my::MixProcessor mixer;

    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> wetBuffer;

    bool active = true;
    int curveIndex = 0;

    // The last settings applied: the gains are recomputed (three powers of ten) only when they change.
    ShaperSettings applied;
    bool appliedOnce = false;

    // Set by reset(), cleared by the next apply(): those settings are taken without a ramp. A host may reset
    // from another thread than the one that processes (never while it processes), hence the atomic.
    std::atomic<bool> jumpToNextSettings { true };

    // juce::dsp::Bias does not say whether its ramp is moving; this mirrors its countdown.
    int biasRampLength = 0;
    int biasRampRemaining = 0;

    struct RawParameters
    {
        const juce::RangedAudioParameter* active = nullptr;
        const juce::RangedAudioParameter* type = nullptr;
        const juce::RangedAudioParameter* gain = nullptr;
        const juce::RangedAudioParameter* boost = nullptr;
        const juce::RangedAudioParameter* offset = nullptr;
        const juce::RangedAudioParameter* mix = nullptr;
        const juce::RangedAudioParameter* output = nullptr;
        const juce::RangedAudioParameter* autoGain = nullptr;
    } raw;
};

} // namespace th
