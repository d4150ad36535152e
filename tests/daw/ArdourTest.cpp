// The plug-in in a real DAW: Debian's Ardour 7, headless, renders a file through the VST3 and the LV2 with
// settings the host sets, saves and reopens the session, loads factory presets from its preset list, and goes
// through many session cycles. Each render must equal vexa-render's on the same file and settings.

#include "common/DefaultSignal.h"
#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "daw/ArdourHost.h"
#include "plugin/Parameters.h"
#include "support/AudioFiles.h"
#include "support/RunTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace
{
constexpr double sampleRate = 48000.0;
// The host runs the plug-in on silence before it exports, so the offset's DC has long been taken out by the DC
// blocker when the export starts; vexa-render's fresh instance starts with the blocker at rest and lets that DC
// through for a moment (falling by 0.1 % a sample). Both are right; they agree once it has died away: compare
// from here. (The settings themselves hold from the first sample in both.)
constexpr int settled = 24000;

// id, value as a user types it
const std::vector<std::pair<juce::String, juce::String>> settings = {
    { "type", "Tanh" }, { "gain", "6" },    { "boost", "x2" },    { "offset", "0.1" },
    { "mix", "80" },    { "output", "-3" }, { "autoGain", "-6" }, { "oversampling", "x4" },
};

juce::String exportFolder (daw::ArdourHost& host)
{
    return host.folder.getChildFile ("exports").getFullPathName();
}

class InArdour : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const auto missing = daw::ArdourHost::missing();
        if (missing.isNotEmpty())
            GTEST_SKIP() << "needs " << missing << " (scripts/install-deps installs them)";

        host = std::make_unique<daw::ArdourHost>();
        input = host->folder.getChildFile ("input.wav");
        ASSERT_TRUE (test::writeWav (input, vexa::makeDefaultSignal (sampleRate), sampleRate, 32));
        if (lv2() || alone())
            return;
        uid = host->scanVst3();
        ASSERT_EQ (uid.length(), 32) << "Ardour's VST3 scanner did not take the plug-in";
    }

    void TearDown() override
    {
        // Ardour 7.3's own faults are repeated past, never hidden: each shows in the test's output.
        for (const auto& fault : faults)
            std::cout << "[ Ardour ] the step was repeated. " << fault.describe() << std::endl;
        RecordProperty ("ardour_export_faults", (int) faults.size());
    }

    bool lv2() const { return juce::String (GetParam()) == "lv2"; }
    bool alone() const { return juce::String (GetParam()) == "none"; } // Ardour with no plug-in of ours

    // The LV2 on a mono track is the bundle's mono plug-in; the VST3 takes the mono layout itself.
    juce::StringArray insert (bool monoTrack = false) const
    {
        if (alone())
            return {};
        return lv2() ? juce::StringArray { "insert", monoTrack ? "lv2-mono" : "lv2" }
                     : juce::StringArray { "insert", "vst3", uid };
    }

    // The settings as the host sets them, by their host names: plug-in units for the LV2's ports, normalised
    // values for the VST3's parameters.
    juce::StringArray set() const
    {
        juce::StringArray commands;
        for (const auto& [id, text] : settings)
        {
            juce::String error;
            const auto normalised = vexa::normalisedValueFor (id, text, error);
            EXPECT_TRUE (normalised.has_value()) << error;
            commands.addArray ({ "set", hostName (id), juce::String (plainValue (id, text)),
                                 juce::String (normalised.value_or (0.0f), 9) });
        }
        return commands;
    }

    static juce::String hostName (const juce::String& id)
    {
        return vexa::createParameterFor (id)->getName (64);
    }

    // What the LV2 port takes: the parameter's own value for the text typed (the default for none).
    static float plainValue (const juce::String& id, const juce::String& text)
    {
        juce::String error;
        return vexa::plainValueFor (id, text, error).value_or (-1000.0f);
    }

    // What the host shows for the text typed (the default for none): the LV2's port value, the VST3's normalised
    // value.
    double shown (const juce::String& id, const juce::String& text) const
    {
        if (lv2())
            return plainValue (id, text);
        juce::String error;
        return text.isEmpty() ? vexa::createParameterFor (id)->getDefaultValue()
                              : vexa::normalisedValueFor (id, text, error).value_or (-1.0f);
    }

    // vexa-render's render of the input: the file, and the latency the plug-in reported to it.
    struct Reference
    {
        juce::File file;
        juce::String latency;
    };

    Reference render (const juce::StringArray& options, const juce::String& name, const juce::File& from = {})
    {
        const auto out = host->folder.getChildFile (name + ".wav");
        juce::StringArray args { (from == juce::File() ? input : from).getFullPathName(), "-o",
                                 out.getFullPathName() };
        args.addArray (options);
        const auto [exitCode, output] = test::runTool (VEXA_RENDER_EXE, args, 120000);
        EXPECT_EQ (exitCode, 0) << output;
        const auto latency = output.fromFirstOccurrenceOf ("\nlatency: ", false, false)
                                 .upToFirstOccurrenceOf (" samples", false, false);
        EXPECT_TRUE (latency.containsOnly ("0123456789") && latency.isNotEmpty()) << output;
        return { out, latency };
    }

    // The first channel and sample from `from` on where x[n] differs from y[n + lag], if any: in the channels
    // both have (a mono render against the left channel of the master bus).
    static std::optional<std::pair<int, int>>
    differenceAt (const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y, int from, int lag)
    {
        for (int ch = 0; ch < juce::jmin (x.getNumChannels(), y.getNumChannels()); ++ch)
            for (int n = from; n < x.getNumSamples(); ++n)
                if (n + lag >= 0 && n + lag < y.getNumSamples()
                    && x.getSample (ch, n) != y.getSample (ch, n + lag))
                    return std::pair { ch, n };
        return std::nullopt;
    }

    static bool comparable (const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y)
    {
        return x.getNumSamples() > 0 && x.getNumSamples() == y.getNumSamples() && x.getNumChannels() == 2
               && y.getNumChannels() >= 1;
    }

    // By how many samples (within 256) file a runs ahead of file b, bit-identical otherwise; 0 when it does not.
    static int samplesAhead (const juce::File& a, const juce::File& b, int from)
    {
        const auto x = test::readAudioFile (a), y = test::readAudioFile (b);
        if (! comparable (x, y) || ! differenceAt (x, y, from, 0))
            return 0;
        for (int lag = 1; lag <= 256; ++lag)
            if (! differenceAt (x, y, from, lag))
                return lag;
        return 0;
    }

    // For runPastArdourFaults: how far the export runs ahead of vexa-render's render, when that is more than
    // the plug-in's reported latency. Only then is it surely the host's: by less, the plug-in could have delayed
    // its output by less than it reported.
    static std::function<int()> ahead (const juce::File& exported, const Reference& reference)
    {
        return [=]
        {
            const auto early = samplesAhead (exported, reference.file, settled);
            return early > reference.latency.getIntValue() ? early : 0;
        };
    }

    // Same length, sample-aligned, and bit-identical from `from` on.
    static ::testing::AssertionResult sameAudio (const juce::File& a, const juce::File& b, int from)
    {
        const auto x = test::readAudioFile (a), y = test::readAudioFile (b);
        if (! comparable (x, y))
            return ::testing::AssertionFailure()
                   << a.getFileName() << " has " << x.getNumSamples() << " samples, " << b.getFileName()
                   << " " << y.getNumSamples();
        const auto difference = differenceAt (x, y, from, 0);
        if (! difference)
            return ::testing::AssertionSuccess();

        const auto [ch, n] = *difference;
        auto failure = ::testing::AssertionFailure()
                       << a.getFileName() << " and " << b.getFileName() << " differ at channel " << ch
                       << ", sample " << n << ": " << x.getSample (ch, n) << " against "
                       << y.getSample (ch, n);
        // A misalignment is told as such: the host compensated a latency other than the one reported.
        for (int lag = -256; lag <= 256; ++lag)
            if (lag != 0 && ! differenceAt (x, y, from, lag))
                return failure << "; " << a.getFileName() << " equals " << b.getFileName() << " shifted by "
                               << lag << " samples";
        return failure;
    }

    // What `params` printed: host name or id -> value.
    static std::map<juce::String, double> parameters (const daw::Outcome& outcome, int which = 0)
    {
        std::map<juce::String, double> values;
        int seen = -1;
        juce::String first;
        for (const auto& line : outcome.lines)
        {
            if (! line.startsWith ("param "))
                continue;
            auto tokens = juce::StringArray::fromTokens (line, " ", "");
            if (tokens[1] == first || first.isEmpty())
                ++seen;
            if (first.isEmpty())
                first = tokens[1];
            if (seen == which)
                values[tokens[1]] = tokens[2].getDoubleValue();
        }
        return values;
    }

    // What a user does with a session: the plug-in inserted and set, an export, save and close; then the session
    // reopened and exported again. The first run prints the parameters at insertion and after setting them, the
    // second after reopening; the exports are <name>-first.wav and <name>-reopened.wav.
    struct InsertedAndReopened
    {
        daw::Outcome inserted, reopened;
        juce::File first, again;
    };

    InsertedAndReopened insertExportAndReopen (const juce::String& session, const juce::String& name,
                                               bool monoTrack, const Reference& reference)
    {
        const auto exports = juce::File (exportFolder (*host));
        InsertedAndReopened result;
        result.first = exports.getChildFile (name + "-first.wav");
        result.again = exports.getChildFile (name + "-reopened.wav");

        juce::StringArray first { "open", session, name };
        first.addArray (insert (monoTrack));
        first.add ("params");
        first.addArray (set());
        first.addArray ({ "cycles", "20", "params", "latency", reference.latency, "export",
                          exportFolder (*host), name + "-first", "save", "close" });
        result.inserted = host->runPastArdourFaults (first, faults, ahead (result.first, reference));
        if (! result.inserted.finished())
            return result;
        result.reopened =
            host->runPastArdourFaults ({ "open", session, name, "params", "latency", reference.latency,
                                         "export", exportFolder (*host), name + "-reopened", "close" },
                                       faults, ahead (result.again, reference));
        return result;
    }

    // Open a session, insert the plug-in, export, close: again and again, each time from the saved session.
    // A crash in Ardour's own export code is counted; any other crash or a hang fails.
    void sessionCycles()
    {
        const auto dir = host->makeSession ("cycles", input, faults);
        ASSERT_TRUE (dir.isDirectory());
        const auto pristine = host->folder.getChildFile ("cycles-pristine");
        ASSERT_TRUE (dir.copyDirectoryTo (pristine));

        constexpr int cycles = 8;
        int ardourFaults = 0;
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            dir.deleteRecursively();
            pristine.copyDirectoryTo (dir);
            juce::StringArray commands { "open", dir.getFullPathName(), "cycles" };
            commands.addArray (insert());
            commands.addArray ({ "cycles", "10", "export", exportFolder (*host), "cycle", "close" });
            const auto outcome = host->run (commands);
            if (outcome.ending == daw::Outcome::Ending::ardourFault)
            {
                ++ardourFaults;
                faults.push_back (outcome);
                continue;
            }
            ASSERT_TRUE (outcome.finished()) << "cycle " << cycle << ": " << outcome.describe();
        }
        std::cout << "[ Ardour ] " << ardourFaults << " of " << cycles
                  << " cycles ended in Ardour's own export fault" << std::endl;
        EXPECT_LT (ardourFaults, cycles) << "Ardour never got through a cycle";
    }

    std::unique_ptr<daw::ArdourHost> host;
    juce::File input;
    juce::String uid;
    std::vector<daw::Outcome> faults;
};

} // namespace

