// The LV2 bundle as Linux LV2 hosts read it: lilv's own tools list and describe it without a single complaint.

#include "common/FactoryPresets.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
struct Output
{
    juce::String out, err;
    int exitCode = -1;
};

// Runs lilv's tool with LV2_PATH holding only the built bundle's folder (lilv needs an absolute path).
Output runLilv (const juce::StringArray& command)
{
    const auto folder = juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName();
    juce::StringArray args { "/usr/bin/env", "LV2_PATH=" + folder };
    args.addArray (command);

    Output result;
    juce::ChildProcess errors, outputs;
    if (! errors.start (args, juce::ChildProcess::wantStdErr)
        || ! outputs.start (args, juce::ChildProcess::wantStdOut))
        return result;
    result.err = errors.readAllProcessOutput();
    result.out = outputs.readAllProcessOutput();
    errors.waitForProcessToFinish (30000);
    outputs.waitForProcessToFinish (30000);
    result.exitCode = (int) outputs.getExitCode();
    return result;
}
} // namespace

TEST (Lilv, ListsTheBundleWithoutErrors)
{
    const auto run = runLilv ({ "lv2ls" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");
    EXPECT_EQ (run.out.trim(), VEXA_LV2_URI);
}

TEST (Lilv, DescribesAStereoEffectWithALatencyPort)
{
    const auto run = runLilv ({ "lv2info", VEXA_LV2_URI });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");

    const auto lines = juce::StringArray::fromLines (run.out);
    EXPECT_TRUE (lines.contains ("\tName:              zyl Vexa")) << run.out;
    EXPECT_TRUE (lines.contains ("\tHas latency:       yes, reported by port 6")) << run.out;

    // Each port's description is a paragraph: count the audio ports by direction, find the latency port.
    int audioInputs = 0, audioOutputs = 0;
    bool latencyPort = false;
    juce::StringArray ports;
    for (auto rest = run.out.fromFirstOccurrenceOf ("Port 0:", true, false); rest.isNotEmpty();
         rest = rest.fromFirstOccurrenceOf ("\n\n", false, false))
        ports.add (rest.upToFirstOccurrenceOf ("\n\n", false, false));

    for (const auto& port : ports)
    {
        const bool audio = port.contains ("lv2core#AudioPort");
        audioInputs += audio && port.contains ("lv2core#InputPort") ? 1 : 0;
        audioOutputs += audio && port.contains ("lv2core#OutputPort") ? 1 : 0;
        latencyPort = latencyPort
                      || (port.contains ("Symbol:      latency") && port.contains ("lv2core#latency")
                          && port.contains ("lv2core#OutputPort"));
    }
    EXPECT_EQ (audioInputs, 2) << run.out;
    EXPECT_EQ (audioOutputs, 2) << run.out;
    EXPECT_TRUE (latencyPort) << run.out;
}

TEST (Lilv, ListsEveryFactoryPreset)
{
    const auto run = runLilv ({ "lv2info", VEXA_LV2_URI });
    EXPECT_EQ (run.err, "");
    const auto presets = run.out.fromFirstOccurrenceOf ("\tPresets:", false, false)
                             .upToFirstOccurrenceOf ("\n\n", false, false);
    juce::StringArray listed;
    for (const auto& line : juce::StringArray::fromLines (presets))
        if (line.trim().isNotEmpty())
            listed.add (line.trim());

    for (const auto& preset : vexa::factoryPresets())
        EXPECT_TRUE (listed.contains (preset.name)) << preset.name << " in " << run.out;
    EXPECT_EQ (listed.size(), (int) vexa::factoryPresets().size() + 1)
        << "the factory presets and JUCE's Default";
}
