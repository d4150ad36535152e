#pragma once

// Headless Ardour (Debian's ardour7-lua) driven by tests/daw/session.lua, in a scratch folder of its own: its
// home, configuration, caches, plug-in folders and sessions never touch the user's. Each run goes through gdb,
// so that when Ardour dies the test knows where: in its own export code (a fault of Ardour 7.3 that shows
// without any plug-in of ours) or anywhere else.

#include "support/BackgroundProcess.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace daw
{

/** How one run of Ardour ended. */
struct Outcome
{
    enum class Ending
    {
        finished,    // the script ran to its end
        failed,      // the script stopped with an error of its own (a Lua assertion)
        ardourFault, // Ardour crashed in its own export or teardown code, with no frame of our plug-in
        ardourEarly, // the run finished, but Ardour's export came out early (see runPastArdourFaults)
        crashed,     // Ardour crashed anywhere else
        hung         // it did not finish in time
    };

    Ending ending = Ending::failed;
    juce::String output;     // everything Ardour and the script printed
    juce::String backtrace;  // the crashed or hung thread's stack
    juce::StringArray lines; // the script's own lines, without their "vexa " prefix

    bool finished() const noexcept { return ending == Ending::finished; }
    juce::String describe() const;
};

class ArdourHost
{
public:
    ArdourHost();
    ~ArdourHost();

    /** What is missing on this machine to run Ardour headless; empty when nothing is. */
    static juce::String missing();

    /** Scans the built VST3 into Ardour's cache, as Ardour's own scanner does; returns the class id Ardour
        names it by, or an empty string. */
    juce::String scanVst3();

    /** Runs session.lua with the commands, at most `timeoutSeconds`. */
    Outcome run (const juce::StringArray& commands, int timeoutSeconds = 120);

    /** Runs the commands again (from the same starting files) after a crash in Ardour's own export code, up to
        `attempts` times in all; each such crash is kept in `ardourFaults`. Any other ending returns at once.
        When the run finishes, `exportedEarly` (if given) tells by how many samples an export it made comes out
        ahead of where it belongs, beyond the latency the plug-in reported (0 when it does not). A plug-in cannot
        answer before its input arrives: such an export is the host's doing, kept and repeated like a crash. */
    Outcome runPastArdourFaults (const juce::StringArray& commands, std::vector<Outcome>& ardourFaults,
                                 const std::function<int()>& exportedEarly = {}, int attempts = 5);

    /** A new session (48 kHz, one track wired to the master bus) holding `audio` (a WAV at 48 kHz) at its
        start, with the session range around it. A stereo file gets a stereo track; a mono file a mono track
        with Strict I/O whose one channel reaches the master's left input unchanged. */
    juce::File makeSession (const juce::String& name, const juce::File& audio,
                            std::vector<Outcome>& ardourFaults);

    /** Ardour's own windowed program on `display` with `session` open: no dialog at start, the Dummy backend
        started. The caller drives it with the mouse and keyboard. */
    std::unique_ptr<test::BackgroundProcess> startWindowed (const juce::File& session,
                                                            const juce::String& display);

    const juce::File folder;

private:
    juce::StringArray environment() const;
    juce::File home() const { return folder.getChildFile ("home"); }
};

/** Puts a WAV file of `channels` channels into a saved session as Ardour keeps an embedded file: one source per
    channel, a
    whole-file region and a copy of it at position 0 on the track's playlist (fades off, so that no sample is
    changed), and the session range around it. */
bool embedAudioFile (const juce::File& session, const juce::File& audio, juce::int64 samples, int channels,
                     juce::String& error);

} // namespace daw