TEST_P (InArdour, RendersAsVexaRenderDoesAndAgainAfterTheSessionIsReopened)
{
    const auto dir = host->makeSession ("render", input, faults);
    ASSERT_TRUE (dir.isDirectory());
    const auto session = dir.getFullPathName();

    juce::StringArray options;
    for (const auto& [id, text] : settings)
        options.addArray ({ "--set", id + "=" + text });
    const auto reference = render (options, "reference");

    const auto [inserted, reopened, first, again] =
        insertExportAndReopen (session, "render", false, reference);
    ASSERT_TRUE (inserted.finished()) << inserted.describe();
    ASSERT_TRUE (reopened.finished()) << reopened.describe();

    EXPECT_TRUE (sameAudio (first, reference.file, settled));
    EXPECT_TRUE (sameAudio (again, reference.file, settled));

    // What the host shows, the true values in both formats (the LV2's ports in the parameters' own units):
    // the defaults right after insertion, then the values it set, and the same after reopening the session.
    const auto atInsert = parameters (inserted, 0), afterSet = parameters (inserted, 1),
               afterReopen = parameters (reopened, 0);
    for (const auto& id : th::Parameters::ids())
        EXPECT_NEAR (atInsert.at (hostName (id)), shown (id, {}), 1e-5) << id << " at insertion";
    for (const auto& [id, text] : settings)
    {
        EXPECT_NEAR (afterSet.at (hostName (id)), shown (id, text), 1e-5) << id;
        EXPECT_NEAR (afterReopen.at (hostName (id)), shown (id, text), 1e-5) << id;
    }
}

