// The tests' own way of running a child process (test::runCommand): what the tool and host tests conclude from a
// child's exit status and output is only as good as this.

#include "support/RunTool.h"

#include <gtest/gtest.h>

TEST (RunCommand, ReportsTheExitStatusSignalsAndTimeOutsAsTheyAre)
{
    struct Case
    {
        const char* what;
        juce::StringArray command;
        int timeoutMs;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        { "both streams and a status", { "sh", "-c", "echo out; echo err >&2; exit 3" }, 10000, 3, "err" },
        { "success", { "sh", "-c", "echo fine" }, 10000, 0, "fine" },
        // A crash is a failure, never status 0.
        { "a crash", { "sh", "-c", "echo before; kill -SEGV $$" }, 10000, 128 + SIGSEGV, "before" },
        { "killed", { "sh", "-c", "kill -KILL $$" }, 10000, 128 + SIGKILL, "" },
        { "a program that does not exist", { "/nonexistent/program" }, 10000, 127, "" },
        // A child that hangs, and one whose own child holds the output open, end at the time-out.
        { "a hang", { "sleep", "60" }, 500, -1, "killed after 500 ms" },
        { "a grandchild holding the output", { "sh", "-c", "sleep 60 & echo started" }, 500, -1, "started" },
    };
    for (const auto& c : cases)
    {
        const auto started = juce::Time::getMillisecondCounter();
        const auto run = test::runCommand (c.command, c.timeoutMs);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.output)) << c.what << ": " << run.output;
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) c.timeoutMs + 3000)
            << c.what;
    }
}
