// Times ThisPluginAudioProcessor::processBlock at 48 kHz, stereo, for every curve and oversampling factor, with
// metering off (no editor) and on, beside two baselines measured in the same run: the oversampler alone (up and
// down, nothing between) and a plain copy of the buffer. A summary table at the end gives ns per stereo frame,
// the share of one core at 48 kHz and the ratio of the chain to the oversampler alone.

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
const char* const curveNames[] = { "HardClip", "SoftClip", "SinClip", "Tanh" };
const char* const factorNames[] = { "Off", "x2", "x4", "x8", "x16" };
const int blockSizes[] = { 64, 512 };

juce::AudioBuffer<float> testSignal (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (42);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, 0.6f * std::sin (0.05f * (float) n + (float) ch) + 0.1f * (random.nextFloat() - 0.5f));
    return buffer;
}

void setPlain (ThisPluginAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void chain (benchmark::State& state, int curve, int factor, int blockSize, bool metering)
{
    ThisPluginAudioProcessor processor;
    setPlain (processor, "type", (float) curve);
    setPlain (processor, "gain", 6.0f);
    setPlain (processor, "boost", 1.0f);
    setPlain (processor, "offset", 0.1f);
    setPlain (processor, "oversampling", (float) factor);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.editorOpen = metering;

    auto source = testSignal (blockSize);
    auto buffer = source;
    juce::MidiBuffer midi;

    // Let every ramp arrive so the timed blocks run the steady-state path.
    for (int done = 0; done < (int) sampleRate; done += blockSize)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["frames"] = blockSize;
}

void oversamplerOnly (benchmark::State& state, int factor, int blockSize)
{
    juce::dsp::Oversampling<float> oversampler (2, (size_t) factor,
                                                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler.initProcessing ((size_t) blockSize);
    auto source = testSignal (blockSize);
    auto buffer = source;

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        juce::dsp::AudioBlock<float> block (buffer);
        auto up = oversampler.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["frames"] = blockSize;
}

void meterSources (benchmark::State& state, int blockSize)
{
    std::array<LevelMeterSource, 4> sources { LevelMeterSource (0), LevelMeterSource (1), LevelMeterSource (0),
                                              LevelMeterSource (1) };
    for (auto& s : sources)
        s.prepare (sampleRate);
    const auto buffer = testSignal (blockSize);
    InputRange range;

    for (auto _ : state)
    {
        range.update (buffer);
        for (auto& s : sources)
            s.process (buffer);
        benchmark::DoNotOptimize (sources[0].fastPeak());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["frames"] = blockSize;
}

void plainCopy (benchmark::State& state, int blockSize)
{
    auto source = testSignal (blockSize);
    auto buffer = source;
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["frames"] = blockSize;
}

/** Prints the console output and, at the end, the summary table built from the medians (or single runs). */
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto name = run.run_name.function_name;
            const double frames = run.counters.count ("frames") ? (double) run.counters.at ("frames") : 1.0;
            nsPerFrame[name] = run.GetAdjustedRealTime() / frames;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%-36s %10s %10s %12s\n", "per stereo frame", "ns", "core %", "/ os-only");
        for (const auto& [name, ns] : nsPerFrame)
        {
            std::printf ("%-36s %10.2f %10.3f", name.c_str(), ns, ns * sampleRate / 1e9 * 100.0);
            const auto ratio = ratioToOversamplerOnly (name, ns);
            if (ratio > 0)
                std::printf (" %12.2f", ratio);
            std::printf ("\n");
        }
    }

private:
    // chain/<curve>/<factor>/<block>/<meter> against oversampler/<factor>/<block>.
    double ratioToOversamplerOnly (const std::string& name, double ns) const
    {
        if (name.rfind ("chain/", 0) != 0)
            return 0;
        const auto parts = juce::StringArray::fromTokens (juce::String (name), "/", "");
        if (parts.size() < 5 || parts[2] == "Off")
            return 0;
        const auto key = "oversampler/" + parts[2].toStdString() + "/" + parts[3].toStdString();
        const auto found = nsPerFrame.find (key);
        return found != nsPerFrame.end() ? ns / found->second : 0;
    }

    std::map<std::string, double> nsPerFrame;
};

void registerAll()
{
    for (const int block : blockSizes)
    {
        const auto suffix = "/" + std::to_string (block);
        benchmark::RegisterBenchmark (("copy" + suffix).c_str(), plainCopy, block)->UseRealTime();
        benchmark::RegisterBenchmark (("meters" + suffix).c_str(), meterSources, block)->UseRealTime();

        for (int factor = 1; factor <= 4; ++factor)
            benchmark::RegisterBenchmark ((std::string ("oversampler/") + factorNames[factor] + suffix).c_str(),
                                          oversamplerOnly, factor, block)
                ->UseRealTime();

        for (int curve = 0; curve < 4; ++curve)
            for (int factor = 0; factor <= 4; ++factor)
                for (const bool metering : { false, true })
                    benchmark::RegisterBenchmark ((std::string ("chain/") + curveNames[curve] + "/" + factorNames[factor]
                                                   + suffix + (metering ? "/meter-on" : "/meter-off"))
                                                      .c_str(),
                                                  chain, curve, factor, block, metering)
                        ->UseRealTime();
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    registerAll();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
