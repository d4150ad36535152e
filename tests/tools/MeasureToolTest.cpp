// What vexa-measure prints about the chain, held against regression bounds: each bound sits just beyond the
// figure the chain gives today, so a change that makes the sound worse fails here. A missing table or row fails
// too.

#include "common/FactoryPresets.h"
#include "measure/Plot.h"
#include "support/RunTool.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <complex>

namespace
{
juce::StringArray measure()
{
    return juce::StringArray::fromLines (test::runTool (VEXA_MEASURE_EXE, {}, 300000).output);
}

// The table rows under the paragraph that starts with `heading`, up to the next paragraph.
juce::StringArray table (const juce::StringArray& lines, const juce::String& heading)
{
    juce::StringArray rows;
    int i = 0;
    while (i < lines.size() && ! lines[i].startsWith (heading))
        ++i;
    for (++i; i < lines.size() && (lines[i].isEmpty() || lines[i].startsWith ("|")); ++i)
        if (lines[i].startsWith ("|") && ! lines[i].startsWith ("|---"))
            rows.add (lines[i]);
    return rows;
}

// The numbers of the row that starts with "| label |", or nothing.
std::vector<double> row (const juce::StringArray& rows, const juce::String& label)
{
    for (const auto& line : rows)
        if (line.startsWith ("| " + label + " |"))
        {
            std::vector<double> values;
            auto cells = juce::StringArray::fromTokens (line, "|", "");
            for (int i = 2; i < cells.size(); ++i)
                if (cells[i].trim().isNotEmpty())
                    values.push_back (cells[i].trim().getDoubleValue());
            return values;
        }
    return {};
}
} // namespace

TEST (MeasureTool, FiguresStayWithinTheirRegressionBounds)
{
    const auto lines = measure();

    const auto aliasing = table (lines, "Aliasing:");
    struct CurveBounds
    {
        const char* curve;
        std::vector<double> dbc; // Off, x2, x4, x8, x16
    };
    const CurveBounds aliasingBounds[] = {
        { "Hard Clip", { -28, -43, -55, -67, -79 } },
        { "Soft Clip", { -29, -45, -61, -88, -101 } },
        { "Sin Clip", { -31, -60, -78, -95, -105 } },
        { "Tanh", { -33, -74, -104, -104, -104 } },
    };
    for (const auto& bounds : aliasingBounds)
    {
        const auto values = row (aliasing, bounds.curve);
        ASSERT_EQ (values.size(), 5u) << bounds.curve << "\n" << lines.joinIntoString ("\n");
        for (size_t i = 0; i < 5; ++i)
            EXPECT_LE (values[i], bounds.dbc[i]) << bounds.curve << ", factor " << i;
    }

    // The measured delay of each factor rounds to the latency the processor reports to its host.
    const auto latency = table (lines, "Latency:");
    for (const auto* factor : { "x2", "x4", "x8", "x16" })
    {
        const auto values = row (latency, factor);
        ASSERT_EQ (values.size(), 2u) << factor << "\n" << lines.joinIntoString ("\n");
        EXPECT_GT (values[1], 0.0) << factor;
        EXPECT_NEAR (values[0], values[1], 0.5) << factor;
    }

    const auto mix = table (lines, "Mix:");
    for (const auto* factor : { "Off", "x2", "x4", "x8", "x16" })
    {
        const auto values = row (mix, factor);
        ASSERT_EQ (values.size(), 1u) << factor << "\n" << lines.joinIntoString ("\n");
        EXPECT_LE (std::abs (values[0]), 0.1) << factor;
    }

    const auto dc = table (lines, "DC:");
    ASSERT_EQ (dc.size(), 2) << lines.joinIntoString ("\n"); // the header and the figure
    ASSERT_TRUE (dc[1].contains ("dBFS")) << dc[1];
    EXPECT_LE (dc[1].fromFirstOccurrenceOf ("| ", false, false).getDoubleValue(), -80.0);

    // The DC blocker takes the same bass at every rate above 48 kHz as at 48 kHz.
    const auto low = table (lines, "Low frequencies:");
    const auto at48 = row (low, "48.0 kHz");
    ASSERT_EQ (at48.size(), 2u) << lines.joinIntoString ("\n");
    EXPECT_NEAR (at48[0], -0.59, 0.02);
    for (const auto* rate : { "96.0 kHz", "192.0 kHz", "384.0 kHz" })
    {
        const auto values = row (low, rate);
        ASSERT_EQ (values.size(), 2u) << rate;
        EXPECT_NEAR (values[0], at48[0], 0.05) << rate << " at 20 Hz";
        EXPECT_NEAR (values[1], at48[1], 0.05) << rate << " at 40 Hz";
    }
}

