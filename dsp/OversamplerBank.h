#pragma once

#include "dsp/PolyphaseOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace th
{
/** Indices of the "oversampling" choice. Index k above off oversamples by 2^k, which is also the oversampler's
    index in the processor's bank. */
enum class OversamplingChoice
{
    off = 0,
    x2,
    x4,
    x8,
    x16
};
} // namespace th

/** One ready-made two-channel oversampler per offered factor, selected block by block.

    Every oversampler is built at construction and prepared together, so switching the factor on the audio
    thread costs only the resets. Index 0 means no oversampling; index k selects the k-th oversampler. */
class OversamplerBank
{
public:
    /** One half-band polyphase IIR oversampler (JUCE's maximum-quality design, fractional latency) per factor
        exponent: exponent e oversamples by 2^e. */
    explicit OversamplerBank (std::initializer_list<int> factorExponents);

    /** Prepares every oversampler for blocks of up to `maxBlockSize` base-rate samples and resets it. */
    void prepare (int maxBlockSize);

    /** Selects index 0 (off) to size(); an index outside that range selects 0. A change resets every oversampler
        and sets changed(). */
    void select (int newIndex) noexcept;

    int selectedIndex() const noexcept { return index; }
    bool changed() const noexcept { return hasChanged; }
    int size() const noexcept { return static_cast<int> (list.size()); }

    /** The selected oversampler's latency in base-rate samples, rounded; 0 when off. */
    int latency() const noexcept;

    /** The latency index `someIndex` would have, rounded; 0 for off or an index outside the bank. */
    int latencyOf (int someIndex) const noexcept;

    /** The largest latency of any factor, rounded. */
    int maxLatency() const noexcept;

    /** The block the shaper should process: `baseBlock` itself when off, otherwise the oversampler's own
        up-sampled block. */
    juce::dsp::AudioBlock<float> processUp (juce::dsp::AudioBlock<float> baseBlock) noexcept;

    /** Writes the down-sampled result of the last processUp into `baseBlock`; nothing when off. */
    void processDown (juce::dsp::AudioBlock<float> baseBlock) noexcept;

    /** Clears every oversampler's filter state and delay lines. */
    void reset() noexcept;

private:
    std::vector<std::unique_ptr<PolyphaseOversampler>> list;
    int index = 0;
    bool hasChanged = false;
};
