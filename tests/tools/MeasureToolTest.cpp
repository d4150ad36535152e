// What vexa-measure prints about the chain, held against regression bounds: each bound sits just beyond the
// figure the chain gives today, so a change that makes the sound worse fails here. A missing table or row fails
// too.

#include "common/FactoryPresets.h"
#include "tools/RunTool.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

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
