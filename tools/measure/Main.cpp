// vexa-measure: the plug-in's sound quality in numbers. Runs test signals through the processor and prints
// aliasing, latency, mix and DC figures as a Markdown table; --readme FILE replaces the table in a README.

#include "common/CommandLine.h"
#include "dsp/ParameterIds.h"
#include "dsp/ShaperCurves.h"
#include "measure/Plot.h"
#include "measure/PresetFigures.h"
#include "measure/Spectrum.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace
{
constexpr double defaultSampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double twoPi = 6.283185307179586476925286766559;
// Captions of the curves and factors, as the plug-in shows them.
const th::Parameters definitions;
const juce::StringArray& curveNames = definitions.type.choices;
const juce::StringArray& factorNames = definitions.oversampling.choices;

struct Settings
{
    int type = 0, boost = 0, oversampling = 0;
    float gain = 0.0f, offset = 0.0f, mix = 100.0f, autoGain = 0.0f;
};

struct Rendered
{
    std::vector<double> output; // the left channel
    int reportedLatency = 0;    // what the processor tells its host, in samples
};

/** Runs `input` (one channel, fed to both) through a fresh processor with the settings. */
Rendered renderWithLatency (const Settings& s, const std::vector<float>& input,
                            double sampleRate = defaultSampleRate)
{
    ThisPluginAudioProcessor processor;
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
    rendered.reportedLatency = processor.getLatencySamples();
    return rendered;
}

std::vector<double> render (const Settings& s, const std::vector<float>& input)
{
    return renderWithLatency (s, input).output;
}

std::vector<float> sine (double frequency, double amplitude, double seconds,
                         double sampleRate = defaultSampleRate)
{
    std::vector<float> x ((size_t) (seconds * sampleRate));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = (float) (amplitude * std::sin (twoPi * frequency * (double) n / sampleRate));
    return x;
}

double db (double powerRatio)
{
    return 10.0 * std::log10 (std::max (powerRatio, 1e-30));
}

/** Power of everything but the harmonics of `fundamental` (whole Hz) from 0 to 20 kHz, in dB relative to the
    fundamental, from a one-second Blackman-Harris windowed transform. */
double nonHarmonicDbc (const std::vector<double>& oneSecond, int fundamental)
{
    const auto window = vexa::blackmanHarris (oneSecond.size());
    std::vector<double> x (oneSecond.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = oneSecond[i] * window[i];
    const auto spectrum = vexa::fourierTransform (x);

    constexpr int lobe = 4; // the window's main lobe, in bins (1 Hz each)
    const auto nearHarmonic = [&] (int bin)
    {
        const int k = (bin + fundamental / 2) / fundamental;
        return std::abs (bin - k * fundamental) <= lobe;
    };

    double fundamentalPower = 0.0, rest = 0.0;
    for (int bin = 0; bin <= 20000; ++bin)
    {
        const double p = std::norm (spectrum[(size_t) bin]);
        if (std::abs (bin - fundamental) <= lobe)
            fundamentalPower += p;
        else if (! nearHarmonic (bin))
            rest += p;
    }
    return db (rest / fundamentalPower);
}

/** Phase in radians of a sine of `frequency` in the signal, over whole cycles from `start`. */
double phaseOf (const std::vector<double>& y, double frequency, size_t start, size_t length)
{
    constexpr double sampleRate = defaultSampleRate;
    double re = 0.0, im = 0.0;
    for (size_t n = start; n < start + length; ++n)
    {
        const double w = twoPi * frequency * (double) n / sampleRate;
        re += y[n] * std::cos (w);
        im += y[n] * std::sin (w);
    }
    return std::atan2 (re, im);
}

double rmsOf (const std::vector<double>& y, size_t start)
{
    double sum = 0.0;
    for (size_t n = start; n < y.size(); ++n)
        sum += y[n] * y[n];
    return std::sqrt (sum / (double) (y.size() - start));
}

std::string fixed (double v, int decimals)
{
    std::ostringstream s;
    s.setf (std::ios::fixed);
    s.precision (decimals);
    s << v;
    return s.str();
}

std::string measureAll()
{
    std::ostringstream out;

    out << "Aliasing: non-harmonic power 0-20 kHz relative to the fundamental (dBc); 997 Hz sine at 0 dBFS, "
           "48 kHz, gain 8 dB x3 (+24 dB drive), 1 s Blackman-Harris FFT after 0.5 s of settling.\n\n";
    out << "| curve | Off | x2 | x4 | x8 | x16 |\n|---|---|---|---|---|---|\n";
    const auto tone = sine (997.0, 1.0, 1.5);
    for (int type = 0; type < curveNames.size(); ++type)
    {
        out << "| " << curveNames[type];
        for (int factor = 0; factor < factorNames.size(); ++factor)
        {
            Settings s;
            s.type = type;
            s.gain = 8.0f;
            s.boost = 2;
            s.oversampling = factor;
            const auto y = render (s, tone);
            const std::vector<double> settled (y.begin() + 24000, y.begin() + 72000);
            out << " | " << fixed (nonHarmonicDbc (settled, 997), 1);
        }
        out << " |\n";
    }

    out << "\nLatency: delay of a 200 Hz tone through the chain, relative to the chain without oversampling "
           "(which "
           "has the same DC blocker), against the reported latency (samples at 48 kHz).\n\n";
    out << "| oversampling | measured | reported |\n|---|---|---|\n";
    const auto low = sine (200.0, 0.1, 1.0);
    Settings off;
    const auto reference = render (off, low);
    const double phaseOff = phaseOf (reference, 200.0, 24000, 24000);
    for (int factor = 1; factor < factorNames.size(); ++factor)
    {
        Settings s;
        s.oversampling = factor;
        const auto rendered = renderWithLatency (s, low);
        double dphi = phaseOff - phaseOf (rendered.output, 200.0, 24000, 24000);
        dphi = std::remainder (dphi, twoPi);
        const double delay = dphi / (twoPi * 200.0 / defaultSampleRate);
        out << "| " << factorNames[factor] << " | " << fixed (delay, 2) << " | " << rendered.reportedLatency
            << " |\n";
    }

    out << "\nMix: level at mix 50 % relative to mix 100 % in the linear region (Hard Clip, gain 0 dB, "
           "-20 dBFS sines), largest deviation over 20 Hz to 20 kHz (dB).\n\n";
    out << "| oversampling | largest deviation |\n|---|---|\n";
    const double frequencies[] = { 20, 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 12000, 16000, 20000 };
    for (int factor = 0; factor < factorNames.size(); ++factor)
    {
        double worst = 0.0;
        for (const double f : frequencies)
        {
            const auto x = sine (f, 0.1, 1.0);
            Settings full, half;
            full.oversampling = half.oversampling = factor;
            half.mix = 50.0f;
            const double ratio = rmsOf (render (half, x), 24000) / rmsOf (render (full, x), 24000);
            worst = std::max (worst, std::abs (20.0 * std::log10 (ratio)));
        }
        out << "| " << factorNames[factor] << " | " << fixed (worst, 4) << " |\n";
    }

    out << "\nDC: mean of the output from 1 s to 2 s with offset +1 (Hard Clip, gain 0 dB, 997 Hz at -6 "
           "dBFS: "
           "asymmetric clipping).\n\n";
    Settings dc;
    dc.offset = 1.0f;
    const auto y = render (dc, sine (997.0, 0.5, 2.0));
    double mean = 0.0;
    for (size_t n = 48000; n < 96000; ++n)
        mean += y[n];
    mean /= 48000.0;
    out << "| DC at the output |\n|---|\n| "
        << fixed (20.0 * std::log10 (std::max (std::abs (mean), 1e-30)), 1) << " dBFS |\n";

    out << "\nLow frequencies: level out / level in of -20 dBFS sines after 1 s of settling, over the next "
           "second (Hard Clip, gain 0 dB: linear; the DC blocker is all that acts), per sample rate "
           "(dB).\n\n";
    out << "| rate | 20 Hz | 40 Hz |\n|---|---|---|\n";
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        out << "| " << fixed (rate / 1000.0, 1) << " kHz";
        for (const double frequency : { 20.0, 40.0 })
        {
            const auto x = sine (frequency, 0.1, 2.0, rate);
            const auto settled = (size_t) rate;
            const auto passed = renderWithLatency (Settings(), x, rate).output;
            const std::vector<double> in (x.begin(), x.end());
            out << " | " << fixed (20.0 * std::log10 (rmsOf (passed, settled) / rmsOf (in, settled)), 2);
        }
        out << " |\n";
    }
    return out.str();
}

// Colours that stay apart on white and for most colour-blind readers.
const juce::Colour seriesColours[] = { juce::Colour (0xFF1F77B4), juce::Colour (0xFFFF7F0E),
                                       juce::Colour (0xFF2CA02C), juce::Colour (0xFFD62728),
                                       juce::Colour (0xFF9467BD) };

// The four curves at a few drives, as the scope draws them: output against input sample value.
std::vector<vexa::PlotPanel> transferCurves()
{
    std::vector<vexa::PlotPanel> panels;
    for (int type = 0; type < curveNames.size(); ++type)
    {
        vexa::PlotPanel panel;
        panel.title = curveNames[type];
        panel.xLabel = "input (sample value)";
        panel.yLabel = "output (sample value)";
        panel.x = { -1.0, 1.0 };
        panel.y = { -1.15, 1.15 };
        panel.xTicks = panel.yTicks = { -1.0, -0.5, 0.0, 0.5, 1.0 };
        const auto curve = th::curveForType (type);
        int colour = 0;
        for (const double drive : { 0.0, 6.0, 12.0, 24.0 })
        {
            vexa::PlotSeries series { "drive " + juce::String ((int) drive) + " dB",
                                      seriesColours[colour++],
                                      {} };
            const double gain = std::pow (10.0, drive / 20.0);
            for (int i = 0; i <= 800; ++i)
            {
                const double x = -1.0 + i / 400.0;
                series.points.push_back ({ x, (double) curve ((float) (x * gain)) });
            }
            panel.series.push_back (std::move (series));
        }
        panels.push_back (std::move (panel));
    }
    return panels;
}

// The output spectrum of the aliasing measurement for Hard Clip at three factors: the harmonics of 997 Hz, and
// wherever else power lies, their aliases.
std::vector<vexa::PlotPanel> aliasingSpectra()
{
    std::vector<vexa::PlotPanel> panels;
    const auto tone = sine (997.0, 1.0, 1.5);
    int colour = 0;
    for (const int factor : { 0, 2, 4 })
    {
        Settings s;
        s.gain = 8.0f;
        s.boost = 2;
        s.oversampling = factor;
        const auto y = render (s, tone);
        const auto window = vexa::blackmanHarris (48000);
        std::vector<double> x (48000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = y[24000 + i] * window[i];
        const auto spectrum = vexa::fourierTransform (x);
        const double reference = std::norm (spectrum[997]);

        vexa::PlotPanel panel;
        panel.title = "Hard Clip, oversampling " + factorNames[factor];
        panel.xLabel = "frequency (Hz)";
        panel.yLabel = "level (dB re fundamental)";
        panel.x = { 0.0, 24000.0 };
        panel.y = { -150.0, 10.0 };
        panel.xTicks = { 0.0, 4000.0, 8000.0, 12000.0, 16000.0, 20000.0, 24000.0 };
        panel.yTicks = { -140.0, -120.0, -100.0, -80.0, -60.0, -40.0, -20.0, 0.0 };
        vexa::PlotSeries series { "997 Hz at 0 dBFS, drive 24 dB, " + factorNames[factor],
                                  seriesColours[colour++],
                                  {} };
        // The loudest bin of every 8 Hz, so that no partial falls between the drawn points.
        for (int bin = 0; bin < 24000; bin += 8)
        {
            double loudest = 0.0;
            for (int k = bin; k < bin + 8; ++k)
                loudest = std::max (loudest, std::norm (spectrum[(size_t) k]));
            const int peak = bin + 4;
            series.points.push_back ({ (double) peak, db (loudest / reference) });
        }
        panel.series.push_back (std::move (series));
        panels.push_back (std::move (panel));
    }
    return panels;
}

// The response below 200 Hz at each sample rate: the DC blocker alone acts (Hard Clip, gain 0 dB).
std::vector<vexa::PlotPanel> lowFrequencyResponse()
{
    vexa::PlotPanel panel;
    panel.title = "Low frequencies: level out / level in, -20 dBFS sines";
    panel.xLabel = "frequency (Hz)";
    panel.yLabel = "level (dB)";
    panel.x = { 5.0, 200.0 };
    panel.logX = true;
    panel.y = { -10.0, 1.0 };
    panel.xTicks = { 5.0, 10.0, 20.0, 50.0, 100.0, 200.0 };
    panel.yTicks = { -10.0, -8.0, -6.0, -4.0, -2.0, 0.0 };
    int colour = 0;
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        vexa::PlotSeries series { fixed (rate / 1000.0, 1) + " kHz", seriesColours[colour++], {} };
        for (const double frequency : { 5.0, 6.3, 8.0, 10.0, 12.5, 16.0, 20.0, 25.0, 31.5, 40.0, 50.0, 63.0,
                                        80.0, 100.0, 125.0, 160.0, 200.0 })
        {
            const auto x = sine (frequency, 0.1, 2.0, rate);
            const auto settled = (size_t) rate;
            const auto passed = renderWithLatency (Settings(), x, rate).output;
            const std::vector<double> in (x.begin(), x.end());
            series.points.push_back (
                { frequency, 20.0 * std::log10 (rmsOf (passed, settled) / rmsOf (in, settled)) });
        }
        panel.series.push_back (std::move (series));
    }
    return { panel };
}

bool writePlots (const juce::File& folder, juce::String& error)
{
    if (! folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }
    struct Plot
    {
        const char* file;
        juce::String title;
        std::vector<vexa::PlotPanel> panels;
        vexa::PlotLayout layout;
    };
    const Plot plots[] = {
        { "transfer-curves.png",
          "The four transfer curves at four drives",
          transferCurves(),
          { 960, 760, 2, 2 } },
        { "aliasing-spectrum.png",
          "Output spectrum of the aliasing test (48 kHz)",
          aliasingSpectra(),
          { 960, 900, 1, 3 } },
        { "low-frequency-response.png",
          "The DC blocker's corner at every sample rate",
          lowFrequencyResponse(),
          { 960, 480, 1, 1 } },
    };
    for (const auto& plot : plots)
        if (! vexa::writePng (vexa::drawPlot (plot.title, plot.panels, plot.layout),
                              folder.getChildFile (plot.file)))
        {
            error = "cannot write " + folder.getChildFile (plot.file).getFullPathName();
            return false;
        }
    return true;
}

bool writeIntoReadme (const juce::File& readme, const std::string& table, const juce::String& marker)
{
    const auto text = readme.loadFileAsString();
    const juce::String begin = "<!-- " + marker + ":begin -->", end = "<!-- " + marker + ":end -->";
    const int from = text.indexOf (begin), to = text.indexOf (end);
    if (from < 0 || to < from)
        return false;
    // Written as read: JUCE's default would turn every line ending of the file into CRLF.
    return readme.replaceWithText (text.substring (0, from + begin.length()) + "\n" + juce::String (table)
                                       + text.substring (to),
                                   false, false, "\n");
}
} // namespace

