// The snapshot tool as a user runs it: a PNG of the window at the asked scale.

#include "tools/RunTool.h"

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