TEST_P (InArdour, AMonoTrackWithStrictIoRendersAsVexaRendersMonoRender)
{
    // The built-in signal's left channel as a mono file, on a mono track whose output feeds the master's left.
    auto signal = vexa::makeDefaultSignal (sampleRate);
    const juce::AudioBuffer<float> left (signal.getArrayOfWritePointers(), 1, signal.getNumSamples());
    const auto monoInput = host->folder.getChildFile ("input-mono.wav");
    ASSERT_TRUE (test::writeWav (monoInput, left, sampleRate, 32));
    const auto dir = host->makeSession ("mono", monoInput, faults);
    ASSERT_TRUE (dir.isDirectory());
    const auto session = dir.getFullPathName();

    juce::StringArray options;
    for (const auto& [id, text] : settings)
        options.addArray ({ "--set", id + "=" + text });
    const auto reference = render (options, "reference-mono", monoInput);
    ASSERT_EQ (test::readAudioFile (reference.file).getNumChannels(), 1);

    const auto [inserted, reopened, first, again] = insertExportAndReopen (session, "mono", true, reference);
    ASSERT_TRUE (inserted.finished()) << inserted.describe();
    ASSERT_TRUE (reopened.finished()) << reopened.describe();

    for (const auto& exported : { first, again })
    {
        const auto name = exported.getFileName();
        EXPECT_TRUE (sameAudio (exported, reference.file, settled)) << name;
        // Strict I/O: the track gives the master one channel, and nothing reaches the right.
        const auto audio = test::readAudioFile (exported);
        ASSERT_EQ (audio.getNumChannels(), 2) << name;
        EXPECT_EQ (audio.getMagnitude (1, 0, audio.getNumSamples()), 0.0f) << name;
        EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.1f) << name;
    }
    const auto afterReopen = parameters (reopened, 0);
    for (const auto& [id, text] : settings)
        EXPECT_NEAR (afterReopen.at (hostName (id)), shown (id, text), 1e-5) << id;
}

