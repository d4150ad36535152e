/*
 * Runs Audacity as a child process inside a temporary folder that holds its own home,
 * configuration, temp and working folders, and drives it through its scripting pipes.
 * registerPlugIns starts it without the scripting module and polls pluginregistry.cfg until the
 * URI's entry carries a Valid= line. startScripting then restarts it with the module, opens the
 * two named pipes and probes until a command is answered. command writes one line and collects the
 * reply up to the closing "BatchCommand finished" line. stop closes both pipes and kills the
 * process; start and the destructor both call it.
 */
#include "daw/AudacityHost.h"

#include "support/RunTool.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace daw
{

namespace
{
juce::String pipePath (const char* direction)
{
    // Each direction has its own per-user pipe: Audacity reads "to" and writes "from".
    return "/tmp/audacity_script_pipe." + juce::String (direction) + "." + juce::String ((int) getuid());
}

// The module is loaded only when the configuration names the file with its modification time (local time, as
// Audacity writes it).
juce::String moduleTime (const juce::File& module)
{
    // The time is formatted without a zone, so it is local time.
    return module.getLastModificationTime().formatted ("%Y-%m-%dT%H:%M:%S");
}

const juce::File scriptModule ("/usr/lib/audacity/modules/mod-script-pipe.so");
} // namespace

AudacityHost::AudacityHost (const juce::File& pluginFolder)
    : folder (juce::File::createTempFile ("vexa-audacity"))
    , plugins (pluginFolder)
{
    // createDirectory also makes any missing parents, so "home" is created along with
    // "home/.config/audacity".
    for (const auto* sub : { "home/.config/audacity", "tmp", "work" })
        folder.getChildFile (sub).createDirectory();
}

AudacityHost::~AudacityHost()
{
    // Audacity is ended before its folder is deleted, so nothing is still writing into it.
    stop();
    folder.deleteRecursively();
}

// Checks the executable first, then the module, and returns the first thing that is missing.
juce::String AudacityHost::missing()
{
    if (test::runCommand ({ "sh", "-c", "command -v audacity" }).exitCode != 0)
        return "audacity";
    if (! scriptModule.existsAsFile())
        return scriptModule.getFullPathName();
    return {};
}

void AudacityHost::writeConfig (bool scripting) const
{
    // [Version] and no splash keep the welcome dialog away; a temp folder of its own keeps another run's
    // unsaved projects (and the recovery dialog they bring) away.
    juce::String config;
    config << "[Version]\nMajor=3\nMinor=2\nMicro=4\n"
           << "[GUI]\nShowSplashScreen=0\n"
           << "[Directories]\nTempDir=" << folder.getChildFile ("tmp").getFullPathName() << "\n";
    if (scripting)
        config << "[Module]\nmod-script-pipe=1\n"
               << "[ModulePath]\nmod-script-pipe=" << scriptModule.getFullPathName() << "\n"
               << "[ModuleDateTime]\nmod-script-pipe=" << moduleTime (scriptModule) << "\n";
    // This is the path that start's XDG_CONFIG_HOME makes Audacity read.
    folder.getChildFile ("home/.config/audacity/audacity.cfg").replaceWithText (config);
}

bool AudacityHost::start (bool scripting, juce::String& error)
{
    // Ends any earlier run and closes its pipes before the configuration is rewritten.
    stop();
    writeConfig (scripting);
    // Audacity adds a relative "lv2" to LV2_PATH, and crashes when the folder it starts in holds one: it starts
    // in a folder that does not.
    process = std::make_unique<juce::ChildProcess>();
    const juce::StringArray command { "env",
                                      "-C",
                                      folder.getChildFile ("work").getFullPathName(),
                                      "HOME=" + folder.getChildFile ("home").getFullPathName(),
                                      "XDG_CONFIG_HOME="
                                          + folder.getChildFile ("home/.config").getFullPathName(),
                                      "LV2_PATH=" + plugins.getFullPathName(),
                                      "audacity" };
    // This fails only when the launch itself fails; an Audacity that dies later shows up as a
    // caller's timeout.
    if (! process->start (command, 0))
    {
        error = "cannot start Audacity";
        return false;
    }
    return true;
}

std::optional<juce::String> AudacityHost::registerPlugIns (const juce::String& uri, juce::String& error)
{
    if (! start (false, error))
        return std::nullopt;

    const auto registry = folder.getChildFile ("home/.config/audacity/pluginregistry.cfg");
    const auto entryFor = [&]() -> std::optional<juce::String>
    {
        const auto text = registry.loadFileAsString();
        // The trailing newline makes the match exact, so a URI that is a prefix of another does
        // not match.
        const auto at = text.indexOf ("Path=" + uri + "\n");
        if (at < 0)
            return std::nullopt;
        // The entry runs up to the next section header, or to the end of the file.
        const auto entry = text.substring (at).upToFirstOccurrenceOf ("\n[", false, false);
        if (! entry.contains ("Valid="))
            return std::nullopt;
        return entry;
    };
    // At 200 ms per poll this waits up to 90 s, or 450 polls.
    for (int waited = 0; waited < 90000; waited += 200)
    {
        if (auto entry = entryFor())
        {
            stop();
            // The registry is read again after stop, because the entry seen during the run may be
            // incomplete.
            return entryFor(); // as written in full when Audacity stops
        }
        juce::Thread::sleep (200);
    }
    error = "Audacity's start-up check never registered " + uri + "\n" + process->readAllProcessOutput();
    stop();
    return std::nullopt;
}

bool AudacityHost::startScripting (juce::String& error)
{
    // Stale pipes are deleted so that the wait below sees only the ones this run creates.
    for (const auto* direction : { "to", "from" })
        juce::File (pipePath (direction)).deleteFile();
    if (! start (true, error))
        return false;

    for (int waited = 0; waited < 30000 && ! juce::File (pipePath ("from")).exists(); waited += 100)
        juce::Thread::sleep (100);
    // Opening the write end blocks until Audacity opens it for reading; the read end is opened
    // non-blocking.
    toPipe = ::open (pipePath ("to").toRawUTF8(), O_WRONLY);
    fromPipe = ::open (pipePath ("from").toRawUTF8(), O_RDONLY | O_NONBLOCK);
    if (toPipe < 0 || fromPipe < 0)
    {
        error = "Audacity made no scripting pipes";
        return false;
    }

    // Commands sent before the project window exists go unanswered: probe until one is answered.
    for (int attempt = 0; attempt < 30; ++attempt)
        if (command ("Message: Text=ready", 2000))
            return true;
    error = "Audacity answers no command";
    return false;
}

std::optional<juce::String> AudacityHost::command (const juce::String& line, int timeoutMs)
{
    // Without a pipe, for example before startScripting or after stop, every command fails.
    if (toPipe < 0)
        return std::nullopt;
    const auto text = line + "\n";
    // A partial write counts as a failure.
    if (::write (toPipe, text.toRawUTF8(), text.getNumBytesAsUTF8()) != (ssize_t) text.getNumBytesAsUTF8())
        return std::nullopt;

    juce::String answer;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        pollfd readable { fromPipe, POLLIN, 0 };
        // Polls in 100 ms slices so that the deadline is checked again between them.
        if (::poll (&readable, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const auto got = ::read (fromPipe, buffer, sizeof (buffer));
        // A read that returns 0 or -1 means no data is available yet; the short sleep keeps the
        // loop from spinning.
        if (got <= 0)
        {
            juce::Thread::sleep (20);
            continue;
        }
        answer += juce::String::fromUTF8 (buffer, (int) got);
        // A reply is complete only once the finished line has come and the text ends in a blank
        // line.
        if (answer.contains ("BatchCommand finished: ") && answer.endsWith ("\n\n"))
        {
            if (! answer.contains ("BatchCommand finished: OK"))
                return std::nullopt;
            // For example, "x\nBatchCommand finished: OK\n\n" becomes "x".
            return answer.upToLastOccurrenceOf ("BatchCommand finished", false, false).trim();
        }
    }
    return std::nullopt;
}

void AudacityHost::stop()
{
    if (toPipe >= 0)
        ::close (toPipe);
    if (fromPipe >= 0)
        ::close (fromPipe);
    // The descriptors are reset so that a second stop closes nothing twice.
    toPipe = fromPipe = -1;
    if (process != nullptr)
    {
        process->kill();
        process->waitForProcessToFinish (10000);
        process.reset();
    }
}

} // namespace daw
