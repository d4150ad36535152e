// The three tools read their command lines one way: the same help layout, the same one-line error and exit
// status 2 for a bad argument.

#include "RunTool.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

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
        EXPECT_TRUE (
            help.output.contains ("Exit status: 0 on success, 1 on a failure, 2 on a bad argument."));
        EXPECT_EQ (run (tool.exe, { "-h" }).output, help.output);
    }
}

TEST (ToolArguments, BadArgumentsGiveOneLineAndStatusTwo)
{
    const juce::StringArray badArguments[] = {
        { "--loud" },          // unknown option
        { "--set" },           // missing value
        { "--set", "--help" }, // an option where the value should be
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

    const auto missingReadme = run (VEXA_MEASURE_EXE, { "--readme" });
    EXPECT_EQ (missingReadme.exitCode, 2);
    EXPECT_TRUE (missingReadme.output.startsWith ("vexa-measure: error: --readme needs a value"))
        << missingReadme.output;
    const auto stray = run (VEXA_MEASURE_EXE, { "extra" });
    EXPECT_EQ (stray.exitCode, 2);
    EXPECT_TRUE (stray.output.startsWith ("vexa-measure: error: unexpected argument 'extra'"))
        << stray.output;
}
