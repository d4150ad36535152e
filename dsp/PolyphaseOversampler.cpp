#include "dsp/PolyphaseOversampler.h"

#include <tuple>
#include <type_traits>
#include <utility>

#include "dsp/FourLanes.h"

namespace
{
using Design = juce::dsp::FilterDesign<float>;
using Structure = Design::IIRPolyphaseAllpassStructure;
using Polynomial = juce::dsp::Polynomial<float>;

// The whole filter of one polyphase structure as one IIR transfer function, multiplied out exactly as JUCE's
// oversampling stage does it to find its latency.
juce::dsp::IIR::Coefficients<float> combined (const Structure& structure)
{
    constexpr auto one = 1.0f;
    Polynomial numerator1 ({ one }), denominator1 ({ one }), numerator2 ({ one }), denominator2 ({ one });

    const auto multiplyIn = [&] (const auto& path, Polynomial& numerator, Polynomial& denominator)
    {
        for (auto* section : path)
        {
            const auto* c = section->getRawCoefficients();
            if (section->getFilterOrder() == 1)
            {
                numerator = numerator.getProductWith (Polynomial ({ c[0], c[1] }));
                denominator = denominator.getProductWith (Polynomial ({ one, c[2] }));
            }
            else
            {
                numerator = numerator.getProductWith (Polynomial ({ c[0], c[1], c[2] }));
                denominator = denominator.getProductWith (Polynomial ({ one, c[3], c[4] }));
            }
        }
    };
    multiplyIn (structure.directPath, numerator1, denominator1);
    multiplyIn (structure.delayedPath, numerator2, denominator2);

    // (Polynomial's accessors are not const.)
    auto numerator =
        numerator1.getProductWith (denominator2).getSumWith (numerator2.getProductWith (denominator1));
    auto denominator = denominator1.getProductWith (denominator2);

    juce::dsp::IIR::Coefficients<float> coefficients;
    coefficients.coefficients.clear();
    const auto inversion = one / denominator[0];
    for (int i = 0; i <= numerator.getOrder(); ++i)
        coefficients.coefficients.add (numerator[i] * inversion);
    for (int i = 1; i <= denominator.getOrder(); ++i)
        coefficients.coefficients.add (denominator[i] * inversion);
    return coefficients;
}

float delayOf (const Structure& structure)
{
    return static_cast<float> (-(combined (structure).getPhaseForFrequency (0.0001, 1.0))
                               / (0.0001 * juce::MathConstants<double>::twoPi));
}

// JUCE's list of allpass coefficients for one structure (the direct path's, then the delayed path's after its
// leading unit delay), split as JUCE splits it: the second half, rounded down, is the delayed path.
PolyphaseOversampler::Filter filterFor (const Structure& structure)
{
    juce::Array<float> list;
    for (auto* section : structure.directPath)
        list.add (section->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        list.add (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    PolyphaseOversampler::Filter filter;
    filter.delayedSections = list.size() / 2;
    filter.directSections = list.size() - filter.delayedSections;
    filter.coefficients.resize ((size_t) filter.directSections);
    filter.states.resize ((size_t) filter.directSections);
    for (int n = 0; n < filter.directSections; ++n)
    {
        const float direct = list[n];
        const float delayed = n < filter.delayedSections ? list[filter.directSections + n] : 0.0f;
        filter.coefficients[(size_t) n] = { { direct, delayed, direct, delayed } };
    }
    return filter;
}

void clear (std::vector<PolyphaseOversampler::Filter>& filters) noexcept
{
    for (auto& filter : filters)
    {
        for (auto& state : filter.states)
            state = {};
        filter.delay = {};
    }
}

// The channels a block offers the oversampler: one or two.
template <typename Block>
int channelsOf (const Block& block) noexcept
{
    return (int) juce::jmin (block.getNumChannels(), (size_t) 2);
}

} // namespace

PolyphaseOversampler::Kernel PolyphaseOversampler::defaultKernel() noexcept
{
    return VEXA_FOUR_LANES ? Kernel::vectorised : Kernel::portable;
}

PolyphaseOversampler::PolyphaseOversampler (int factorExponent, Kernel kernel)
    : kernelInUse (kernel)
{
    factorExponent = juce::jlimit (1, maxStages, factorExponent);
    size_t order = 1;
    for (int n = 0; n < factorExponent; ++n)
    {
        // JUCE's maximum-quality settings: the first stage sharper, each later one 10 dB less stopband.
        const auto twUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto twDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const auto up =
            Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (twUp, -90.0f + 10.0f * (float) n);
        const auto down =
            Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (twDown, -75.0f + 10.0f * (float) n);

        upFilters.push_back (filterFor (up));
        downFilters.push_back (filterFor (down));

        auto stageLatency = delayOf (up);
        stageLatency += delayOf (down);
        order *= 2;
        latency += stageLatency / static_cast<float> (order);
    }
    factor = order;
    if (! fitsVectorisedKernel())
        kernelInUse = Kernel::portable;
    stageOutput.resize (upFilters.size());
}

void PolyphaseOversampler::initProcessing (size_t maxBaseSamples)
{
    maxSamples = maxBaseSamples;
    // The vectorised kernel runs the whole cascade per sample and needs only the last stage's buffer; the
    // portable one fills each stage's buffer in turn.
    auto samples = maxBaseSamples;
    for (auto& buffer : stageOutput)
    {
        samples *= 2;
        const bool needed = kernelInUse == Kernel::portable || &buffer == &stageOutput.back();
        buffer.setSize (2, needed ? static_cast<int> (samples) : 0, false, false, false);
    }
    discarded.assign (kernelInUse == Kernel::vectorised ? maxBaseSamples : 0, 0.0f);
    ready = true;
    reset();
}

void PolyphaseOversampler::reset() noexcept
{
    clear (upFilters);
    clear (downFilters);
    // Only the last stage's buffer is ever read before it is written in the same call (by a down-sampling
    // without an up-sampling since the reset), and then it must read as silence, as JUCE's does. A reset runs
    // on the audio thread when the factor changes: the other buffers are left as they are.
    stageOutput.back().clear();
}

juce::dsp::AudioBlock<float>
PolyphaseOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    if (! ready)
        return {};

    const auto numSamples = juce::jmin (input.getNumSamples(), maxSamples);
    if (channelsOf (input) == 0)
        return {};
    if (kernelInUse == Kernel::vectorised)
        upVectorised (input, numSamples);
    else
        upPortable (input, numSamples);

    return juce::dsp::AudioBlock<float> (stageOutput.back())
        .getSubsetChannelBlock (0, (size_t) channelsOf (input))
        .getSubBlock (0, numSamples * factor);
}

void PolyphaseOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    if (! ready)
        return;