TEST_P (InArdour, LoadsAFactoryPresetFromItsPresetList)
{
    const auto dir = host->makeSession ("preset", input, faults);
    ASSERT_TRUE (dir.isDirectory());

    const juce::String preset = "Drum Bus Smash";
    const auto reference = render ({ "--preset", preset }, "reference-preset");
    juce::StringArray commands { "open", dir.getFullPathName(), "preset" };
    commands.addArray (insert());
    commands.addArray ({ "preset", preset, "cycles", "20", "params", "latency", reference.latency, "export",
                         exportFolder (*host), "preset", "close" });
    // Before the VST3 client deferred its restart request, Ardour hung here for good (see
    // cmake/juce-patches/0001-vst3-restart-after-a-state-deferred.patch); a hang ends at the timeout with the
    // stuck thread's stack.
    const auto exported = juce::File (exportFolder (*host)).getChildFile ("preset.wav");
    const auto outcome = host->runPastArdourFaults (commands, faults, ahead (exported, reference));
    ASSERT_TRUE (outcome.finished()) << outcome.describe();
    EXPECT_TRUE (outcome.lines.contains ("preset " + preset));

    EXPECT_TRUE (sameAudio (exported, reference.file, settled));
    // Every value the preset sets, those it leaves at their defaults included.
    const auto values = parameters (outcome);
    const auto* factory = vexa::findFactoryPreset (preset);
    ASSERT_NE (factory, nullptr);
    for (const auto& id : th::Parameters::ids())
    {
        juce::String text;
        for (const auto& [settingId, settingText] : factory->settings)
            if (settingId == id)
                text = settingText;
        EXPECT_NEAR (values.at (hostName (id)), shown (id, text), 1e-5) << preset << " " << id;
    }
}

