#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** One- or two-channel oversampling by 2^e through e cascaded 2x stages of half-band polyphase IIR filters,
    giving the output of juce::dsp::Oversampling<float> (filterHalfBandPolyphaseIIR, maximum quality, fractional
    latency) bit for bit, in about a third of its time.

    Each 2x stage filters with two paths of first-order allpass sections, a direct and a delayed one, per
    channel: four independent chains. The filter design, the coefficients, the sections, the latency and the
    float operations of every chain, in their order, are JUCE's; only the schedule differs. The vectorised
    kernel runs the four chains side by side in the lanes of one vector register (SSE2 on x86-64, NEON on
    64-bit ARM: dsp/FourLanes.h), and runs all the stages of the cascade for one base-rate sample before the
    next, instead of each stage over the whole block, so that the processor always has independent chains to
    overlap. The portable kernel is JUCE's own loop, for other processors.

    Like JUCE's, the filter states are snapped to zero at the end of every block on Intel processors (JUCE's
    snap does nothing elsewhere), so the output depends on the block sizes in the same way. */
class PolyphaseOversampler
{
public:
    enum class Kernel
    {
        vectorised,
        portable
    };

    /** The vectorised kernel where the processor has SSE2 or NEON, the portable one elsewhere. */
    static Kernel defaultKernel() noexcept;

    /** Oversamples by 2^factorExponent, 1 to maxStages. The vectorised kernel is built for the sections of JUCE
        7's design; should a JUCE version design other filters, the portable kernel runs them. */
    explicit PolyphaseOversampler (int factorExponent, Kernel kernel = defaultKernel());

    /** Allocates for blocks of up to `maxBaseSamples` base-rate samples and resets. */
    void initProcessing (size_t maxBaseSamples);

    /** Clears the filter states and the oversampled buffer. */
    void reset() noexcept;

    /** Latency in base-rate samples: JUCE's figure for the same design, computed the same way. */
    float getLatencyInSamples() const noexcept { return latency; }

    size_t getOversamplingFactor() const noexcept { return factor; }
    Kernel kernel() const noexcept { return kernelInUse; }

    /** Up-samples channels 0 and 1 of `input` (at most the prepared number of samples; more are ignored) into
        the oversampler's own buffer and returns it, with as many channels as `input` has, one or two; empty
        before initProcessing. A one-channel block gives the samples a two-channel block gives its channel 0. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Down-samples the buffer's first `output.getNumSamples()` x factor samples into `output`'s one or two
        channels. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    static constexpr int maxStages = 4;

    /** Four lanes: channel 0 direct, channel 0 delayed, channel 1 direct, channel 1 delayed. */
    struct alignas (16) Lanes
    {
        float lane[4];
    };

    /** One direction (up or down) of one 2x stage: JUCE's direct and delayed allpass sections, lane by lane.
        Section n of the delayed path sits in the delayed lanes of section n; where the delayed path is one
        section shorter, its lanes of the last section run with a zero coefficient and are never read. */
    struct Filter
    {
        std::vector<Lanes> coefficients;
        std::vector<Lanes> states;
        int directSections = 0;
        int delayedSections = 0;
        Lanes delay {}; // down only: each channel's last delayed-path output, in lanes 0 and 1 (and 2, 3)
    };

private:
    void upPortable (const juce::dsp::AudioBlock<const float>& input, size_t numSamples) noexcept;
    void downPortable (juce::dsp::AudioBlock<float>& output, size_t numSamples) noexcept;
    void upVectorised (const juce::dsp::AudioBlock<const float>& input, size_t numSamples) noexcept;
    void downVectorised (juce::dsp::AudioBlock<float>& output, size_t numSamples) noexcept;
    void snapStatesToZero (std::vector<Filter>& filters) noexcept;
    bool fitsVectorisedKernel() const noexcept;

    size_t factor = 1;
    Kernel kernelInUse;
    float latency = 0.0f;
    std::vector<Filter> upFilters, downFilters;        // one per stage, from the base rate upwards
    std::vector<juce::AudioBuffer<float>> stageOutput; // each stage's output (the portable kernel uses all)
    // Where the vectorised kernel writes the unused lanes of a one-channel block.
    std::vector<float> discarded;
    size_t maxSamples = 0;
    bool ready = false;
};