TEST (MeasureTool, ReadmeTableIsReplacedAndTheRestOfTheFileKept)
{
    const auto readme = juce::File::createTempFile (".md");
    const juce::String before = "# Title\n\nText with\nseveral lines.\n\n<!-- quality:begin -->\nold table\n";
    const juce::String after = "<!-- quality:end -->\n\nMore text.\n";
    ASSERT_TRUE (readme.replaceWithText (before + after, false, false, "\n"));

    const auto run = test::runTool (VEXA_MEASURE_EXE, { "--readme", readme.getFullPathName() }, 300000);
    EXPECT_EQ (run.exitCode, 0) << run.output;

    const auto text = readme.loadFileAsString();
    readme.deleteFile();
    EXPECT_TRUE (text.startsWith (before.upToFirstOccurrenceOf ("old table", false, false)));
    EXPECT_TRUE (text.endsWith (after));
    EXPECT_FALSE (text.contains ("old table"));
    EXPECT_TRUE (text.contains ("| Hard Clip |"));
    EXPECT_FALSE (text.containsChar ('\r')) << "line endings changed";
}

TEST (MeasureTool, FactoryPresetsStayBelowFullScaleAndApartFromEachOther)
{
    // On the built-in signal no preset's output passes 0 dBFS, and no two presets sound alike: their
    // level-matched difference, on the built-in signal or on a full-scale sweep, is at least -18 dB (a residue
    // of 1.6 % of the power, 12 % of the amplitude: plainly audible).
    const auto lines =
        juce::StringArray::fromLines (test::runTool (VEXA_MEASURE_EXE, { "--presets" }, 300000).output);
    const auto rows = table (lines, "Measured on the built-in signal");
    ASSERT_EQ (rows.size(), (int) vexa::factoryPresets().size() + 1) << lines.joinIntoString ("\n");

    for (const auto& preset : vexa::factoryPresets())
    {
        const auto values = row (rows, preset.name);
        ASSERT_EQ (values.size(), 7u) << preset.name << "\n" << lines.joinIntoString ("\n");
        EXPECT_LE (values[0], 0.0) << preset.name << ": peak";
        EXPECT_GE (values[6], -18.0) << preset.name << ": too close to its nearest preset";
    }
}

namespace
{
// Whether a pixel of `colour` (or nearly: lines are antialiased) lies within `radius` pixels of `at`.
bool inkNear (const juce::Image& image, juce::Point<float> at, juce::Colour colour, int radius = 3)
{
    const auto close = [] (int a, int b) { return std::abs (a - b) <= 48; };
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
        {
            const auto c = image.getPixelAt (juce::roundToInt (at.x) + dx, juce::roundToInt (at.y) + dy);
            if (close (c.getRed(), colour.getRed()) && close (c.getGreen(), colour.getGreen())
                && close (c.getBlue(), colour.getBlue()))
                return true;
        }
    return false;
}

// The response of the DC blocker (y = x - x[-1] + r y[-1]) at a frequency, in dB.
double dcBlockerDb (double frequency, double rate)
{
    const double r = rate <= 48000.0 ? (double) 0.999f : std::pow ((double) 0.999f, 48000.0 / rate);
    const std::complex<double> z =
        std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / rate);
    return 20.0 * std::log10 (std::abs ((1.0 - z) / (1.0 - r * z)));
}
} // namespace