TEST_P (InArdour, SessionCyclesNeverCrashInThePlugin)
{
    sessionCycles();
}

// The reproduction of Ardour's export faults with no plug-in of ours: the same cycles, nothing inserted. They
// crash about as often as with the plug-in, which is why the tests above count them as Ardour's.
class WithoutPlugIn : public InArdour
{
};

TEST_P (WithoutPlugIn, SessionCyclesShowArdoursOwnExportFaults)
{
    sessionCycles();
}

// The host's own bypass button on the LV2. The LV2 names "Active" as the plug-in's own on/off switch
// (lv2:designation lv2:enabled): Ardour's button then switches it, so the plug-in keeps running off, with its
// latency and its oversampler, and the host's compensation holds; the plug-in's window shows the same state.
class HostBypass : public InArdour
{
};

TEST_P (HostBypass, SwitchesActiveKeepsTheAudioAlignedAndIsRestoredWithTheSession)
{
    const auto dir = host->makeSession ("bypass", input, faults);
    ASSERT_TRUE (dir.isDirectory());
    const auto session = dir.getFullPathName();

    // Off, the plug-in passes its input through the oversampler and the DC blocker, late by its latency: as
    // vexa-render does with "active" off, which the host's compensation must align with the input.
    juce::StringArray options { "--set", "active=Off" };
    for (const auto& [id, text] : settings)
        options.addArray ({ "--set", id + "=" + text });
    const auto reference = render (options, "reference-off");
    ASSERT_NE (reference.latency, "0");

    const auto exports = juce::File (exportFolder (*host));
    const auto first = exports.getChildFile ("bypassed-first.wav"),
               again = exports.getChildFile ("bypassed-reopened.wav");
    juce::StringArray commands { "open", session, "bypass" };
    commands.addArray (insert());
    commands.addArray (set());
    commands.addArray ({ "cycles", "20", "enable", "no", "cycles", "20", "enabled", "params", "latency",
                         reference.latency, "export", exportFolder (*host), "bypassed-first", "save",
                         "close" });
    const auto bypassed = host->runPastArdourFaults (commands, faults, ahead (first, reference));
    ASSERT_TRUE (bypassed.finished()) << bypassed.describe();
    const auto reopened = host->runPastArdourFaults ({ "open", session, "bypass", "enabled", "params",
                                                       "latency", reference.latency, "export",
                                                       exportFolder (*host), "bypassed-reopened", "close" },
                                                     faults, ahead (again, reference));
    ASSERT_TRUE (reopened.finished()) << reopened.describe();

    // The host's button shows the insert off, and it turned the plug-in's own switch off.
    for (const auto* outcome : { &bypassed, &reopened })
    {
        EXPECT_TRUE (outcome->lines.contains ("enabled 0")) << outcome->output;
        EXPECT_NEAR (parameters (*outcome).at (hostName ("active")), 0.0, 1e-6);
    }
    EXPECT_TRUE (sameAudio (first, reference.file, settled));
    EXPECT_TRUE (sameAudio (again, reference.file, settled));
}

const auto paramName = [] (const auto& format) { return std::string (format.param); };
INSTANTIATE_TEST_SUITE_P (Formats, InArdour, ::testing::Values ("vst3", "lv2"), paramName);
INSTANTIATE_TEST_SUITE_P (Ardour, WithoutPlugIn, ::testing::Values ("none"), paramName);
// The VST3's bypass is the host-side parameter JUCE's client adds, as every VST3 host expects.
INSTANTIATE_TEST_SUITE_P (Ardour, HostBypass, ::testing::Values ("lv2"), paramName);
