#pragma once

// A program that runs beside a test (an X server, a JACK server, a host with a window) while the test acts on
// it: its output goes to a file the test can read at any time, and how it ended is told as a shell tells it.

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test
{

class BackgroundProcess
{
public:
    /** Starts `command` (the program, then its arguments) with `environment` ("NAME=value") added to this
        process's, in a process group of its own. */
    BackgroundProcess (const juce::StringArray& command, const juce::StringArray& environment = {})
    {
        std::vector<std::string> arguments, settings;
        for (const auto& a : command)
            arguments.push_back (a.toStdString());
        for (const auto& e : environment)
            settings.push_back (e.toStdString());
        const auto path = log.getFile().getFullPathName().toStdString();

        child = ::fork();
        if (child == 0)
        {
            ::setpgid (0, 0);
            const int out = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2 (out, STDOUT_FILENO);
            ::dup2 (out, STDERR_FILENO);
            for (auto& e : settings)
                ::putenv (e.data());
            std::vector<char*> argv;
            for (auto& a : arguments)
                argv.push_back (a.data());
            argv.push_back (nullptr);
            ::execvp (argv[0], argv.data());
            ::_exit (127);
        }
    }

    ~BackgroundProcess() { kill(); }

    bool started() const { return child > 0; }

    /** Everything it printed so far (standard output and error). */
    juce::String output() const { return log.getFile().loadFileAsString(); }

    /** Waits at most `milliseconds` for it to end; its exit status (128 plus the signal's number if a signal
        ended it), or -1 while it runs. */
    int waitForExit (int milliseconds)
    {
        for (int waited = 0; status < 0 && child > 0; waited += 10)
        {
            int raw = 0;
            if (::waitpid (child, &raw, WNOHANG) == child)
                status = WIFEXITED (raw) ? WEXITSTATUS (raw) : WIFSIGNALED (raw) ? 128 + WTERMSIG (raw) : -1;
            else if (waited >= milliseconds)
                break;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return status;
    }

    /** Asks it (and whatever it started) to end, then makes it. */
    void kill()
    {
        if (child <= 0 || waitForExit (0) >= 0)
            return;
        ::kill (-child, SIGTERM);
        if (waitForExit (2000) < 0)
        {
            ::kill (-child, SIGKILL);
            waitForExit (2000);
        }
    }

private:
    juce::TemporaryFile log;
    pid_t child = -1;
    int status = -1;
};

} // namespace test
