// What the audio thread does from the host's call on, in each format: the plain hosts (tests/support/PlainLv2Host.cpp
// on lilv, tests/support/PlainVst3Host.cpp on the VST3 SDK's interfaces) run the plug-in on an audio thread of
// their own while a host would automate it: every parameter moves on every block, the type and the oversampling
// switch (the host is told of the new latency), the window is closed, or opened, dragged and closed again and
// again, and (VST3) the state is loaded from the message thread. tests/realtime/AudioThreadCounter.c, preloaded,
// counts what the thread does inside run() and process(): nothing may allocate, free, lock, signal, write, reach
// the kernel or sleep there.

#include "support/RunTool.h"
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
