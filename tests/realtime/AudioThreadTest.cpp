// What the audio thread does from the host's call on, in each format: the plain hosts (tests/support/PlainLv2Host.cpp
// on lilv, tests/support/PlainVst3Host.cpp on the VST3 SDK's interfaces) run the plug-in on an audio thread of
// their own while a host would automate it: every parameter moves on every block, the type and the oversampling
// switch (the host is told of the new latency), the window is closed, or opened, dragged and closed again and
// again, and (VST3) the state is loaded from the message thread. tests/realtime/AudioThreadCounter.c, preloaded,
// counts what the thread does inside run() and process(): nothing may allocate, free, lock, signal, write, reach
// the kernel or sleep there. The standalone application is counted on JUCE's ALSA thread between its calls into
// the sound device, while a user works its window.

#include "support/ReferenceImages.h"
#include "support/Render.h"
#include "support/RunTool.h"
#include "support/StandaloneOnScreen.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// "audio thread: allocations N frees N …" as a map; empty when the host printed no such line.
std::map<juce::String, long> countsIn (const juce::String& output)
{
    std::map<juce::String, long> counts;
    const auto line = output.fromFirstOccurrenceOf ("audio thread:", false, false)
                          .upToFirstOccurrenceOf ("\n", false, false);
    auto tokens = juce::StringArray::fromTokens (line.trim(), " ", "");
    tokens.removeEmptyStrings();
    for (int i = 0; i + 1 < tokens.size(); i += 2)
        counts[tokens[i]] = tokens[i + 1].getLargeIntValue();
    return counts;
}

struct Run
{
    test::ToolRun run;
    std::map<juce::String, long> counts;
};

Run runHost (const juce::StringArray& host, const juce::String& planted = {})
{
    test::VirtualDisplay display;
    EXPECT_TRUE (display.running()) << "no Xvfb";
    test::Folder home; // a new user's: the window opens at scale 1
    juce::StringArray command { "env", "DISPLAY=" + display.name(), "HOME=" + home.dir.getFullPathName(),
                                "XDG_CONFIG_HOME=" + home.dir.getFullPathName(),
                                juce::String ("LD_PRELOAD=") + VEXA_AUDIO_THREAD_COUNTER };
    if (planted.isNotEmpty())
        command.add ("VEXA_PLANT=" + planted);
    command.addArray (host);
    Run result;
    result.run = test::runCommand (command, 120000);
    result.counts = countsIn (result.run.output);
    return result;
}

juce::StringArray lv2Host (const char* uri, const char* window)
{
    return { VEXA_PLAIN_LV2_HOST, juce::File (VEXA_LV2_BUNDLE).getFullPathName() + "/", uri, "audio",
             window };
}

juce::StringArray vst3Host (const char* scenario)
{
    const auto module = juce::File (VEXA_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/zyl Vexa.so");
    return { VEXA_PLAIN_VST3_HOST, module.getFullPathName(), scenario, "capture" };
}

const char* const kinds[] = { "allocations", "frees",  "locks",    "trylocks",
                              "signals",     "writes", "syscalls", "sleeps" };
} // namespace

// Before a zero is believed: the counter sees a vector growing and a std::mutex taken next to the plug-in's
// run(), on the host's audio thread.
TEST (AudioThreadCounter, CatchesAVectorGrowingAndAMutexInTheAudioPath)
{
    const auto grown = runHost (lv2Host (VEXA_LV2_URI, "closed"), "vector");
    ASSERT_EQ (grown.run.exitCode, 0) << grown.run.output;
    ASSERT_EQ (grown.counts.count ("allocations"), 1u) << grown.run.output;
    EXPECT_GE (grown.counts.at ("allocations"), 8) << grown.run.output; // 400 pushed: 9 growths
    EXPECT_GE (grown.counts.at ("frees"), 7) << grown.run.output;

    const auto locked = runHost (lv2Host (VEXA_LV2_URI, "closed"), "mutex");
    ASSERT_EQ (locked.run.exitCode, 0) << locked.run.output;
    ASSERT_EQ (locked.counts.count ("locks"), 1u) << locked.run.output;
    EXPECT_GE (locked.counts.at ("locks"), locked.counts.at ("calls")) << locked.run.output;
}

