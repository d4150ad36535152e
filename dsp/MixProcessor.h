#pragma once

#include "dsp/DspProcessorBase.h"

namespace my
{

/** Linear dry/wet blend of two one- or two-channel blocks with a 100 ms ramp on the wet proportion. */
class MixProcessor : public DspProcessorBase
{
public:
    static constexpr double rampSeconds = 0.1;

    /** Wet proportion, normally 0 to 1; takes effect at the next update(). Values outside [0, 1] are
        clamped per sample after the ramp. */
    void setMix (float proportion) noexcept { mixAmount = proportion; }

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void update() override;

    // The blend takes two blocks; the single-block hooks of the base stay available and do nothing.
    using DspProcessorBase::process;

    /** Writes the blend into channels 0 and 1 of `dry` (channel 0 alone when either block has one); `wet`
        must hold at least as many samples. */
    void process (juce::dsp::AudioBlock<float>& dry, const juce::dsp::AudioBlock<float>& wet) noexcept;

    bool isSmoothing() const noexcept { return ramp.isSmoothing(); }

    /** Ends the ramp at the proportion last set, as if it had run its course. */
    void jumpToTarget() noexcept { ramp.setCurrentAndTargetValue (mixAmount); }

    /** The proportion every sample gets while the ramp is not moving: its target, clamped to [0, 1]. */
    float settledMix() const noexcept { return juce::jlimit (0.0f, 1.0f, ramp.getTargetValue()); }

private:
    float mixAmount = 0.0f;
    float sampleRate = 44100.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ramp { 0.0f };
};

} // namespace my