    const auto numSamples = juce::jmin (output.getNumSamples(), maxSamples);
    if (channelsOf (output) == 0)
        return;
    if (kernelInUse == Kernel::vectorised)
        downVectorised (output, numSamples);
    else
        downPortable (output, numSamples);
}

void PolyphaseOversampler::snapStatesToZero (std::vector<Filter>& filters) noexcept
{
    // JUCE's snap (a no-op off Intel processors), on every lane; the lanes no chain reads hold values that are
    // never used, so snapping them too changes nothing.
    for (auto& filter : filters)
        for (auto& state : filter.states)
            for (auto& value : state.lane)
                juce::dsp::util::snapToZero (value);
}

//==============================================================================
// The portable kernel: JUCE's loops, stage by stage over the whole block, channel by channel.

void PolyphaseOversampler::upPortable (const juce::dsp::AudioBlock<const float>& input,
                                       size_t numSamples) noexcept
{
    const int channels = channelsOf (input);
    for (size_t stage = 0; stage < upFilters.size(); ++stage)
    {
        auto& filter = upFilters[stage];
        const auto* coefficients = filter.coefficients.data();
        auto* states = filter.states.data();
        const int direct = filter.directSections, delayed = filter.delayedSections;

        for (int channel = 0; channel < channels; ++channel)
        {
            const float* samples = stage == 0 ? input.getChannelPointer ((size_t) channel)
                                              : stageOutput[stage - 1].getReadPointer (channel);
            float* out = stageOutput[stage].getWritePointer (channel);

            for (size_t i = 0; i < numSamples; ++i)
            {
                auto in = samples[i];
                for (int n = 0; n < direct; ++n)
                {
                    const auto alpha = coefficients[n].lane[0];
                    auto& v1 = states[n].lane[2 * channel];
                    const auto output = alpha * in + v1;
                    v1 = in - alpha * output;
                    in = output;
                }
                out[i << 1] = in;

                in = samples[i];
                for (int n = 0; n < delayed; ++n)
                {
                    const auto alpha = coefficients[n].lane[1];
                    auto& v1 = states[n].lane[2 * channel + 1];
                    const auto output = alpha * in + v1;
                    v1 = in - alpha * output;
                    in = output;
                }
                out[(i << 1) + 1] = in;
            }
        }
        numSamples *= 2;
    }
    snapStatesToZero (upFilters);
}

