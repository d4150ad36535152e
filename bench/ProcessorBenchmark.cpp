// Times ThisPluginAudioProcessor::processBlock at 48 kHz, stereo, for every curve and oversampling factor, blocks
// of 64 and 512. Each benchmark interleaves, batch by batch, three things on the same machine state: the chain
// with the editor closed (no metering), the chain with metering on (editorOpen true), and the oversampler alone
// (up and down, nothing in between). The ratios therefore compare like with like even on a busy machine.
// A plain copy of the buffer is timed as the floor.
//
// Counters, per stereo frame: ns (metering off), meter_ns (metering on), os_ns (oversampler alone),
// ratio (ns / os_ns), meter_add (meter_ns - ns), core_pct (share of one core at 48 kHz, metering off).
// The "mono" benchmarks time a mono track (mono in and out) against a stereo one: ns is mono, stereo_ns stereo.
// The "oversampler" benchmarks time the processor's own oversampler against JUCE's, which gives the same
// samples, interleaved in the same way: ns is ours, juce_ns JUCE's.

#include "dsp/ParameterIds.h"
#include "dsp/PolyphaseOversampler.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double sampleRate = 48000.0;
const th::Parameters definitions;
const int blockSizes[] = { 64, 512 };

juce::AudioBuffer<float> testSignal (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (42);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (
                ch, n, 0.6f * std::sin (0.05f * (float) n + (float) ch) + 0.1f * (random.nextFloat() - 0.5f));
    return buffer;
}

std::unique_ptr<ThisPluginAudioProcessor> makeProcessor (int curve, int factor, int blockSize, bool metering,
                                                         bool mono = false)
{
    auto processor = std::make_unique<ThisPluginAudioProcessor>();
    if (mono)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        processor->setBusesLayout (layout);
    }
    const auto set = [&] (const char* id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    set (th::ids::type, (float) curve);
    set (th::ids::gain, 6.0f);
    set (th::ids::boost, 1.0f);
    set (th::ids::offset, 0.1f);
    set (th::ids::oversampling, (float) factor);
    processor->prepareToPlay (sampleRate, blockSize);
    processor->editorOpen = metering;

    // Let every ramp arrive so the timed blocks run the steady-state path.
    auto buffer = testSignal (blockSize);
    buffer.setSize (mono ? 1 : 2, blockSize, true);
    juce::MidiBuffer midi;
    for (int done = 0; done < (int) sampleRate; done += blockSize)
        processor->processBlock (buffer, midi);
    return processor;
}

double seconds (Clock::duration d)
{
    return std::chrono::duration<double> (d).count();
}

void chain (benchmark::State& state, int curve, int factor, int blockSize)
{
    auto plain = makeProcessor (curve, factor, blockSize, false);
    auto metered = makeProcessor (curve, factor, blockSize, true);
    PolyphaseOversampler oversampler (std::max (1, factor));
    oversampler.initProcessing ((size_t) blockSize);

    const auto source = testSignal (blockSize);
    auto buffer = source;
    juce::MidiBuffer midi;
    const int batch = std::max (1, 2048 / blockSize);
    double meteredTime = 0.0, oversamplerTime = 0.0;

    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
        {
            buffer.makeCopyOf (source, true);
            plain->processBlock (buffer, midi);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
        {
            buffer.makeCopyOf (source, true);
            metered->processBlock (buffer, midi);
        }
        const auto t2 = Clock::now();
        if (factor > 0)
            for (int i = 0; i < batch; ++i)
            {
                buffer.makeCopyOf (source, true);
                juce::dsp::AudioBlock<float> block (buffer);
                benchmark::DoNotOptimize (oversampler.processSamplesUp (block).getChannelPointer (0));
                oversampler.processSamplesDown (block);
            }
        const auto t3 = Clock::now();

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        state.SetIterationTime (seconds (t1 - t0));
        meteredTime += seconds (t2 - t1);
        oversamplerTime += seconds (t3 - t2);
    }

    const double frames = (double) state.iterations() * batch * blockSize;
    state.counters["frames_per_iteration"] = batch * blockSize;
    state.counters["meter_ns"] = meteredTime / frames * 1e9;
    state.counters["os_ns"] = factor > 0 ? oversamplerTime / frames * 1e9 : 0.0;
}

