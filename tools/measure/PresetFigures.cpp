/*
 * Measures every factory preset by rendering test signals through a fresh processor, and formats
 * two Markdown tables: the settings, then the measured figures. measurePresets renders all presets
 * on the built-in signal and on a sweep up front, because the nearest-preset column compares every
 * pair, while harmonicsOf renders its own sine per preset. Every render runs at 48 kHz in
 * 512-sample blocks with the reported latency cut off, so outputs line up sample for sample with
 * each other and with the input.
 */
#include "measure/PresetFigures.h"

#include "common/DefaultSignal.h"
#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "measure/Spectrum.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace vexa
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Both channels of `input` through a fresh processor set to the preset, aligned with the input (the reported
    latency taken off). */
juce::AudioBuffer<float> renderPreset (const FactoryPreset& preset, const juce::AudioBuffer<float>& input)
{
    // Settings are applied before prepareToPlay. A setting whose text normalisedValueFor does not
    // accept is left at its default, and its error is dropped.
    ThisPluginAudioProcessor processor;
    for (const auto& [id, text] : preset.settings)
    {
        juce::String error;
        if (const auto value = normalisedValueFor (id, text, error))
            processor.apvts.getParameter (id)->setValueNotifyingHost (*value);
    }
    processor.prepareToPlay (sampleRate, blockSize);

    const int length = input.getNumSamples();
    juce::AudioBuffer<float> output (2, length);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // latency starts at -1 for "not yet read"; it is taken once, after the first block, and later
    // changes are not followed.
    int latency = -1, written = 0;
    // The loop runs until length samples are kept, so it processes at least length + latency
    // samples. Blocks past the input's end stay cleared, i.e. silent, and carry out the delayed
    // tail; with latency 70, the first block keeps 442 samples.
    for (int start = 0; written < length; start += blockSize)
    {
        block.clear();
        const int available = juce::jlimit (0, blockSize, length - start);
        for (int ch = 0; ch < 2 && available > 0; ++ch)
            block.copyFrom (ch, 0, input, ch, start, available);
        processor.processBlock (block, midi);
        if (latency < 0)
            latency = processor.currentLatency();
        for (int n = 0; n < blockSize && written < length; ++n)
            if (start + n >= latency)
            {
                for (int ch = 0; ch < 2; ++ch)
                    output.setSample (ch, written, block.getSample (ch, n));
                ++written;
            }
    }
    return output;
}

double rms (const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int n = 0; n < audio.getNumSamples(); ++n)
            sum += (double) audio.getSample (ch, n) * audio.getSample (ch, n);
    return std::sqrt (sum / (audio.getNumChannels() * (double) audio.getNumSamples()));
}

double decibels (double ratio)
{
    // Silence is floored at 1e-30, i.e. -600 dB rather than -inf, which fixed prints as < -120.
    return 20.0 * std::log10 (std::max (ratio, 1e-30));
}

// Level-matched difference of two renders of the same input: the power of the difference of the two signals,
// each scaled to the same RMS, relative to that RMS (-inf dB for the same sound at any level; about +3 dB for
// unrelated sounds).
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Each signal is scaled to RMS 1. Only channels 0 and 1 are read, over a's length, so b must
    // be as long. The same shape at any level gives a sum floored at 1e-30, i.e. -300 dB. Two
    // unrelated unit-RMS signals differ by a mean square near 2, i.e. +3.01 dB; an inverted copy
    // gives 4, i.e. +6.02 dB.
    const double ga = 1.0 / std::max (rms (a), 1e-12), gb = 1.0 / std::max (rms (b), 1e-12);
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
        {
            const double d = ga * a.getSample (ch, n) - gb * b.getSample (ch, n);
            sum += d * d;
        }
    return 10.0 * std::log10 (std::max (sum / (2.0 * a.getNumSamples()), 1e-30));
}

// An exponential sine sweep from 20 Hz to 20 kHz at -1 dBFS, four seconds, on both channels: every preset's
// curve at full scale, across the band.
juce::AudioBuffer<float> sweep()
{
    const int length = (int) (4.0 * sampleRate);
    const double f0 = 20.0, f1 = 20000.0, seconds = 4.0, k = std::log (f1 / f0);
    juce::AudioBuffer<float> audio (2, length);
    for (int n = 0; n < length; ++n)
    {
        const double t = n / sampleRate;
        // The instantaneous frequency is f0·exp (t·k / seconds): 20 Hz at t = 0 and 20 kHz at t =
        // 4 s, with k = ln 1000 ≈ 6.91. The amplitude 0.891 is -1.0 dBFS.
        const double phase = 6.283185307179586 * f0 * seconds / k * (std::exp (t / seconds * k) - 1.0);
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, n, (float) (0.891 * std::sin (phase)));
    }
    return audio;
}

struct Harmonics
{
    double thdDb, secondDbc, thirdDbc;
};

