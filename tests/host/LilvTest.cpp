// The LV2 bundle as Linux LV2 hosts read it: lilv's own tools list and describe it without a single complaint.

#include "common/FactoryPresets.h"
#include "plugin/Parameters.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// Captures one lilv tool run: its standard output, its standard error and the exit code, which
// stays -1 when either process fails to start.
struct Output
{
    juce::String out, err;
    int exitCode = -1;
};

// Runs lilv's tool with LV2_PATH holding only the built bundle's folder, or `path` (lilv needs absolute paths).
Output runLilv (const juce::StringArray& command, const juce::String& path = {})
{
    // LV2_PATH lists folders that hold bundles, so the bundle's parent folder goes in, not the
    // bundle itself.
    const auto folder = juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName();
    // /usr/bin/env sets LV2_PATH for the child alone, so the tool searches only the given folders
    // and the test process's own environment stays as it was.
    juce::StringArray args { "/usr/bin/env", "LV2_PATH=" + (path.isEmpty() ? folder : path) };
    args.addArray (command);

    Output result;
    // The command runs twice, once per stream, so that standard error and standard output arrive
    // as separate texts rather than interleaved in one.
    juce::ChildProcess errors, outputs;
    // On a failed start the result goes back with empty texts and exit code -1, which the tests'
    // exit-code checks reject.
    if (! errors.start (args, juce::ChildProcess::wantStdErr)
        || ! outputs.start (args, juce::ChildProcess::wantStdOut))
        return result;
    // Each stream is read to its end before the waits, which are bounded at 30 seconds each.
    result.err = errors.readAllProcessOutput();
    result.out = outputs.readAllProcessOutput();
    errors.waitForProcessToFinish (30000);
    outputs.waitForProcessToFinish (30000);
    // Only the standard-output run's exit code is kept; the other run's is ignored.
    result.exitCode = (int) outputs.getExitCode();
    return result;
}
} // namespace

