/*
 * Runs Ardour headless for tests, inside a private temporary folder that has its own HOME, XDG
 * folders, an export preset and plug-in search paths holding only the plug-in under test.
 * environment() joins those settings to the variables that the ardour7-lua wrapper exports. run()
 * starts the wrapper's host executable under gdb inside timeout, with session.lua and the caller's
 * command words, and sorts the output into an Outcome using the "vexa " lines and any signal
 * report. runPastArdourFaults() repeats run() after restoring a snapshot of the sessions folder
 * whenever the outcome is an Ardour export fault or an early export. makeSession() creates a
 * session that way, then embedAudioFile() edits the saved XML so that the session plays an
 * external audio file.
 */
#include "daw/ArdourHost.h"

#include "support/AudioFiles.h"
#include "support/RunTool.h"

#include <regex>

namespace daw
{

namespace
{
// Installed paths. missing() reports any that are absent, and readWrapper() parses this script to
// find the host and its environment.
const juce::File wrapper ("/usr/bin/ardour7-lua");
const juce::File scanner ("/usr/lib/ardour7/ardour-vst3-scanner");
// Only checked for existence by missing().
const juce::File floatFormat ("/usr/share/ardour7/export/BWAV 32float Export.format");

// The export preset the tests use: Ardour's own "BWAV 32float Export" format (a 32-bit float WAV at the
// session's rate, no dither, no normalising: the samples as the session makes them), written to "export".
const char* const exportPreset = R"(<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="7c1e0d3a-0000-4000-8000-00000000f10b" name="vexa float">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
)";

// What ardour7-lua exports before it starts the session host, and the host itself.
struct Wrapper
{
    // Each entry is "NAME=value" with everything from "${" on cut off, so it can go straight to
    // env; "export X=/opt/lib:${X}" becomes "X=/opt/lib:", keeping the colon.
    juce::StringArray exports;
    // The first word after "exec", or empty when the script has no exec line.
    juce::String executable;
};

// Reads the script afresh on every call; if the file is absent, the loaded text is empty and both
// fields stay empty.
Wrapper readWrapper()
{
    Wrapper found;
    for (const auto& line : juce::StringArray::fromLines (wrapper.loadFileAsString()))
    {
        const auto trimmed = line.trim();
        // Lines are trimmed so that indented lines count; every export line is kept, and a later
        // exec line overwrites an earlier one.
        if (trimmed.startsWith ("export "))
            found.exports.add (trimmed.fromFirstOccurrenceOf ("export ", false, false)
                                   .upToFirstOccurrenceOf ("${", false, false)); // drop ":$LD_LIBRARY_PATH"
        else if (trimmed.startsWith ("exec "))
            found.executable = trimmed.fromFirstOccurrenceOf ("exec ", false, false)
                                   .upToFirstOccurrenceOf (" ", false, false);
    }
    return found;
}

bool onPath (const char* program)
{
    // which prints a path only when it finds the program, so any output counts as present.
    return test::runCommand ({ "which", program }).output.isNotEmpty();
}

// The stack of thread `number` in gdb's "thread apply all bt" output.
juce::String stackOf (const juce::String& output, const juce::String& number)
{
    // The leading newline and the " (" after the number match only the header line of that
    // thread's stack: "Thread 1 (" cannot match "Thread 12 (", nor the quoted "received signal"
    // line.
    const auto start = output.indexOf ("\nThread " + number + " (");
    if (start < 0)
        return {};
    // Skips the newline so the stack starts at "Thread"; a blank line separates threads, and
    // without one the rest of the output is returned.
    const auto rest = output.substring (start + 1);
    const auto end = rest.indexOf ("\n\n");
    return end < 0 ? rest : rest.substring (0, end);
}

// Ardour 7.3's own faults: its export graph and export channels freed twice, by the engine thread as it ends an
// export and by the main thread as the export object or the session goes. They occur without any plug-in.
bool isArdourExportFault (const juce::String& stack)
{
    // A stack with a frame from the plug-in's own binary is treated as the plug-in's crash even if
    // export frames appear too, so it is never retried away.
    if (stack.contains ("zyl Vexa"))
        return false;
    // Any one of these frames marks the fault as Ardour's; run() then reports ardourFault, which
    // runPastArdourFaults() retries.
    for (const auto* frame :
         { "ARDOUR::ExportGraphBuilder", "ARDOUR::ExportHandler", "ARDOUR::PortExportChannel",
           "ARDOUR::SimpleExport", "ARDOUR::ExportProfileManager", "ARDOUR::Session::destroy" })
        if (stack.contains (frame))
            return true;
    return false;
}
} // namespace