// A 100 Hz sine at -6 dBFS; one second after half a second of settling, Blackman-Harris windowed.
Harmonics harmonicsOf (const FactoryPreset& preset)
{
    constexpr int fundamental = 100, settle = (int) sampleRate / 2;
    juce::AudioBuffer<float> sine (2, settle + (int) sampleRate);
    for (int n = 0; n < sine.getNumSamples(); ++n)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, n,
                            (float) (0.5 * std::sin (6.283185307179586 * fundamental * n / sampleRate)));
    const auto out = renderPreset (preset, sine);

    // 48000 points at 48 kHz make each bin 1 Hz wide, so a frequency in Hz is its own bin index;
    // only the left channel is analysed.
    const auto window = blackmanHarris ((size_t) sampleRate);
    std::vector<double> x ((size_t) sampleRate);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = out.getSample (0, settle + (int) i) * window[i];
    const auto spectrum = fourierTransform (x);
    const auto power = [&] (int frequency)
    {
        double p = 0.0;
        // Nine bins around each frequency gather the window's main lobe, so a harmonic's leakage
        // counts with it.
        for (int bin = frequency - 4; bin <= frequency + 4; ++bin)
            p += std::norm (spectrum[(size_t) bin]);
        return p;
    };

    const double p1 = power (fundamental);
    double harmonics = 0.0;
    // This covers harmonics 2 to 200, all up to 20 kHz. THD, second and third are power ratios to
    // the fundamental, in dB.
    for (int k = 2; k * fundamental <= 20000; ++k)
        harmonics += power (k * fundamental);
    return { 10.0 * std::log10 (std::max (harmonics / p1, 1e-30)),
             10.0 * std::log10 (std::max (power (2 * fundamental) / p1, 1e-30)),
             10.0 * std::log10 (std::max (power (3 * fundamental) / p1, 1e-30)) };
}

std::string fixed (double v, int decimals)
{
    // Infinities print as words and values under -120 as a bound; the rest get the given decimals,
    // e.g. fixed (-3.456, 1) gives -3.5.
    if (! std::isfinite (v))
        return v < 0 ? "-inf" : "inf";
    if (v < -120.0)
        return "< -120"; // below what a 1 s transform of float audio resolves
    std::ostringstream s;
    s.setf (std::ios::fixed);
    s.precision (decimals);
    s << v;
    return s.str();
}
} // namespace

std::string measurePresets()
{
    const auto& presets = factoryPresets();
    const auto input = makeDefaultSignal (sampleRate);
    const double inputRms = rms (input);

    const auto sweepInput = sweep();
    std::vector<juce::AudioBuffer<float>> outputs, sweeps;
    for (const auto& preset : presets)
    {
        outputs.push_back (renderPreset (preset, input));
        sweeps.push_back (renderPreset (preset, sweepInput));
    }

    std::ostringstream out;
    out << "Factory presets: what each is for and its settings (every other parameter at its default), as "
           "vexa-render --set takes them.\n\n";
    out << "| preset | for | settings |\n";
    out << "|---|---|---|\n";
    for (const auto& preset : presets)
    {
        juce::StringArray settings;
        for (const auto& [id, text] : preset.settings)
            settings.add ("`" + id + "=" + text + "`");
        out << "| " << preset.name << " | " << preset.description << " | " << settings.joinIntoString (" ")
            << " |\n";
    }
    out << "\n";

    // getMagnitude (start, count) is the largest absolute sample across both channels.
    out << "Measured on the built-in signal (vexa-render's, 4 s at 48 kHz, peak "
        << fixed (decibels (input.getMagnitude (0, input.getNumSamples())), 1)
        << " dBFS): sample peak of the output and change of RMS level (dB); harmonics of a 100 Hz sine at -6 "
           "dBFS (total, second and third, dBc); the nearest other preset and how far it lies: the larger of "
           "the level-matched differences on the built-in signal and on a sine sweep from 20 Hz to 20 kHz at "
           "-1 dBFS (dB; -inf would be the same sound at another level, +3 dB unrelated sounds).\n\n";
    out << "| preset | peak | level | THD | 2nd | 3rd | nearest preset | distance |\n";
    out << "|---|---|---|---|---|---|---|---|\n";

    for (size_t i = 0; i < presets.size(); ++i)
    {
        // The distance is the larger of the two differences, so a preset counts as near only when
        // close on both signals, and on a tie the lower index stays. With a single preset no j
        // qualifies, and the row names the preset itself with distance inf.
        double nearest = std::numeric_limits<double>::infinity();
        size_t nearestIndex = i;
        for (size_t j = 0; j < presets.size(); ++j)
            if (j != i)
            {
                const double d =
                    std::max (differenceDb (outputs[i], outputs[j]), differenceDb (sweeps[i], sweeps[j]));
                if (d < nearest)
                {
                    nearest = d;
                    nearestIndex = j;
                }
            }

        const auto h = harmonicsOf (presets[i]);
        const auto& o = outputs[i];
        // level is the output RMS over the input RMS on the built-in signal, in dB.
        out << "| " << presets[i].name << " | " << fixed (decibels (o.getMagnitude (0, o.getNumSamples())), 1)
            << " | " << fixed (decibels (rms (o) / inputRms), 1) << " | " << fixed (h.thdDb, 1) << " | "
            << fixed (h.secondDbc, 1) << " | " << fixed (h.thirdDbc, 1) << " | " << presets[nearestIndex].name
            << " | " << fixed (nearest, 1) << " |\n";
    }
    return out.str();
}

} // namespace vexa