// A host and what it is run with, named for the test's output.
struct HostRun
{
    const char* name;
    juce::StringArray command;

    friend void PrintTo (const HostRun& run, std::ostream* out) { *out << run.name; }
};

class AudioThread : public ::testing::TestWithParam<HostRun>
{
};

TEST_P (AudioThread, NeverAllocatesLocksWritesOrSleepsInsideTheHostsCall)
{
    const auto& [what, host] = GetParam();
    const auto counted = runHost (host);
    ASSERT_EQ (counted.run.exitCode, 0) << counted.run.output;
    ASSERT_EQ (counted.counts.count ("calls"), 1u) << "the counter was not loaded\n" << counted.run.output;
    EXPECT_EQ (counted.counts.at ("calls"), 400) << counted.run.output;
    for (const auto* kind : kinds)
        EXPECT_EQ (counted.counts.at (kind), 0) << kind << " on the audio thread\n" << counted.run.output;

    const juce::String output = counted.run.output;
    if (output.contains ("latency restarts"))
    {
        // The host is still told of each new latency, from the message thread.
        const auto restarts = output.fromFirstOccurrenceOf ("latency restarts ", false, false);
        EXPECT_GT (restarts.getIntValue(), 0) << output;
        // JUCE's VST3 client on Linux runs a message thread of its own while no window of it is open, and its
        // restart requests come from there: the VST3 rules ask for the host's UI thread (JUCE's own hosting
        // asserts it, and copes). Hosts take it (the render and latency tests in Ardour pass); this pins where
        // they come from, so that a change in JUCE is seen.
        const int fromAnotherThread = restarts.fromFirstOccurrenceOf (", ", false, false).getIntValue();
        if (juce::String (what).contains ("window_closed"))
        {
            EXPECT_EQ (fromAnotherThread, restarts.getIntValue()) << output;
        }
        EXPECT_TRUE (output.contains ("unloading: 0 handlers, 0 timers")) << output;
    }
    // The same run is a host playing automation with the window open: the window must write nothing back (a
    // write is a touch that would overwrite the automation).
    if (output.contains ("window wrote"))
    {
        EXPECT_TRUE (output.contains ("window wrote 0 values")) << output;
    }
    if (juce::String (what).contains ("window_open"))
    {
        EXPECT_GT (output.fromFirstOccurrenceOf ("window opened ", false, false).getIntValue(), 1) << output;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Formats, AudioThread,
    ::testing::Values (HostRun { "lv2_window_closed", lv2Host (VEXA_LV2_URI, "closed") },
                       HostRun { "lv2_window_open", lv2Host (VEXA_LV2_URI, "window") },
                       HostRun { "lv2_mono_window_open", lv2Host (VEXA_LV2_MONO_URI, "window") },
                       HostRun { "vst3_window_closed", vst3Host ("audio") },
                       HostRun { "vst3_window_open", vst3Host ("audio-window") }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

namespace
{
// A value the standalone saved as it quit, in its settings file.
juce::XmlElement savedValue (const juce::File& settingsFile, const juce::String& name)
{
    if (const auto settings = juce::XmlDocument::parse (settingsFile))
        for (const auto* entry : settings->getChildIterator())
            if (entry->getStringAttribute ("name") == name)
                return *entry;
    return juce::XmlElement ("none");
}

// The audio device's settings it saved: the "audioSetup" value's DEVICESETUP element.
juce::XmlElement savedAudioSetup (const juce::File& settingsFile)
{
    const auto value = savedValue (settingsFile, "audioSetup");
    const auto* setup = value.getChildByName ("DEVICESETUP");
    return setup != nullptr ? *setup : juce::XmlElement ("none");
}

// The plug-in's parameter values in the state it saved ("filterState"): the parameter tree's children, id to
// value.
std::map<juce::String, double> savedParameters (const juce::File& settingsFile)
{
    std::map<juce::String, double> values;
    const auto encoded = savedValue (settingsFile, "filterState").getStringAttribute ("val");
    juce::MemoryBlock state;
    if (! state.fromBase64Encoding (encoded))
        return values;
    const auto tree = juce::ValueTree::readFromData (state.getData(), state.getSize());
    for (int i = 0; i < tree.getNumChildren(); ++i)
        values[tree.getChild (i).getProperty ("id").toString()] = tree.getChild (i).getProperty ("value");
    return values;
}
} // namespace

// The standalone on a sound device (ALSA's null device, the test machines having no sound card, paced in real
// time by the counter), its window open and painting: a user drags the gain dial, resets the plug-in from the
// Options menu (the plug-in and its window are made again while the device runs), picks oversampling factors (a
// new latency each), moves the offset, plays the audio settings' test sound and changes the buffer size (the
// device restarts), then closes the window. JUCE's audio thread, between its reads and writes on the device,
// runs the device manager, the standalone's callback and the plug-in: none of it may allocate, free, lock,
// write, reach the kernel or sleep.
TEST (AudioThread, StandaloneOnASoundDeviceWhileAUserWorksTheWindow)
{
    test::StandaloneOnScreen standalone;
    ASSERT_TRUE (standalone.home.dir.getChildFile (".asoundrc")
                     .replaceWithText ("pcm.!default {\n    type null\n}\n"));
    ASSERT_TRUE (standalone.start ({ juce::String ("LD_PRELOAD=") + VEXA_AUDIO_THREAD_COUNTER,
                                     "VEXA_AUDIO_THREAD_NAME=JUCE ALSA", "VEXA_AUDIO_DEVICE_RATE=44100" }));
    auto& screen = standalone.screen;
    const auto window = standalone.window;
    const auto config = standalone.config;

    // The editor sits at the bottom of the window, inside its 4-pixel border; the Options button in the title
    // bar.
    const auto bounds = [&] { return screen.screenBounds (*window); };
    const auto editor = [&] { return bounds().getBottomLeft().translated (4, -4 - 350); };
    const auto optionsButton = [&] { return bounds().getPosition().translated (38, 15); };
    const juce::Point<int> oversamplingSelector { 115, 315 };

    const auto editorShown = [&] {
        return screen.capture (*window).getClippedImage ({ 4, bounds().getHeight() - 4 - 350, 399, 350 });
    };
    const auto dragGain = [&]
    {
        screen.drag (editor() + test::gainDialCentre, editor() + test::gainDialCentre.translated (0, -30));
        screen.drag (editor() + test::gainDialCentre, editor() + test::gainDialCentre.translated (0, 20));
    };
    const auto defaultWindow = test::referenceImage (
        juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference"), "window-silent-default-scale1");
    ASSERT_TRUE (defaultWindow.isValid());

    dragGain();
    ASSERT_FALSE (test::looksLike (editorShown(), defaultWindow)) << "the drag did not move the gain dial";

    // Options, then the menu's last item, "Reset to default state": the standalone deletes the plug-in and its
    // window and makes them again, while the device runs. The new window shows the default values.
    screen.click (optionsButton());
    juce::Thread::sleep (300);
    screen.key (optionsButton(), "Up");
    screen.key (optionsButton(), "Return");
    juce::Image shown;
    EXPECT_TRUE (
        test::waitUntil ([&] { return test::looksLike (shown = editorShown(), defaultWindow); }, 5000))
        << "the plug-in was not reset";
    test::dump (shown, "standalone-after-reset");

    for (int i = 0; i < 4; ++i)
        dragGain();
    // Each pick steps the selector's list down by one: x2, x4, x8.
    for (int i = 0; i < 3; ++i)
    {
        screen.click (editor() + oversamplingSelector);
        juce::Thread::sleep (300);
        screen.key (editor() + oversamplingSelector, "Down");
        screen.key (editor() + oversamplingSelector, "Return");
        juce::Thread::sleep (500);
    }
    // The device's input is silence (and muted); an offset makes the plug-in's output a step, which the output
    // meter shows until its readouts have fallen back: the plug-in itself ran on the audio thread, not only the
    // device.
    const juce::Point<int> offsetDial { 169, 260 };
    const juce::Rectangle<int> meters { 339, 32, 60, 180 };
    const auto metersShown = [&] { return editorShown().getClippedImage (meters); };
    const auto metersShowAStepAfterAnOffsetDrag = [&] (int dy)
    {
        EXPECT_TRUE (test::waitUntil (
            [&] { return test::identical (metersShown(), defaultWindow.getClippedImage (meters)); }, 10000))
            << "the meters did not fall back";
        screen.drag (editor() + offsetDial, editor() + offsetDial.translated (0, dy));
        return test::waitUntil (
            [&] { return ! test::identical (metersShown(), defaultWindow.getClippedImage (meters)); }, 5000);
    };
    EXPECT_TRUE (metersShowAStepAfterAnOffsetDrag (-40))
        << "the output meter shows nothing: the plug-in did not run";
    test::dump (screen.capture (*window), "standalone-worked");

    // Options, "Audio/MIDI Settings...": the test sound played to its end, and a new buffer size, which restarts
    // the device with the plug-in in it.
    screen.click (optionsButton());
    juce::Thread::sleep (300);
    screen.click (optionsButton().translated (87, 10));
    const auto settings = screen.waitForWindow ("Audio/MIDI Settings", 10000);
    ASSERT_TRUE (settings.has_value()) << standalone.process->output();
    juce::Thread::sleep (500);
    const auto dialog = screen.screenBounds (*settings).getPosition();
    screen.click (dialog.translated (453, 62)); // "Test": a second of a sine, freed when the next one comes
    juce::Thread::sleep (1500);
    screen.click (dialog.translated (325, 357)); // the buffer sizes, two down from 512
    juce::Thread::sleep (300);
    screen.key (dialog.translated (325, 357), "Down");
    screen.key (dialog.translated (325, 357), "Down");
    screen.key (dialog.translated (325, 357), "Return");
    juce::Thread::sleep (500);
    test::dump (screen.capture (*settings), "standalone-audio-settings");
    screen.requestClose (*settings);
    EXPECT_TRUE (metersShowAStepAfterAnOffsetDrag (80))
        << "the plug-in did not run after the device restarted";

    screen.requestClose (*window);
    ASSERT_EQ (standalone.process->waitForExit (20000), 0) << standalone.process->output();
    const auto output = standalone.process->output();

    // What the user did took effect: the state the standalone saved as it quit.
    const auto saved = savedParameters (config.getChildFile ("zyl Vexa.settings"));
    ASSERT_EQ (saved.count ("gain"), 1u) << "no state saved\n" << output;
    EXPECT_NE (saved.at ("gain"), 0.0) << "the drags did not reach the plug-in";
    EXPECT_EQ (saved.at ("oversampling"), 3.0) << "three picks from Off end at x8";
    EXPECT_LT (saved.at ("offset"), 0.0) << "the offset drags did not reach the plug-in";
    EXPECT_EQ (
        savedAudioSetup (config.getChildFile ("zyl Vexa.settings")).getIntAttribute ("audioDeviceBufferSize"),
        640)
        << "the buffer size was not changed";

    const auto counts = countsIn (output);
    ASSERT_EQ (counts.count ("calls"), 1u) << "the counter was not loaded\n" << output;
    EXPECT_GT (counts.at ("calls"), 100) << "the device ran " << counts.at ("calls") << " periods\n"
                                         << output;
    for (const auto* kind : kinds)
        EXPECT_EQ (counts.at (kind), 0) << kind << " on the audio thread\n" << output;
}
