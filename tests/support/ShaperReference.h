#pragma once

// The signal chain written out plainly, in double precision, as the independent reference the DSP, processor,
// host and tool tests compare against: drive (gain x boost), offset, curve, compensation, dry/wet blend, output
// level, all at their settled values, then the DC blocker. Only the oversamplers are JUCE's own (ours give
// their samples bit for bit), run in float as the plug-in runs them.

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace test
{

/** The curve with the given type index (0 Hard Clip, 1 Soft Clip, 2 Sin Clip, 3 Tanh). */
inline double referenceCurve (int type, double x)
{
    switch (type)
    {
        case 0: return std::clamp (x, -1.0, 1.0);
        case 1:
        {
            const double t = static_cast<double> (0.8f), b = 1.0 - t;
            if (std::abs (x) < t)
                return x;
            return x > 0 ? t + b * std::tanh ((x - t) / b) : -(t + b * std::tanh ((-x - t) / b));
        }
        case 2: return std::abs (x) > static_cast<double> (1.5707964f) ? (x > 0 ? 1.0 : -1.0) : std::sin (x);
        default: return std::tanh (x);
    }
}

/** The shaper section at settled settings, for one sample. `Settings` has the fields of th::ShaperSettings
    (type, gainDb, boost, offset, mix in percent, outputDb, autoGainDb). */
template <typename Settings>
double referenceSection (const Settings& s, double x)
{
    const double factors[] = { 1, 2, 3, 5, 10 };
    const double drive = std::pow (10.0, s.gainDb * factors[s.boost] / 20.0);
    const double compensation =
        std::pow (10.0, -std::min (std::abs ((double) s.autoGainDb), (double) s.gainDb) / 20.0);
    const double wet = referenceCurve (s.type, x * drive + s.offset) * compensation;
    const double m = std::clamp (s.mix * 0.01, 0.0, 1.0);
    return ((1.0 - m) * x + m * wet) * std::pow (10.0, s.outputDb / 20.0);
}

/** The whole chain from a fresh start: up-sampling by 2^exponent (none for 0), the settled section per
    oversampled sample, down-sampling, and the DC blocker at the base rate (its coefficient up to 48 kHz). */
template <typename Settings>
class ReferenceChain
{
public:
    ReferenceChain (const Settings& settings, int oversamplingExponent, int maxBlockSize)
        : s (settings)
    {
        if (oversamplingExponent > 0)
        {
            oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
                2, (size_t) oversamplingExponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                true, false);
            oversampler->initProcessing ((size_t) maxBlockSize);
        }
    }

    /** Processes channels 0 and 1 of `buffer` in place. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        block = block.getSubsetChannelBlock (0, 2);
        auto work = oversampler != nullptr ? oversampler->processSamplesUp (block) : block;

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t n = 0; n < work.getNumSamples(); ++n)
                work.setSample ((int) ch, (int) n,
                                (float) referenceSection (s, work.getSample ((int) ch, (int) n)));

        if (oversampler != nullptr)
            oversampler->processSamplesDown (block);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
            {
                const double x = buffer.getSample (ch, n);
                const double y = static_cast<double> (0.999f) * previousOutput[(size_t) ch] + x
                                 - previousInput[(size_t) ch];
                previousInput[(size_t) ch] = x;
                previousOutput[(size_t) ch] = y;
                buffer.setSample (ch, n, (float) y);
            }
    }

private:
    Settings s;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    std::array<double, 2> previousInput {}, previousOutput {};
};

} // namespace test
