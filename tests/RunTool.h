#pragma once

#include <juce_core/juce_core.h>

namespace test
{

/** What a tool did when run as a user runs it: its exit status and everything it printed (stdout and stderr). */
struct ToolRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a command (the program, then its arguments) as a child process and waits for it (at most `timeoutMs`). */
inline ToolRun runCommand (const juce::StringArray& command, int timeoutMs = 60000)
{
    juce::ChildProcess process;
    ToolRun run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** Runs the executable with the arguments as a child process and waits for it (at most `timeoutMs`). */
inline ToolRun runTool (const char* executable, const juce::StringArray& args, int timeoutMs = 60000)
{
    juce::StringArray command { executable };
    command.addArray (args);
    return runCommand (command, timeoutMs);
}

/** A fresh folder in the temporary folder, removed with everything in it when it goes. */
struct Folder
{
    juce::TemporaryFile temp;
    juce::File dir;

    Folder()
        : dir (temp.getFile())
    {
        dir.createDirectory();
    }
    ~Folder() { dir.deleteRecursively(); }

    juce::String path (const char* name) const { return dir.getChildFile (name).getFullPathName(); }
};

} // namespace test