int main (int argc, char* argv[])
{
    vexa::CommandLine commandLine (
        "vexa-measure", "[options]",
        "Prints aliasing, latency, mix and DC figures of the zyl Vexa chain as Markdown.",
        {
            { "--presets", "", "measure the factory presets instead (markers: presets:begin, presets:end)" },
            { "--plots", "FOLDER",
              "draw the transfer curves, the aliasing spectra and the low-frequency response\n"
              "as PNG files into FOLDER instead" },
            { "--readme", "FILE",
              "also write the tables into FILE, between <!-- quality:begin --> and\n<!-- quality:end -->" },
            { "-h|--help", "", "show this text" },
        },
        {},
        {
            { "vexa-measure > figures.md", "the sound-quality tables as Markdown" },
            { "vexa-measure --plots plots", "the curves and spectra as PNG files in the folder plots" },
        });
    if (! commandLine.parse (juce::ArgumentList (argc, argv)))
        return commandLine.fail (vexa::CommandLine::badArgument, commandLine.error());
    if (commandLine.has ("-h|--help"))
    {
        std::cout << commandLine.usage();
        return 0;
    }
    if (commandLine.has ("--version"))
    {
        std::cout << commandLine.version() << "\n";
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    if (commandLine.has ("--plots"))
    {
        const auto folder =
            juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.value ("--plots"));
        juce::String error;
        if (! writePlots (folder, error))
            return commandLine.fail (1, error);
        std::cout << "plots written to " << folder.getFullPathName() << std::endl;
        return 0;
    }

    const bool presets = commandLine.has ("--presets");
    const auto table = presets ? vexa::measurePresets() : measureAll();
    std::cout << table;

    if (commandLine.has ("--readme"))
    {
        const auto readme =
            juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.value ("--readme"));
        const juce::String marker = presets ? "presets" : "quality";
        if (! writeIntoReadme (readme, table, marker))
            return commandLine.fail (1, readme.getFullPathName() + " has no " + marker + " markers");
    }
    return 0;
}