void PolyphaseOversampler::downPortable (juce::dsp::AudioBlock<float>& output, size_t numSamples) noexcept
{
    const int channels = channelsOf (output);
    // From the last stage down: each writes its result into the buffer of the stage below, the first into
    // `output`.
    for (size_t stage = downFilters.size(); stage-- > 0;)
    {
        auto& filter = downFilters[stage];
        const auto* coefficients = filter.coefficients.data();
        auto* states = filter.states.data();
        const int direct = filter.directSections, delayed = filter.delayedSections;
        const auto stageSamples = numSamples << stage; // this stage's output samples

        for (int channel = 0; channel < channels; ++channel)
        {
            const float* in = stageOutput[stage].getReadPointer (channel);
            float* out = stage == 0 ? output.getChannelPointer ((size_t) channel)
                                    : stageOutput[stage - 1].getWritePointer (channel);
            auto delay = filter.delay.lane[channel];

            for (size_t i = 0; i < stageSamples; ++i)
            {
                auto x = in[i << 1];
                for (int n = 0; n < direct; ++n)
                {
                    const auto alpha = coefficients[n].lane[0];
                    auto& v1 = states[n].lane[2 * channel];
                    const auto y = alpha * x + v1;
                    v1 = x - alpha * y;
                    x = y;
                }
                const auto directOut = x;

                x = in[(i << 1) + 1];
                for (int n = 0; n < delayed; ++n)
                {
                    const auto alpha = coefficients[n].lane[1];
                    auto& v1 = states[n].lane[2 * channel + 1];
                    const auto y = alpha * x + v1;
                    v1 = x - alpha * y;
                    x = y;
                }

                out[i] = (delay + directOut) * 0.5f;
                delay = x;
            }
            filter.delay.lane[channel] = delay;
            filter.delay.lane[channel + 2] = delay;
        }
    }
    snapStatesToZero (downFilters);
}

//==============================================================================
// The vectorised kernel.

#if VEXA_FOUR_LANES
namespace
{
using namespace vexa::lanes;
namespace lanes = vexa::lanes;

// One stage's filter, its section counts fixed at compile time so that its states stay in registers for the
// length of a block.
template <int Direct, int Delayed>
struct Chains
{
    Four coefficient[Direct];
    Four state[Direct];
    Four delay;

    void load (const PolyphaseOversampler::Filter& filter) noexcept
    {
        for (int n = 0; n < Direct; ++n)
        {
            coefficient[n] = lanes::load (filter.coefficients[(size_t) n].lane);
            state[n] = lanes::load (filter.states[(size_t) n].lane);
        }
        delay = lanes::load (filter.delay.lane);
    }

    void storeInto (PolyphaseOversampler::Filter& filter) const noexcept
    {
        for (int n = 0; n < Direct; ++n)
            lanes::store (filter.states[(size_t) n].lane, state[n]);
        lanes::store (filter.delay.lane, delay);
    }

