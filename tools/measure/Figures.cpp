/*
 * Builds the three measurement figures and writes them as PNG files. Each private function returns
 * panels of series and renders audio through the chain helpers where it needs to. writePlots
 * computes every figure first, then draws and writes each one in turn, stopping at the first write
 * that fails.
 */
#include "measure/Figures.h"

#include "dsp/ShaperCurves.h"
#include "measure/ChainRender.h"
#include "measure/Plot.h"
#include "measure/Spectrum.h"

#include <algorithm>
#include <cmath>

namespace vexa::measure
{

namespace
{
// Colours that stay apart on white and for most colour-blind readers.
const juce::Colour seriesColours[] = { juce::Colour (0xFF1F77B4), juce::Colour (0xFFFF7F0E),
                                       juce::Colour (0xFF2CA02C), juce::Colour (0xFFD62728),
                                       juce::Colour (0xFF9467BD) };

// The four curves at a few drives, as the scope draws them: output against input sample value.
std::vector<vexa::PlotPanel> transferCurves()
{
    std::vector<vexa::PlotPanel> panels;
    // There is one panel per curve caption. The same index also picks the curve, so the captions
    // and th::curveForType share one order.
    for (int type = 0; type < curveNames().size(); ++type)
    {
        vexa::PlotPanel panel;
        panel.title = curveNames()[type];
        panel.xLabel = "input (sample value)";
        panel.yLabel = "output (sample value)";
        panel.x = { -1.0, 1.0 };
        panel.y = { -1.15, 1.15 };
        panel.xTicks = panel.yTicks = { -1.0, -0.5, 0.0, 0.5, 1.0 };
        const auto curve = th::curveForType (type);
        // colour restarts in each panel, so the four drives take the first four colours in every
        // panel.
        int colour = 0;
        for (const double drive : { 0.0, 6.0, 12.0, 24.0 })
        {
            vexa::PlotSeries series { "drive " + juce::String ((int) drive) + " dB",
                                      seriesColours[colour++],
                                      {} };
            // Drive in dB becomes a linear factor: 6 dB gives about 1.995 and 24 dB about 15.85.
            const double gain = std::pow (10.0, drive / 20.0);
            // This gives 801 points from -1 to 1 in steps of 1/400. The input is scaled by the
            // drive before the curve, while x stays unscaled on the axis.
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
    // One full-scale 997 Hz tone is shared by all three factors.
    const auto tone = sine (997.0, 1.0, 1.5);
    int colour = 0;
    for (const int factor : { 0, 2, 4 })
    {
        Settings s;
        s.gain = 8.0f;
        s.boost = 2;
        s.oversampling = factor;
        // 1.5 s of tone at the default 48 kHz gives 72000 samples. The window skips the first
        // 24000 (0.5 s) and takes the next 48000, one second, so each bin is 1 Hz wide and bin 997
        // holds the fundamental.
        const auto y = render (s, tone);
        const auto window = vexa::blackmanHarris (48000);
        std::vector<double> x (48000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = y[24000 + i] * window[i];
        const auto spectrum = vexa::fourierTransform (x);
        // This is the power of the fundamental, against which every drawn level is given.
        const double reference = std::norm (spectrum[997]);

        vexa::PlotPanel panel;
        panel.title = "Hard Clip, oversampling " + factorNames()[factor];
        panel.xLabel = "frequency (Hz)";
        panel.yLabel = "level (dB re fundamental)";
        panel.x = { 0.0, 24000.0 };
        panel.y = { -150.0, 10.0 };
        panel.xTicks = { 0.0, 4000.0, 8000.0, 12000.0, 16000.0, 20000.0, 24000.0 };
        panel.yTicks = { -140.0, -120.0, -100.0, -80.0, -60.0, -40.0, -20.0, 0.0 };
        vexa::PlotSeries series { "997 Hz at 0 dBFS, drive 24 dB, " + factorNames()[factor],
                                  seriesColours[colour++],
                                  {} };
        // The loudest bin of every 8 Hz, so that no partial falls between the drawn points.
        for (int bin = 0; bin < 24000; bin += 8)
        {
            double loudest = 0.0;
            for (int k = bin; k < bin + 8; ++k)
                loudest = std::max (loudest, std::norm (spectrum[(size_t) k]));
            // Each point sits at the middle of its 8-bin span, and the spans cover bins 0 to
            // 23999, up to 24000 Hz.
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
    // Five rates, one for each colour in seriesColours.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        vexa::PlotSeries series { fixed (rate / 1000.0, 1) + " kHz", seriesColours[colour++], {} };
        for (const double frequency : { 5.0, 6.3, 8.0, 10.0, 12.5, 16.0, 20.0, 25.0, 31.5, 40.0, 50.0, 63.0,
                                        80.0, 100.0, 125.0, 160.0, 200.0 })
        {
            const auto x = sine (frequency, 0.1, 2.0, rate);
            // This is one second of samples at each rate. The 2 s sine's first second is skipped
            // so the response has settled, and both RMS values cover only the second half.
            const auto settled = (size_t) rate;
            const auto passed = renderWithLatency (Settings(), x, rate).output;
            const std::vector<double> in (x.begin(), x.end());
            // The level in dB comes from the RMS ratio: an output RMS half the input's gives about
            // -6.02 dB.
            series.points.push_back (
                { frequency, 20.0 * std::log10 (rmsOf (passed, settled) / rmsOf (in, settled)) });
        }
        panel.series.push_back (std::move (series));
    }
    return { panel };
}

} // namespace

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
    // All three figures are rendered while this array is built, before any file is written.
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
    // A failed write ends the loop, and files written before it stay in the folder.
    for (const auto& plot : plots)
        if (! vexa::writePng (vexa::drawPlot (plot.title, plot.panels, plot.layout),
                              folder.getChildFile (plot.file)))
        {
            error = "cannot write " + folder.getChildFile (plot.file).getFullPathName();
            return false;
        }
    return true;
}

} // namespace vexa::measure
