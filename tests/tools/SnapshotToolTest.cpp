// The snapshot tool as a user runs it: a PNG of the window at the asked scale.

#include "support/RunTool.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
int runSnapshot (const juce::StringArray& args, juce::String& output)
{
    const auto run = test::runTool (VEXA_SNAPSHOT_EXE, args);
    output = run.output;
    return run.exitCode;
}
} // namespace

TEST (SnapshotTool, WritesTheWindowAtTheAskedScale)
{
    juce::TemporaryFile png (".png");
    juce::String output;
    ASSERT_EQ (runSnapshot ({ "-o", png.getFile().getFullPathName(), "--scale", "1.2", "--set", "type=Tanh",
                              "--set", "gain=6" },
                            output),
               0)
        << output;

    const auto image = juce::ImageFileFormat::loadFrom (png.getFile());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 478);
    EXPECT_EQ (image.getHeight(), 420);
    EXPECT_EQ (image.getPixelAt (5, 258).getARGB(), 0xFF323232u) << "control section, scaled";
}

TEST (SnapshotTool, RejectsBadArguments)
{
    juce::TemporaryFile png (".png");
    for (const auto& args :
         { juce::StringArray { "--set", "drive=2" }, juce::StringArray { "--scale", "9" },
           juce::StringArray { "--signal", "noise" }, juce::StringArray { "--set", "gain=20" } })
    {
        auto withOutput = args;
        withOutput.addArray ({ "-o", png.getFile().getFullPathName() });
        juce::String output;
        EXPECT_EQ (runSnapshot (withOutput, output), 2) << args.joinIntoString (" ");
        EXPECT_TRUE (output.contains ("vexa-snapshot: error: ")) << output;
        EXPECT_FALSE (png.getFile().exists());
    }
}

TEST (SnapshotTool, GuiCostShowsTheWindowAndReportsWhatItCost)
{
    // The figures depend on the machine; what must hold anywhere is that the window was shown and painted
    // while the audio ran, and that the report says so in its documented form.
    struct Case
    {
        juce::StringArray args;
        const char* start;
        bool repaints; // the editor repaints 10 times a second; the empty window only when shown or exposed
    };
    const Case cases[] {
        { { "--gui-cost", "1" }, "window at scale 1.00, ", true },
        { { "--gui-cost", "1", "--signal", "music", "--scale", "2" }, "window at scale 2.00, ", true },
        { { "--gui-cost", "1", "--empty-window" }, "empty window at scale 1.00, ", false },
    };
    for (const auto& [args, start, repaints] : cases)
    {
        juce::String output;
        ASSERT_EQ (runSnapshot (args, output), 0) << output;
        const auto line = juce::StringArray::fromLines (output.trim()).strings.getLast();
        EXPECT_TRUE (line.startsWith (start)) << line;
        const auto number = [&] (const char* before, const char* after) {
            return line.fromFirstOccurrenceOf (before, false, false)
                .upToFirstOccurrenceOf (after, false, false);
        };
        EXPECT_GT (number ("GUI ", " %").getDoubleValue(), 0.0) << line;
        EXPECT_GT (number ("audio thread ", " %").getDoubleValue(), 0.0) << line;
        const auto paints = number ("%), ", " paints/s").getDoubleValue();
        const auto paintMs = number ("paints/s, ", " ms per paint").getDoubleValue();
        if (repaints)
        {
            EXPECT_GE (paints, 5.0) << line;
            EXPECT_GT (paintMs, 0.0) << line;
        }
        else
        {
            EXPECT_LT (paints, 5.0) << line;
        }
    }
}