juce::String Outcome::describe() const
{
    switch (ending)
    {
        case Ending::finished: return "finished";
        case Ending::failed:
        {
            juce::StringArray errors;
            // Keeps error lines and the script's own "vexa " lines, so the message shows how far
            // the script got.
            for (const auto& line : juce::StringArray::fromLines (output))
                if (line.startsWith ("Error") || line.contains ("[ERROR]") || line.startsWith ("vexa "))
                    errors.add (line);
            return "the script failed:\n" + errors.joinIntoString ("\n");
        }
        case Ending::ardourFault: return "Ardour crashed in its own export code:\n" + backtrace;
        case Ending::ardourEarly: return "Ardour's export came out early: " + backtrace;
        case Ending::crashed: return "Ardour crashed:\n" + backtrace;
        case Ending::hung: return "Ardour hung:\n" + backtrace;
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// createTempFile only picks a unique name in the temp folder; the constructor makes that name a
// directory.
ArdourHost::ArdourHost()
    : folder (juce::File::createTempFile ("vexa-ardour"))
{
    folder.createDirectory();
    // The layout that environment() points Ardour at; the last path is where VST3 hosts look for
    // presets in the user's home.
    for (const auto* sub : { "home/.config", "home/.cache", "home/.local/share", "home/export-formats", "lv2",
                             "vst3", "home/.vst3/presets/Zylar/zyl Vexa" })
        folder.getChildFile (sub).createDirectory();
    // Put in the folder named by ARDOUR_EXPORT_FORMATS_PATH, so the session's export can find this
    // preset.
    home().getChildFile ("export-formats/vexa.preset").replaceWithText (exportPreset);

    // Only the plug-in under test, by links to the bundles this build made; its presets where VST3 hosts look.
    juce::File (VEXA_LV2_BUNDLE).createSymbolicLink (folder.getChildFile ("lv2/zyl Vexa.lv2"), true);
    // The link names must match the path scanVst3() passes; true replaces an existing link.
    juce::File (VEXA_VST3_BUNDLE).createSymbolicLink (folder.getChildFile ("vst3/zyl Vexa.vst3"), true);
    // Not recursive: only .vstpreset files directly inside the preset folder are copied.
    for (const auto& preset :
         juce::File (VEXA_VST3_PRESETS).findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        preset.copyFileTo (
            home().getChildFile (".vst3/presets/Zylar/zyl Vexa").getChildFile (preset.getFileName()));
}

ArdourHost::~ArdourHost()
{
    // Sessions, exports, home and links all live under folder, so one call removes everything the
    // tests wrote.
    folder.deleteRecursively();
}

// Returns a comma-separated list of what is absent, empty when everything is present.
juce::String ArdourHost::missing()
{
    juce::StringArray absent;
    // A wrapper with no exec line counts as absent, because run() needs its executable.
    if (! wrapper.existsAsFile() || readWrapper().executable.isEmpty())
        absent.add ("ardour7-lua (package ardour)");
    for (const auto& file : { scanner, floatFormat })
        if (! file.existsAsFile())
            absent.add (file.getFullPathName());
    // gdb and timeout wrap each run(), and env passes the environment to the scanner and to run().
    for (const auto* program : { "gdb", "timeout", "env" })
        if (! onPath (program))
            absent.add (program);
    return absent.joinIntoString (", ");
}

juce::StringArray ArdourHost::environment() const
{
    // The wrapper's exports come first; env applies assignments left to right, so the entries
    // below win over any same name.
    auto variables = readWrapper().exports;
    variables.addArray (
        { "HOME=" + home().getFullPathName(),
          "XDG_CONFIG_HOME=" + home().getChildFile (".config").getFullPathName(),
          "XDG_CACHE_HOME=" + home().getChildFile (".cache").getFullPathName(),
          "XDG_DATA_HOME=" + home().getChildFile (".local/share").getFullPathName(),
          "LV2_PATH=" + folder.getChildFile ("lv2").getFullPathName(),
          "VST3_PATH=" + folder.getChildFile ("vst3").getFullPathName(),
          "ARDOUR_EXPORT_FORMATS_PATH=" + home().getChildFile ("export-formats").getFullPathName() });
    return variables;
}

std::unique_ptr<test::BackgroundProcess> ArdourHost::startWindowed (const juce::File& session,
                                                                    const juce::String& display)
{
    // An empty ".a7" skips the first-run wizard; the engine starts on the Dummy backend by itself.
    const auto config = home().getChildFile (".config/ardour7");
    config.createDirectory();
    config.getChildFile (".a7").create();
    // Selects the Dummy backend at 48000 Hz with 1024-sample buffers, marked active, so the engine
    // starts without a dialog.
    config.getChildFile ("config").replaceWithText (R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               input-channels="0" output-channels="0" active="1" use-buffered-io="0" midi-option="" lru="1"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
)xml");
    // Unlike run(), this starts "ardour" from PATH with no gdb or timeout; the caller controls the
    // process's life through the returned object.
    auto variables = environment();
    variables.addArray ({ "DISPLAY=" + display, "ARDOUR_TRY_AUTOSTART_ENGINE=1" });
    return std::make_unique<test::BackgroundProcess> (
        juce::StringArray { "ardour", "-n", "-a", session.getFullPathName() }, variables);
}

// Returns the 32-digit uppercase hex uid from the scanner's first VST3Info element, or an empty
// string when the output has none.
juce::String ArdourHost::scanVst3()
{
    juce::StringArray command { "env" };
    command.addArray (environment());
    command.addArray ({ scanner.getFullPathName(), "-f", "-v",
                        folder.getChildFile ("vst3/zyl Vexa.vst3").getFullPathName() });
    const auto output = test::runCommand (command).output;
    std::smatch match;
    const auto text = output.toStdString();
    return std::regex_search (text, match, std::regex (R"re(<VST3Info uid="([0-9A-F]{32})")re"))
               ? juce::String (match[1].str())
               : juce::String();
}

Outcome ArdourHost::run (const juce::StringArray& commands, int timeoutSeconds)
{
    // The full command is env VARS timeout -s INT N gdb … --args host -- session.lua followed by
    // the caller's words.
    juce::StringArray command { "env" };
    command.addArray (environment());
    // A hang is interrupted after the timeout; gdb then prints the stacks as for a crash.
    command.addArray (
        { "timeout",
          "-s",
          "INT",
          juce::String (timeoutSeconds),
          "gdb",
          "-q",
          "-batch",
          "-nx",
          "-ex",
          "set debuginfod enabled off",
          "-ex",
          "set pagination off",
          "-ex",
          "handle SIGPIPE SIGUSR1 SIGUSR2 nostop noprint pass",
          "-ex",
          "run",
          "-ex",
          "thread apply all bt 40",
          "--args",
          readWrapper().executable,
          "--", // the script's arguments, -3 among them, are no options of Ardour's
          juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/daw/session.lua").getFullPathName() });
    command.addArray (commands);

    Outcome outcome;
    // Waits 60 s beyond the timeout so gdb can print the stacks after the SIGINT; with 120 s that
    // makes 180000 ms.
    const auto ran = test::runCommand (command, (timeoutSeconds + 60) * 1000);
    // Exit code -1 with no output means nothing started; the ending is left as Outcome's default.
    if (ran.exitCode == -1 && ran.output.isEmpty())
    {
        outcome.output = "could not start gdb";
        return outcome;
    }
    outcome.output = ran.output;

    // "vexa " is five characters, so "vexa done" is stored as "done", which the check below looks
    // for.
    for (const auto& line : juce::StringArray::fromLines (outcome.output))
        if (line.startsWith ("vexa "))
            outcome.lines.add (line.substring (5));

    std::smatch signal;
    const auto text = outcome.output.toStdString();
    // gdb reports, for example, Thread 3 "x" received signal SIGSEGV; group 1 is the thread and
    // group 2 the signal, and only the first report counts.
    if (std::regex_search (text, signal,
                           std::regex (R"re(Thread (\d+) "[^"]*" received signal (SIG[A-Z]+))re")))
    {
        outcome.backtrace = stackOf (outcome.output, signal[1].str());
        // SIGINT comes from timeout, so it means a hang, and the stack is that of the thread gdb
        // stopped in.
        if (signal[2] == "SIGINT")
            outcome.ending = Outcome::Ending::hung;
        else
            outcome.ending = isArdourExportFault (outcome.backtrace) ? Outcome::Ending::ardourFault
                                                                     : Outcome::Ending::crashed;
    }
    else if (outcome.lines.contains ("done"))
    {
        outcome.ending = Outcome::Ending::finished;
    }
    return outcome;
}

// Each Ardour fault or early export is appended to ardourFaults and the sessions folder is
// restored before the next try; the result is the first other outcome, or the last faulted one
// once attempts run out.
Outcome ArdourHost::runPastArdourFaults (const juce::StringArray& commands,
                                         std::vector<Outcome>& ardourFaults,
                                         const std::function<int()>& exportedEarly, int attempts)
{
    // A session folder as it was before the attempt, so that a repeated attempt starts from the same files.
    const auto sessions = folder.getChildFile ("sessions"), kept = folder.getChildFile ("sessions-before");
    // Clears the old snapshot so the copy does not merge in stale files.
    kept.deleteRecursively();
    sessions.copyDirectoryTo (kept);

    Outcome outcome;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        outcome = run (commands);
        // exportedEarly is optional and is asked only after a finished run; a positive count turns
        // the run into ardourEarly, so it is retried like an Ardour fault.
        if (outcome.finished() && exportedEarly)
            if (const auto early = exportedEarly(); early > 0)
            {
                outcome.ending = Outcome::Ending::ardourEarly;
                outcome.backtrace =
                    juce::String (early)
                    + " samples, more than the latency the plug-in reported and Ardour showed";
            }
        if (outcome.ending != Outcome::Ending::ardourFault && outcome.ending != Outcome::Ending::ardourEarly)
            return outcome;
        ardourFaults.push_back (outcome);
        // Deleted before copying, so files from the failed attempt do not survive.
        sessions.deleteRecursively();
        kept.copyDirectoryTo (sessions);
    }
    return outcome;
}

// Returns the session folder, or an invalid File if creation fails, the .ardour file is missing,
// the audio has no samples or embedding fails.
juce::File ArdourHost::makeSession (const juce::String& name, const juce::File& audio,
                                    std::vector<Outcome>& ardourFaults)
{
    const auto content = test::readAudioFile (audio);
    const auto dir = folder.getChildFile ("sessions").getChildFile (name);
    const auto outcome =
        runPastArdourFaults ({ "create", dir.getFullPathName(), name,
                               content.getNumChannels() == 1 ? "mono" : "stereo", "save", "close" },
                             ardourFaults);
    const auto session = dir.getChildFile (name + ".ardour");
    if (! outcome.finished() || ! session.existsAsFile())
        return {};

    const auto samples = content.getNumSamples();
    juce::String error;
    // The error text is discarded; only success or failure reaches the caller.
    if (samples == 0 || ! embedAudioFile (session, audio, samples, content.getNumChannels(), error))
        return {};
    return dir;
}

bool embedAudioFile (const juce::File& session, const juce::File& audio, juce::int64 samples, int channels,
                     juce::String& error)
{
    // error is set on every false return.
    auto xml = juce::XmlDocument::parse (session);
    if (xml == nullptr || ! xml->hasTagName ("Session"))
    {
        error = "not a session file";
        return false;
    }

    // Ardour 7 keeps positions in superclocks ("a" and a count); ids must lie above the session's counter.
    const auto* tempoMap = xml->getChildByName ("TempoMap");
    // Integer division, with jmax guarding against a missing rate: 960000 superclocks per second
    // at 48000 Hz gives 20, so 1000 samples become "a20000". A missing TempoMap gives 0, which is
    // rejected below.
    const auto superclocksPerSample =
        (tempoMap != nullptr ? tempoMap->getIntAttribute ("superclocks-per-second") : 0)
        / juce::jmax (1, xml->getIntAttribute ("sample-rate"));
    const auto length = "a" + juce::String (samples * superclocksPerSample);
    // Each source, both regions and the location take the next id; with id-counter 100 and stereo,
    // sources get 101 and 102, regions 103 and 104, the location 105, and 106 is written back.
    auto nextId = xml->getIntAttribute ("id-counter") + 1;
    auto* sources = xml->getChildByName ("Sources");
    auto* regions = xml->getChildByName ("Regions");
    auto* locations = xml->getChildByName ("Locations");
    juce::XmlElement* playlist = nullptr;
    // Only a playlist named "track" is used.
    if (auto* playlists = xml->getChildByName ("Playlists"))
        playlist = playlists->getChildByAttribute ("name", "track");
    if (superclocksPerSample <= 0 || sources == nullptr || regions == nullptr || locations == nullptr
        || playlist == nullptr)
    {
        error = "the session lacks what a file is embedded into";
        return false;
    }

    // One source per channel of the external file, neither writable nor removable.
    juce::StringArray sourceIds;
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* source = sources->createNewChildElement ("Source");
        // Every source names the same absolute path; "channel" picks which channel of the file it
        // reads.
        source->setAttribute ("name", audio.getFullPathName());
        source->setAttribute ("type", "audio");
        source->setAttribute ("flags", "");
        source->setAttribute ("id", nextId);
        source->setAttribute ("natural-position", "a0");
        source->setAttribute ("captured-for", "");
        source->setAttribute ("channel", channel);
        source->setAttribute ("origin", "");
        source->setAttribute ("gain", "1");
        sourceIds.add (juce::String (nextId++));
    }

    // Shared by both regions; nextId is captured by reference, so each call takes a fresh id, and
    // both regions use the whole length from a0.
    const auto region = [&] (juce::XmlElement& parent, const juce::String& name, bool wholeFile)
    {
        auto* r = parent.createNewChildElement ("Region");
        const std::pair<const char*, juce::String> attributes[] = {
            { "name", name },
            { "muted", "0" },
            { "opaque", "1" },
            { "locked", "0" },
            { "video-locked", "0" },
            { "automatic", wholeFile ? "1" : "0" },
            { "whole-file", wholeFile ? "1" : "0" },
            { "import", "0" },
            { "external", "1" },
            { "sync-marked", "0" },
            { "left-of-split", "0" },
            { "right-of-split", "0" },
            { "hidden", "0" },
            { "position-locked", "0" },
            { "valid-transients", "0" },
            { "start", "a0" },
            { "length", length + "@a0" },
            { "sync-position", "a0" },
            { "ancestral-start", "a0" },
            { "ancestral-length", "a0@a0" },
            { "stretch", "1" },
            { "shift", "1" },
            { "layering-index", "0" },
            { "tags", "" },
            { "contents", "0" },
            { "envelope-active", "0" },
            { "default-fade-in", "0" },
            { "default-fade-out", "0" },
            { "fade-in-active", "0" },
            { "fade-out-active", "0" },
            { "scale-amplitude", "1" },
            { "id", juce::String (nextId++) },
            { "type", "audio" },
            { "first-edit", "nothing" },
            { "channels", juce::String (channels) },
        };
        for (const auto& [key, value] : attributes)
            r->setAttribute (key, value);
        for (int channel = 0; channel < channels; ++channel)
        {
            // Channel N's source and master source are the same source.
            r->setAttribute ("source-" + juce::String (channel), sourceIds[channel]);
            r->setAttribute ("master-source-" + juce::String (channel), sourceIds[channel]);
        }
        return r;
    };
    // The whole-file region goes in the session's region list; the playlist copy, suffixed ".1",
    // is what sits on the track and gets a default envelope.
    region (*regions, audio.getFileNameWithoutExtension(), true);
    region (*playlist, audio.getFileNameWithoutExtension() + ".1", false)
        ->createNewChildElement ("Envelope")
        ->setAttribute ("default", "yes");

    // The session range runs from a0 to the file's length, so an export of the session covers the
    // whole file.
    auto* range = locations->createNewChildElement ("Location");
    range->setAttribute ("id", nextId++);
    range->setAttribute ("name", "session");
    range->setAttribute ("start", "a0");
    range->setAttribute ("end", length);
    range->setAttribute ("flags", "IsSessionRange");
    range->setAttribute ("locked", "0");
    range->setAttribute ("timestamp", "0");
    range->setAttribute ("cue", "0");

    // Stores the next free id so that ids Ardour makes later cannot collide with the ones added
    // here.
    xml->setAttribute ("id-counter", nextId);
    if (! xml->writeTo (session))
    {
        error = "cannot write " + session.getFullPathName();
        return false;
    }
    return true;
}

} // namespace daw
