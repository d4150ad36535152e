#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test
{

/** What a tool did when run as a user runs it: its exit status and everything it printed (stdout and stderr). */
struct ToolRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a command (the program, then its arguments) as a child process, with its standard output and error in
    one stream, and waits for it: at most `timeoutMs` in all, reading its output included. Past the time-out the
    child and everything it started are killed, and the run fails.

    Not juce::ChildProcess: it reads the output with no time-out (a hung child held a test until CTest's), and
    it reports a child that ended by a signal (a crash) as exit status 0. Here a signal is a failure, as a shell
    reports it: 128 plus the signal's number. */
inline ToolRun runCommand (const juce::StringArray& command, int timeoutMs = 60000)
{
    ToolRun run;
    if (command.isEmpty())
        return run;

    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    int output[2];
    if (::pipe2 (output, O_CLOEXEC) != 0)
        return run;

    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close (output[0]);
        ::close (output[1]);
        return run;
    }
    if (child == 0)
    {
        // A process group of its own, so that a time-out ends whatever the child started too.
        ::setpgid (0, 0);
        ::dup2 (output[1], STDOUT_FILENO);
        ::dup2 (output[1], STDERR_FILENO);
        ::execvp (argv[0], argv.data());
        ::_exit (127);
    }
    ::close (output[1]);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    const auto left = [&deadline]
    {
        return (int) std::max<long long> (
            0, std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count());
    };

    std::string text;
    bool timedOut = false;
    for (;;)
    {
        pollfd readable { output[0], POLLIN, 0 };
        const int ready = ::poll (&readable, 1, left());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const auto count = ::read (output[0], buffer, sizeof (buffer));
        if (count > 0)
            text.append (buffer, (size_t) count);
        else if (count == 0 || errno != EINTR)
            break; // the end of the output: the child (and all it started) closed it
    }
    ::close (output[0]);

    // The output has ended; the child may still be ending. It gets what is left of the time.
    int status = 0;
    pid_t ended = 0;
    while (! timedOut && (ended = ::waitpid (child, &status, WNOHANG)) == 0)
    {
        if (left() == 0)
            timedOut = true;
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    if (timedOut)
    {
        ::kill (-child, SIGKILL);
        ::kill (child, SIGKILL);
        ::waitpid (child, &status, 0);
        text += "\n[runCommand: killed after " + std::to_string (timeoutMs) + " ms]\n";
    }
    else if (ended < 0)
    {
        text += "\n[runCommand: could not wait for the child]\n";
    }

    run.output = juce::String::fromUTF8 (text.data(), (int) text.size());
    if (timedOut || ended < 0)
        run.exitCode = -1;
    else if (WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        run.exitCode = 128 + WTERMSIG (status);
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