    // Runs the four chains on one input each: every lane performs JUCE's two multiplications, addition and
    // subtraction per section, in JUCE's order. `directOut` holds the direct lanes' results, `delayedOut` the
    // delayed lanes' (which may end a section earlier).
    inline void run (Four in, Four& directOut, Four& delayedOut) noexcept
    {
        delayedOut = in;
        for (int n = 0; n < Direct; ++n)
        {
            const Four out = add (multiply (coefficient[n], in), state[n]);
            state[n] = subtract (in, multiply (coefficient[n], out));
            in = out;
            if (n + 1 == Delayed)
                delayedOut = in;
        }
        directOut = in;
    }
};

// The sections of JUCE's maximum-quality design, stage by stage from the base rate up; a design that differs
// runs on the portable kernel.
struct Shape
{
    int direct, delayed;
};
constexpr Shape upShapes[PolyphaseOversampler::maxStages] = { { 4, 3 }, { 3, 2 }, { 2, 2 }, { 2, 2 } };
constexpr Shape downShapes[PolyphaseOversampler::maxStages] = { { 3, 3 }, { 2, 2 }, { 2, 1 }, { 2, 1 } };

template <const Shape (&shapes)[PolyphaseOversampler::maxStages], typename Indices>
struct CascadeOf;
template <const Shape (&shapes)[PolyphaseOversampler::maxStages], size_t... I>
struct CascadeOf<shapes, std::index_sequence<I...>>
{
    using Type = std::tuple<Chains<shapes[I].direct, shapes[I].delayed>...>;
};
template <const Shape (&shapes)[PolyphaseOversampler::maxStages]>
using Cascade = typename CascadeOf<shapes, std::make_index_sequence<PolyphaseOversampler::maxStages>>::Type;

template <typename Stack, size_t... I>
void load (Stack& stack, const std::vector<PolyphaseOversampler::Filter>& filters,
           std::index_sequence<I...>) noexcept
{
    (std::get<I> (stack).load (filters[I]), ...);
}

template <typename Stack, size_t... I>
void store (const Stack& stack, std::vector<PolyphaseOversampler::Filter>& filters,
            std::index_sequence<I...>) noexcept
{
    (std::get<I> (stack).storeInto (filters[I]), ...);
}

// One base-rate input (lanes: left, left, right, right) through stage `Stage` and every stage above it, depth
// first, so each stage still sees its samples in order. The last stage writes its pairs of samples.
template <int Stage, int Stages, typename Stack>
inline void upFrom (Stack& stack, Four in, float* left, float* right, size_t& position) noexcept
{
    Four direct, delayed;
    std::get<Stage> (stack).run (in, direct, delayed);

    if constexpr (Stage + 1 == Stages)
    {
        // Sample 2m of a channel comes from its direct lane, 2m + 1 from its delayed lane.
        storeHalves (left + position, right + position, evenFromOddFrom (direct, delayed));
        position += 2;
    }
    else
    {
        upFrom<Stage + 1, Stages> (stack, evenTwice (direct), left, right, position);
        upFrom<Stage + 1, Stages> (stack, oddTwice (delayed), left, right, position);
    }
}

// One output sample of stage `Stage` (lanes: left, right, left, right), from two outputs of the stage above
// it or from the oversampled buffer.
template <int Stage, int Stages, typename Stack>
inline Four downTo (Stack& stack, const float* left, const float* right, size_t& position) noexcept
{
    Four in;
    if constexpr (Stage + 1 == Stages)
    {
        // Even samples into the direct lanes, odd ones into the delayed lanes.
        in = loadHalves (left + position, right + position);
        position += 2;
    }
    else
    {
        const Four even = downTo<Stage + 1, Stages> (stack, left, right, position);
        const Four odd = downTo<Stage + 1, Stages> (stack, left, right, position);
        in = interleaveLow (even, odd); // left even, left odd, right even, right odd
    }

    Four direct, delayed;
    auto& stage = std::get<Stage> (stack);
    stage.run (in, direct, delayed);
    const Four out = multiply (add (stage.delay, evens (direct)), everywhere (0.5f));
    stage.delay = odds (delayed);
    return out;
}

template <int Stages>
void upBlock (std::vector<PolyphaseOversampler::Filter>& filters, const float* left, const float* right,
              float* outLeft, float* outRight, size_t numSamples) noexcept
{
    Cascade<upShapes> stack;
    load (stack, filters, std::make_index_sequence<Stages>());
    size_t position = 0;
    for (size_t i = 0; i < numSamples; ++i)
    {
        upFrom<0, Stages> (stack, pairOf (left[i], right[i]), outLeft, outRight, position);
    }
    store (stack, filters, std::make_index_sequence<Stages>());
}

template <int Stages>
void downBlock (std::vector<PolyphaseOversampler::Filter>& filters, const float* left, const float* right,
                float* outLeft, float* outRight, size_t numSamples) noexcept
{
    Cascade<downShapes> stack;
    load (stack, filters, std::make_index_sequence<Stages>());
    size_t position = 0;
    for (size_t i = 0; i < numSamples; ++i)
    {
        storeFirstTwo (outLeft + i, outRight + i, downTo<0, Stages> (stack, left, right, position));
    }
    store (stack, filters, std::make_index_sequence<Stages>());
}

// Calls `run` with the number of stages as a compile-time constant, so that each cascade is its own code.
template <typename Run>
void withStages (size_t stages, Run&& run)
{
    switch (stages)
    {
        case 1: run (std::integral_constant<int, 1>()); break;
        case 2: run (std::integral_constant<int, 2>()); break;
        case 3: run (std::integral_constant<int, 3>()); break;
        default: run (std::integral_constant<int, 4>()); break;
    }
}
} // namespace