TEST (MeasureTool, PlotsAreWrittenAndTheirCurvesLieWhereTheDataSays)
{
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    const auto run = test::runTool (VEXA_MEASURE_EXE, { "--plots", folder.getFullPathName() }, 300000);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto load = [&] (const char* name)
    { return juce::ImageFileFormat::loadFrom (folder.getChildFile (name)); };
    const juce::Colour blue (0xFF1F77B4), orange (0xFFFF7F0E), green (0xFF2CA02C), red (0xFFD62728),
        purple (0xFF9467BD);

    // The curves at the drives their legends name (0, 6, 12, 24 dB), one panel per curve.
    const auto transfer = load ("transfer-curves.png");
    ASSERT_EQ (transfer.getBounds(), juce::Rectangle<int> (0, 0, 960, 760));
    const vexa::PlotLayout transferLayout { 960, 760, 2, 2 };
    vexa::PlotPanel curveAxes;
    curveAxes.x = { -1.0, 1.0 };
    curveAxes.y = { -1.15, 1.15 };
    const auto curvePoint = [&] (int panel, double x, double y)
    { return curveAxes.toPixel (transferLayout.dataArea (panel), x, y); };
    EXPECT_TRUE (inkNear (transfer, curvePoint (0, 0.5, 0.5), blue)) << "Hard Clip, 0 dB: y = x";
    EXPECT_TRUE (inkNear (transfer, curvePoint (0, -0.8, -0.8), blue));
    EXPECT_TRUE (inkNear (transfer, curvePoint (0, 0.5, 1.0), red)) << "Hard Clip, 24 dB: clipped";
    EXPECT_FALSE (inkNear (transfer, curvePoint (0, 0.5, 0.0), blue))
        << "nothing drawn where the curve is not";
    EXPECT_TRUE (
        inkNear (transfer, curvePoint (3, 0.5, std::tanh (0.5 * std::pow (10.0, 6.0 / 20.0))), orange))
        << "Tanh, 6 dB";

    // The fundamental at 0 dB in every panel; the third harmonic of the clipped sine near a square wave's
    // (-9.5 dB) without oversampling.
    const auto spectra = load ("aliasing-spectrum.png");
    ASSERT_EQ (spectra.getBounds(), juce::Rectangle<int> (0, 0, 960, 900));
    const vexa::PlotLayout spectrumLayout { 960, 900, 1, 3 };
    vexa::PlotPanel spectrumAxes;
    spectrumAxes.x = { 0.0, 24000.0 };
    spectrumAxes.y = { -150.0, 10.0 };
    const juce::Colour panelColours[] = { blue, orange, green };
    for (int panel = 0; panel < 3; ++panel)
        EXPECT_TRUE (inkNear (spectra, spectrumAxes.toPixel (spectrumLayout.dataArea (panel), 997.0, 0.0),
                              panelColours[panel]))
            << "panel " << panel;
    EXPECT_TRUE (
        inkNear (spectra, spectrumAxes.toPixel (spectrumLayout.dataArea (0), 2991.0, -9.5), blue, 4));
    // A partial is a spike from the floor up to its level, and no higher.
    EXPECT_FALSE (inkNear (spectra, spectrumAxes.toPixel (spectrumLayout.dataArea (0), 997.0, 2.5), blue, 1));
    EXPECT_FALSE (
        inkNear (spectra, spectrumAxes.toPixel (spectrumLayout.dataArea (0), 2991.0, -6.5), blue, 1));

    // Every rate's response where the DC blocker's formula puts it.
    const auto response = load ("low-frequency-response.png");
    ASSERT_EQ (response.getBounds(), juce::Rectangle<int> (0, 0, 960, 480));
    vexa::PlotPanel responseAxes;
    responseAxes.x = { 5.0, 200.0 };
    responseAxes.logX = true;
    responseAxes.y = { -10.0, 1.0 };
    const auto area = vexa::PlotLayout { 960, 480, 1, 1 }.dataArea (0);
    EXPECT_TRUE (inkNear (response, responseAxes.toPixel (area, 10.0, dcBlockerDb (10.0, 384000.0)), purple))
        << "384 kHz, drawn last";
    EXPECT_TRUE (inkNear (response, responseAxes.toPixel (area, 5.0, dcBlockerDb (5.0, 44100.0)), blue))
        << "44.1 kHz";
}