TEST (Lilv, ListsTheStereoAndTheMonoPlugInWithoutErrors)
{
    const auto run = runLilv ({ "lv2ls" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");
    // trim drops the trailing newline so no empty entry is listed; fromLines then gives one URI
    // per line.
    auto listed = juce::StringArray::fromLines (run.out.trim());
    // A case-sensitive sort, so the comparison below holds only if the stereo URI sorts before the
    // mono one.
    listed.sort (false);
    EXPECT_EQ (listed, juce::StringArray ({ VEXA_LV2_URI, VEXA_LV2_MONO_URI })) << run.out;
}

namespace
{
// One plug-in variant: its URI, the name lv2info must print and its audio channels in each
// direction.
struct Described
{
    const char* uri;
    const char* name;
    int channels;
};
} // namespace

// Each value given at instantiation runs every TEST_P of this fixture once.
class LilvDescribes : public ::testing::TestWithParam<Described>
{
};

TEST_P (LilvDescribes, AnEffectWithItsAudioPortsTheParametersAndALatencyPort)
{
    const auto [uri, name, channels] = GetParam();
    const auto run = runLilv ({ "lv2info", uri });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");

    const auto lines = juce::StringArray::fromLines (run.out);
    // lv2info pads its field names to a fixed column, so these texts must match its spacing
    // exactly.
    EXPECT_TRUE (lines.contains ("\tName:              " + juce::String (name))) << run.out;
    // Port 9 is the one after the nine control ports 0 to 8.
    EXPECT_TRUE (lines.contains ("\tHas latency:       yes, reported by port 9")) << run.out;

    // Each port's description runs from its "Port N:" line to the next one's: count the audio ports by
    // direction, find the latency port.
    int audioInputs = 0, audioOutputs = 0;
    bool latencyPort = false;
    juce::StringArray ports;
    // Stops at the first index with no "Port i:" header; each slice keeps its own header, ends
    // before the next, and the last runs to the end of the output. trimStart drops the tab so
    // every slice starts with "Port i:".
    for (int i = 0; run.out.contains ("\tPort " + juce::String (i) + ":"); ++i)
        ports.add (run.out.fromFirstOccurrenceOf ("\tPort " + juce::String (i) + ":", true, false)
                       .upToFirstOccurrenceOf ("\tPort " + juce::String (i + 1) + ":", false, false)
                       .trimStart());
    // Nine control ports, the latency port and one input and one output per channel: 14 for
    // stereo, 12 for mono.
    EXPECT_EQ (ports.size(), 10 + 2 * channels) << run.out;

    for (const auto& port : ports)
    {
        const bool audio = port.contains ("lv2core#AudioPort");
        audioInputs += audio && port.contains ("lv2core#InputPort") ? 1 : 0;
        audioOutputs += audio && port.contains ("lv2core#OutputPort") ? 1 : 0;
        // The latency port must carry the symbol, the latency designation and the output direction
        // all at once.
        latencyPort = latencyPort
                      || (port.contains ("Symbol:      latency") && port.contains ("lv2core#latency")
                          && port.contains ("lv2core#OutputPort"));
    }
    EXPECT_EQ (audioInputs, channels) << run.out;
    EXPECT_EQ (audioOutputs, channels) << run.out;
    // The audio ports follow the latency port, the inputs first.
    for (int i = 0; i < 2 * channels && 10 + i < ports.size(); ++i)
        EXPECT_TRUE (ports[10 + i].contains (i < channels ? "lv2core#InputPort" : "lv2core#OutputPort"))
            << ports[10 + i];
    EXPECT_TRUE (latencyPort) << run.out;

    // Ports 0 to 8 are the parameters in their order, in their own units, as the definitions give them.
    const th::Parameters p;
    struct Expected
    {
        juce::String symbol, name;
        float minimum, maximum, defaultValue;
        juce::StringArray properties, scalePoints;
    };
    // A choice of n labels gives range 0 to n-1, its default index, the integer and enumeration
    // properties and one scale point per label; four labels give maximum 3 and points "0.0 = ..."
    // to "3.0 = ...".
    const auto choice = [] (const my::ChoiceParamDef& d)
    {
        juce::StringArray points;
        for (int i = 0; i < d.choices.size(); ++i)
            points.add (juce::String (i) + ".0 = \"" + d.choices[i] + "\"");
        return Expected { d.id,
                          d.name,
                          0.0f,
                          (float) d.choices.size() - 1.0f,
                          (float) d.defaultIndex,
                          { "lv2core#integer", "lv2core#enumeration" },
                          points };
    };
    // A number keeps its definition's range and default, with no properties or scale points
    // required.
    const auto number = [] (const my::FloatParamDef& d)
    { return Expected { d.id, d.name, d.minValue, d.maxValue, d.defaultValue, {}, {} }; };
    // The order here must match the port indices 0 to 8.
    const Expected expected[] = {
        // The on/off switch: the plug-in's own bypass for hosts, Off and On by name.
        { p.active.id,
          p.active.name,
          0.0f,
          1.0f,
          1.0f,
          { "lv2core#integer", "lv2core#enumeration", "Designation: http://lv2plug.in/ns/lv2core#enabled" },
          { "0.0 = \"" + p.active.offText + "\"", "1.0 = \"" + p.active.onText + "\"" } },
        choice (p.type),
        number (p.gain),
        choice (p.boost),
        number (p.offset),
        number (p.mix),
        number (p.output),
        number (p.autoGain),
        choice (p.oversampling),
    };
    // Stops the test before the loop indexes ports 0 to 8 if fewer were found.
    ASSERT_GE (ports.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        const auto& e = expected[i];
        const auto& port = ports[i];
        EXPECT_TRUE (port.startsWith ("Port " + juce::String (i) + ":")) << port;
        EXPECT_TRUE (port.contains ("lv2core#ControlPort") && port.contains ("lv2core#InputPort")) << port;
        // The trailing newline keeps a symbol from matching a longer one that begins with it.
        EXPECT_TRUE (port.contains ("Symbol:      " + e.symbol + "\n")) << port;
        EXPECT_TRUE (port.contains ("Name:        " + e.name + "\n")) << port;
        // Six decimals, as lv2info prints numbers.
        EXPECT_TRUE (port.contains ("Minimum:     " + juce::String (e.minimum, 6) + "\n")) << port;
        EXPECT_TRUE (port.contains ("Maximum:     " + juce::String (e.maximum, 6) + "\n")) << port;
        EXPECT_TRUE (port.contains ("Default:     " + juce::String (e.defaultValue, 6) + "\n")) << port;
        for (const auto& property : e.properties)
            EXPECT_TRUE (port.contains (property)) << property << " in\n" << port;
        for (const auto& point : e.scalePoints)
            EXPECT_TRUE (port.contains (point)) << point << " in\n" << port;
        // One switch a host may take for its bypass, no more.
        EXPECT_EQ (port.contains ("lv2core#enabled"), i == 0) << port;
    }
}

// The last argument names each instantiation by its channel count.
INSTANTIATE_TEST_SUITE_P (StereoAndMono, LilvDescribes,
                          ::testing::Values (Described { VEXA_LV2_URI, "zyl Vexa", 2 },
                                             Described { VEXA_LV2_MONO_URI, "zyl Vexa Mono", 1 }),
                          [] (const auto& suiteParam)
                          { return suiteParam.param.channels == 1 ? "Mono" : "Stereo"; });

class LilvListsPresets : public ::testing::TestWithParam<const char*>
{
};

TEST_P (LilvListsPresets, EveryFactoryPreset)
{
    const auto run = runLilv ({ "lv2info", GetParam() });
    EXPECT_EQ (run.err, "");
    // The preset list runs from the "Presets:" field to the first blank line; each non-empty
    // trimmed line is one preset name.
    const auto presets = run.out.fromFirstOccurrenceOf ("\tPresets:", false, false)
                             .upToFirstOccurrenceOf ("\n\n", false, false);
    juce::StringArray listed;
    for (const auto& line : juce::StringArray::fromLines (presets))
        if (line.trim().isNotEmpty())
            listed.add (line.trim());

    for (const auto& preset : vexa::factoryPresets())
        EXPECT_TRUE (listed.contains (preset.name)) << preset.name << " in " << run.out;
    // With every factory preset found, an equal count leaves no room for extra presets.
    EXPECT_EQ (listed.size(), (int) vexa::factoryPresets().size()) << "the factory presets alone";
}

INSTANTIATE_TEST_SUITE_P (StereoAndMono, LilvListsPresets,
                          ::testing::Values (VEXA_LV2_URI, VEXA_LV2_MONO_URI),
                          [] (const auto& suiteParam)
                          { return juce::String (suiteParam.param) == VEXA_LV2_URI ? "Stereo" : "Mono"; });

TEST (Lilv, OfTwoCopiesOfTheBundleHostsLoadTheNewer)
{
    // scripts/setup installs into ~/.lv2 and the Debian package into /usr/lib/lv2: the same URIs twice. The
    // bundle carries the project's version, and lilv (every host on it) loads the newer copy, whatever the
    // order of the folders.
    const juce::String version = "lv2:minorVersion " + juce::String (VEXA_LV2_MINOR_VERSION) + " ;\n"
                                 + "\tlv2:microVersion " + juce::String (VEXA_LV2_MICRO_VERSION) + " ;";
    const juce::File built (VEXA_LV2_BUNDLE);
    // (The files' line ends are the writer's business.)
    const auto text = [] (const juce::File& file) { return file.loadFileAsString().removeCharacters ("\r"); };
    // The version text must be in the built manifest, or replacing it in the copy would change
    // nothing.
    ASSERT_TRUE (text (built.getChildFile ("manifest.ttl")).contains (version));

    juce::TemporaryFile temp;
    // Both copies go under the temporary file's path, which copyDirectoryTo creates as folders.
    const auto older = temp.getFile().getChildFile ("older"), newer = temp.getFile().getChildFile ("newer");
    for (const auto& copy : { older, newer })
        ASSERT_TRUE (built.copyDirectoryTo (copy.getChildFile (built.getFileName())));
    // The older copy: an earlier release (the minor version one release before).
    const juce::String earlier = "lv2:minorVersion " + juce::String (VEXA_LV2_MINOR_VERSION - 2) + " ;\n"
                                 + "\tlv2:microVersion " + juce::String (VEXA_LV2_MICRO_VERSION) + " ;";
    // Only the copied bundle's top-level .ttl files are rewritten, each with the lowered minor
    // version, so two below the built one: a minor of 6 becomes 4.
    for (const auto& file :
         older.getChildFile (built.getFileName()).findChildFiles (juce::File::findFiles, false, "*.ttl"))
        ASSERT_TRUE (file.replaceWithText (text (file).replace (version, earlier)));

    // The bundle as lv2info prints it: the folder's file URL with a trailing slash.
    const auto bundleOf = [] (const juce::File& folder)
    { return juce::URL (folder.getChildFile ("zyl Vexa.lv2")).toString (false) + "/"; };
    // Both search orders of the colon-separated LV2_PATH, so finding the newer copy cannot come
    // from the order alone.
    for (const auto& path : { older.getFullPathName() + ":" + newer.getFullPathName(),
                              newer.getFullPathName() + ":" + older.getFullPathName() })
        for (const auto* uri : { VEXA_LV2_URI, VEXA_LV2_MONO_URI })
        {
            const auto run = runLilv ({ "lv2info", uri }, path);
            EXPECT_EQ (run.exitCode, 0) << path;
            EXPECT_TRUE (run.out.contains ("Bundle:            " + bundleOf (newer))) << path << "\n"
                                                                                      << run.out;
            // The older copy may not appear anywhere in the output, not only on the Bundle line.
            EXPECT_FALSE (run.out.contains (bundleOf (older))) << path << "\n" << run.out;
        }
}