bool PolyphaseOversampler::fitsVectorisedKernel() const noexcept
{
    for (size_t stage = 0; stage < upFilters.size(); ++stage)
        if (upFilters[stage].directSections != upShapes[stage].direct
            || upFilters[stage].delayedSections != upShapes[stage].delayed
            || downFilters[stage].directSections != downShapes[stage].direct
            || downFilters[stage].delayedSections != downShapes[stage].delayed)
            return false;
    return true;
}

void PolyphaseOversampler::upVectorised (const juce::dsp::AudioBlock<const float>& input,
                                         size_t numSamples) noexcept
{
    auto& out = stageOutput.back();
    // One channel runs in the lanes of both: the vector register holds four lanes whatever is in them.
    const auto* left = input.getChannelPointer (0);
    const auto* right = channelsOf (input) > 1 ? input.getChannelPointer (1) : left;
    auto* outLeft = out.getWritePointer (0);
    auto* outRight = out.getWritePointer (1);

    withStages (upFilters.size(),
                [&] (auto stages) {
                    upBlock<decltype (stages)::value> (upFilters, left, right, outLeft, outRight, numSamples);
                });
    snapStatesToZero (upFilters);
}

void PolyphaseOversampler::downVectorised (juce::dsp::AudioBlock<float>& output, size_t numSamples) noexcept
{
    const auto& in = stageOutput.back();
    const bool stereo = channelsOf (output) > 1;
    const auto* left = in.getReadPointer (0);
    const auto* right = stereo ? in.getReadPointer (1) : left;
    auto* outLeft = output.getChannelPointer (0);
    // With one channel the second pair of lanes computes the same samples again, into a buffer no one reads.
    auto* outRight = stereo ? output.getChannelPointer (1) : discarded.data();

    withStages (
        downFilters.size(), [&] (auto stages)
        { downBlock<decltype (stages)::value> (downFilters, left, right, outLeft, outRight, numSamples); });
    snapStatesToZero (downFilters);
}
#else
bool PolyphaseOversampler::fitsVectorisedKernel() const noexcept
{
    return false;
}

void PolyphaseOversampler::upVectorised (const juce::dsp::AudioBlock<const float>& input,
                                         size_t numSamples) noexcept
{
    upPortable (input, numSamples);
}

void PolyphaseOversampler::downVectorised (juce::dsp::AudioBlock<float>& output, size_t numSamples) noexcept
{
    downPortable (output, numSamples);
}
#endif
