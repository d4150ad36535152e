// The three tools read their command lines one way: the same help layout, the same one-line error and exit
// status 2 for a bad argument.

#include "support/RunTool.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
test::ToolRun run (const char* exe, const juce::StringArray& args)
{
    return test::runTool (exe, args);
}

struct Tool
{
    const char* name;
    const char* exe;
};
const Tool tools[] = {
    { "vexa-render", VEXA_RENDER_EXE },
    { "vexa-snapshot", VEXA_SNAPSHOT_EXE },
    { "vexa-measure", VEXA_MEASURE_EXE },
};
} // namespace

TEST (ToolArguments, HelpHasOneLayout)
{
    for (const auto& tool : tools)
    {
        SCOPED_TRACE (tool.name);
        const auto help = run (tool.exe, { "--help" });
        EXPECT_EQ (help.exitCode, 0);
        EXPECT_TRUE (help.output.startsWith (juce::String ("Usage: ") + tool.name + " ")) << help.output;
        EXPECT_TRUE (help.output.contains ("\n\nOptions:\n")) << help.output;
        EXPECT_TRUE (help.output.contains ("\n  -h, --help            show this text\n")) << help.output;
        EXPECT_TRUE (help.output.contains ("\n  --version             show the tool's name and version\n"))
            << help.output;
        // What help2man makes the manual page's sections of.
        EXPECT_TRUE (help.output.contains ("\n\nExamples:\n  " + juce::String (tool.name) + " "))
            << help.output;
        EXPECT_TRUE (help.output.contains ("\n\nExit status:\n  0  success\n  1  a failure")) << help.output;
        EXPECT_TRUE (help.output.contains ("\n  2  a bad argument\n")) << help.output;
        EXPECT_EQ (run (tool.exe, { "-h" }).output, help.output);

        const auto version = run (tool.exe, { "--version" });
        EXPECT_EQ (version.exitCode, 0);
        EXPECT_EQ (version.output, juce::String (tool.name) + " 0.1.0.1\n");
    }
}

TEST (ToolArguments, TheDefaultsTheHelpStatesAreTheDefaultsUsed)
{
    // Each "(default X)" of a help text, read from the help, then seen in what the tool does with no options.
    const auto defaultsIn = [] (const juce::String& help)
    {
        juce::StringPairArray defaults;
        for (const auto& line : juce::StringArray::fromLines (help))
            if (line.startsWith ("  -") && line.contains ("default "))
                defaults.set (line.trim().upToFirstOccurrenceOf (",", false, false),
                              line.fromFirstOccurrenceOf ("default ", false, false)
                                  .upToFirstOccurrenceOf (")", false, false));
        return defaults;
    };
    const auto folder = juce::File::createTempFile ("vexa-defaults");
    ASSERT_TRUE (folder.createDirectory());
    const auto inFolder = [&] (const char* exe, const juce::StringArray& args)
    {
        juce::StringArray command { "env", "-C", folder.getFullPathName(), exe };
        command.addArray (args);
        return test::runCommand (command, 120000);
    };

    const auto render = defaultsIn (run (VEXA_RENDER_EXE, { "--help" }).output);
    ASSERT_EQ (render.size(), 4) << render.getDescription();
    const auto rendered = inFolder (VEXA_RENDER_EXE, {});
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
    EXPECT_TRUE (folder.getChildFile (render["-o"]).existsAsFile()) << render["-o"];
    EXPECT_TRUE (rendered.output.contains (juce::String (render["-l"].getDoubleValue(), 2) + " s at "
                                           + render["-r"] + " Hz, block " + render["-b"] + "\n"))
        << render.getDescription() << "\n"
        << rendered.output;

    const auto snapshot = defaultsIn (run (VEXA_SNAPSHOT_EXE, { "--help" }).output);
    ASSERT_EQ (snapshot.size(), 2) << snapshot.getDescription();
    const auto drawn = inFolder (VEXA_SNAPSHOT_EXE, {});
    ASSERT_EQ (drawn.exitCode, 0) << drawn.output;
    const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile (snapshot["-o"]));
    const double scale = snapshot["-c"].getDoubleValue();
    EXPECT_EQ (picture.getWidth(), juce::roundToInt (399 * scale)) << snapshot.getDescription();
    EXPECT_EQ (picture.getHeight(), juce::roundToInt (350 * scale)) << snapshot.getDescription();

    folder.deleteRecursively();
}

TEST (ToolArguments, BadArgumentsGiveOneLineAndStatusTwo)
{
    const juce::StringArray badArguments[] = {
        { "--loud" },          // unknown option
        { "--set" },           // missing value
        { "--set", "--help" }, // an option where the value should be
        { "-o", "-x.wav" },    // an option-like text where the value should be
        { "--help=yes" },      // a value for a flag
    };
    for (const auto& tool : tools)
        for (const auto& args : badArguments)
        {
            SCOPED_TRACE (juce::String (tool.name) + " " + args.joinIntoString (" "));
            // vexa-measure has no --set: it is an unknown option there, which is just as bad.
            const auto result = run (tool.exe, args);
            EXPECT_EQ (result.exitCode, 2) << result.output;
            EXPECT_TRUE (result.output.startsWith (juce::String (tool.name) + ": error: ")) << result.output;
            EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        }

    // A file name that looks like an option is not taken as the value: it is named.
    const auto optionAsValue = run (VEXA_RENDER_EXE, { "-l", "0.1", "-o", "-x.wav" });
    EXPECT_TRUE (optionAsValue.output.startsWith ("vexa-render: error: -o needs a value"))
        << optionAsValue.output;

    const auto missingReadme = run (VEXA_MEASURE_EXE, { "--readme" });
    EXPECT_EQ (missingReadme.exitCode, 2);
    EXPECT_TRUE (missingReadme.output.startsWith ("vexa-measure: error: --readme needs a value"))
        << missingReadme.output;
    const auto stray = run (VEXA_MEASURE_EXE, { "extra" });
    EXPECT_EQ (stray.exitCode, 2);
    EXPECT_TRUE (stray.output.startsWith ("vexa-measure: error: unexpected argument 'extra'"))
        << stray.output;
}