// A mono track (mono in and out) against a stereo one, batch by batch, metering off: ns is the mono track's time
// per frame, stereo_ns the stereo track's.
void monoChain (benchmark::State& state, int curve, int factor, int blockSize)
{
    auto mono = makeProcessor (curve, factor, blockSize, false, true);
    auto stereo = makeProcessor (curve, factor, blockSize, false);
    const auto source = testSignal (blockSize);
    auto buffer = source;
    juce::AudioBuffer<float> monoSource (1, blockSize);
    monoSource.copyFrom (0, 0, source, 0, 0, blockSize);
    auto monoBuffer = monoSource;
    juce::MidiBuffer midi;
    const int batch = std::max (1, 2048 / blockSize);
    double stereoTime = 0.0;

    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
        {
            monoBuffer.makeCopyOf (monoSource, true);
            mono->processBlock (monoBuffer, midi);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
        {
            buffer.makeCopyOf (source, true);
            stereo->processBlock (buffer, midi);
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize (monoBuffer.getReadPointer (0));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        state.SetIterationTime (seconds (t1 - t0));
        stereoTime += seconds (t2 - t1);
    }

    const double frames = (double) state.iterations() * batch * blockSize;
    state.counters["frames_per_iteration"] = batch * blockSize;
    state.counters["stereo_ns"] = stereoTime / frames * 1e9;
}

// Our oversampler against JUCE's, alone (up and down, nothing in between), batch by batch in one run.
void oversamplers (benchmark::State& state, int factor, int blockSize)
{
    PolyphaseOversampler ours (factor);
    juce::dsp::Oversampling<float> reference (
        2, (size_t) factor, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    ours.initProcessing ((size_t) blockSize);
    reference.initProcessing ((size_t) blockSize);

    const auto source = testSignal (blockSize);
    auto buffer = source;
    const int batch = std::max (1, 2048 / blockSize);
    double referenceTime = 0.0;
    const auto run = [&] (auto& oversampler)
    {
        for (int i = 0; i < batch; ++i)
        {
            buffer.makeCopyOf (source, true);
            juce::dsp::AudioBlock<float> block (buffer);
            benchmark::DoNotOptimize (oversampler.processSamplesUp (block).getChannelPointer (0));
            oversampler.processSamplesDown (block);
        }
    };

    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        run (ours);
        const auto t1 = Clock::now();
        run (reference);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        state.SetIterationTime (seconds (t1 - t0));
        referenceTime += seconds (t2 - t1);
    }

    const double frames = (double) state.iterations() * batch * blockSize;
    state.counters["frames_per_iteration"] = batch * blockSize;
    state.counters["juce_ns"] = referenceTime / frames * 1e9;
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
    state.counters["frames_per_iteration"] = blockSize;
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
            const auto counter = [&] (const char* name)
            { return run.counters.count (name) != 0 ? (double) run.counters.at (name) : 0.0; };
            const double frames = std::max (1.0, counter ("frames_per_iteration"));
            rows[run.run_name.function_name] = { run.GetAdjustedRealTime() / frames, counter ("meter_ns"),
                                                 counter ("os_ns"), counter ("juce_ns"),
                                                 counter ("stereo_ns") };
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%-26s %9s %9s %9s %9s %9s %8s\n", "ns per stereo frame", "chain", "core %",
                     "meters on", "+meters", "os only", "ratio");
        for (const auto& [name, r] : rows)
        {
            if (r.juceNs > 0 || r.stereoNs > 0)
                continue;
            std::printf ("%-26s %9.2f %9.3f", name.c_str(), r.ns, r.ns * sampleRate / 1e9 * 100.0);
            if (r.meterNs > 0)
                std::printf (" %9.2f %9.2f", r.meterNs, r.meterNs - r.ns);
            if (r.osNs > 0)
                std::printf (" %9.2f %8.2f", r.osNs, r.ns / r.osNs);
            std::printf ("\n");
        }

        std::printf ("\n%-26s %9s %9s %9s\n", "ns per stereo frame", "ours", "JUCE's", "ratio");
        for (const auto& [name, r] : rows)
            if (r.juceNs > 0)
                std::printf ("%-26s %9.2f %9.2f %9.3f\n", name.c_str(), r.ns, r.juceNs, r.ns / r.juceNs);

        std::printf ("\n%-26s %9s %9s %9s\n", "ns per frame", "mono", "stereo", "ratio");
        for (const auto& [name, r] : rows)
            if (r.stereoNs > 0)
                std::printf ("%-26s %9.2f %9.2f %9.3f\n", name.c_str(), r.ns, r.stereoNs, r.ns / r.stereoNs);
    }

private:
    struct Row
    {
        double ns, meterNs, osNs, juceNs, stereoNs;
    };
    std::map<std::string, Row> rows;
};

void registerAll()
{
    for (const int block : blockSizes)
    {
        const auto suffix = "/" + std::to_string (block);
        benchmark::RegisterBenchmark (("copy" + suffix).c_str(), plainCopy, block)->UseRealTime();
        for (int factor = 1; factor < definitions.oversampling.choices.size(); ++factor)
        {
            const auto name =
                "oversampler/" + definitions.oversampling.choices[factor] + juce::String (suffix);
            benchmark::RegisterBenchmark (name.toRawUTF8(), oversamplers, factor, block)->UseManualTime();
        }

        // Named after the choices without spaces: "chain/HardClip/x4/512".
        for (int curve = 0; curve < definitions.type.choices.size(); ++curve)
            for (int factor = 0; factor < definitions.oversampling.choices.size(); ++factor)
            {
                const auto name = "chain/" + definitions.type.choices[curve].removeCharacters (" ") + "/"
                                  + definitions.oversampling.choices[factor] + juce::String (suffix);
                benchmark::RegisterBenchmark (name.toRawUTF8(), chain, curve, factor, block)->UseManualTime();
            }
    }

    // A mono track, at the cheapest and the dearest curve, without oversampling and at x4 and x16.
    for (const int curve : { 0, 1 })
        for (const int factor : { 0, 2, 4 })
        {
            const auto name = "mono/" + definitions.type.choices[curve].removeCharacters (" ") + "/"
                              + definitions.oversampling.choices[factor] + "/512";
            benchmark::RegisterBenchmark (name.toRawUTF8(), monoChain, curve, factor, 512)->UseManualTime();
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
