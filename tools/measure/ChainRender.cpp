/*
 * Renders test signals through a freshly built processor and supplies the small numeric helpers
 * and captions the measurement figures use. renderWithLatency sets each parameter from plain units
 * and prepares the processor. It then feeds the mono input block by block to both channels and
 * keeps the left output as doubles.
 */
#include "measure/ChainRender.h"

#include "dsp/ParameterIds.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <sstream>

namespace vexa::measure
{

namespace
{
constexpr int blockSize = 512;

// Built once on first use and shared, so the caption lists returned by reference stay valid.
const th::Parameters& definitions()
{
    static const th::Parameters parameters;
    return parameters;
}
} // namespace

Rendered renderWithLatency (const Settings& s, const std::vector<float>& input, double sampleRate)
{
    ThisPluginAudioProcessor processor;
    // Plain values go through each parameter's own range to 0..1, as a host sets them, and all of
    // them are set before prepareToPlay.
    const auto set = [&] (const char* id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    set (th::ids::type, (float) s.type);
    set (th::ids::gain, s.gain);
    set (th::ids::boost, (float) s.boost);
    set (th::ids::offset, s.offset);
    set (th::ids::mix, s.mix);
    set (th::ids::autoGain, s.autoGain);
    set (th::ids::oversampling, (float) s.oversampling);
    processor.prepareToPlay (sampleRate, blockSize);

    Rendered rendered;
    auto& output = rendered.output;
    output.reserve (input.size());
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const int n = (int) std::min<size_t> (blockSize, input.size() - start);
        // The last block may be shorter than 512: 1000 samples give blocks of 512 and 488.
        // avoidReallocating keeps the buffer's memory.
        block.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            block.setSample (0, i, input[start + (size_t) i]);
            block.setSample (1, i, input[start + (size_t) i]);
        }
        processor.processBlock (block, midi);
        for (int i = 0; i < n; ++i)
            output.push_back (block.getSample (0, i));
    }
    // Latency is read after processing and is not removed from the output, which still holds the
    // delay.
    rendered.reportedLatency = processor.currentLatency();
    return rendered;
}

std::vector<double> render (const Settings& s, const std::vector<float>& input)
{
    return renderWithLatency (s, input, defaultSampleRate).output;
}

std::vector<float> sine (double frequency, double amplitude, double seconds, double sampleRate)
{
    // The sample count is truncated: 1.5 s at 48 kHz gives 72000 samples.
    std::vector<float> x ((size_t) (seconds * sampleRate));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = (float) (amplitude * std::sin (twoPi * frequency * (double) n / sampleRate));
    return x;
}

double db (double powerRatio)
{
    // Ratios at or below 1e-30, zero included, give -300 dB instead of minus infinity.
    return 10.0 * std::log10 (std::max (powerRatio, 1e-30));
}

std::string fixed (double v, int decimals)
{
    std::ostringstream s;
    s.setf (std::ios::fixed);
    s.precision (decimals);
    s << v;
    return s.str();
}

double rmsOf (const std::vector<double>& y, size_t start)
{
    double sum = 0.0;
    for (size_t n = start; n < y.size(); ++n)
        sum += y[n] * y[n];
    return std::sqrt (sum / (double) (y.size() - start));
}

const juce::StringArray& curveNames()
{
    return definitions().type.choices;
}

const juce::StringArray& factorNames()
{
    return definitions().oversampling.choices;
}

} // namespace vexa::measure
