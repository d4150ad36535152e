// GStreamer's lv2 element (gstreamer1.0-plugins-bad), as a user runs it from the command line: each LV2 plug-in
// is an element, each control input port a property of it, and a property left alone is written with the
// element's own default at construction. A pipeline that sets only what the user asks for must process as
// vexa-render does, for the stereo plug-in on a stereo file and the mono one on a mono file. GStreamer does not
// compensate the latency: without oversampling there is none.

#include "support/AudioFiles.h"
#include "support/RunTool.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// GStreamer names an LV2 element after its URI, with every character outside [A-Za-z0-9-] made a '-'.
juce::String elementFor (const juce::String& uri)
{
    juce::String name;
    for (auto c : uri)
        name << (juce::CharacterFunctions::isLetterOrDigit (c) || c == '-' ? juce::String::charToString (c)
                                                                           : juce::String ("-"));
    return name;
}

struct GStreamer
{
    GStreamer() { folder.createDirectory(); }
    ~GStreamer() { folder.deleteRecursively(); }

    static bool installed() { return juce::File ("/usr/bin/gst-launch-1.0").existsAsFile(); }

    // The bundle alone on the plug-in path, and a registry of the test's own (not the user's cache).
    juce::StringArray environment() const
    {
        return { "env", "LV2_PATH=" + juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName(),
                 "GST_REGISTRY=" + folder.getChildFile ("registry.bin").getFullPathName(),
                 "HOME=" + folder.getFullPathName() };
    }

    test::ToolRun inspect (const juce::String& element) const
    {
        auto command = environment();
        command.addArray ({ "gst-inspect-1.0", element });
        return test::runCommand (command, 120000);
    }

    test::ToolRun process (const juce::File& in, const juce::File& out, const juce::String& element,
                           const juce::StringArray& properties) const
    {
        auto command = environment();
        command.addArray ({ "gst-launch-1.0", "-q", "filesrc", "location=" + in.getFullPathName(), "!",
                            "wavparse", "!", "audioconvert", "!", element });
        command.addArray (properties);
        command.addArray ({ "!", "audioconvert", "!", "audio/x-raw,format=F32LE", "!", "wavenc", "!",
                            "filesink", "location=" + out.getFullPathName() });
        return test::runCommand (command, 120000);
    }

    const juce::File folder = juce::File::createTempFile ("vexa-gstreamer");
};

struct Case
{
    const char* what;
    int channels;                 // of the file, and so the plug-in: the stereo one or the mono one
    juce::StringArray properties; // as the user writes them on the element
    juce::StringArray settings;   // the same for vexa-render
};
} // namespace

TEST (GStreamer, ProcessesWithTheElementsDefaultsAsVexaRenderDoes)
{
    if (! GStreamer::installed())
        GTEST_SKIP() << "gst-launch-1.0 is not installed (scripts/install-deps installs it)";

    const Case cases[] = {
        { "stereo, only gain and type set", 2, { "gain=6", "type=3" }, { "gain=6", "type=Tanh" } },
        { "mono, only gain and type set", 1, { "gain=6", "type=3" }, { "gain=6", "type=Tanh" } },
        { "stereo, switched off by the user",
          2,
          { "gain=6", "type=3", "active=0" },
          { "gain=6", "type=Tanh", "active=Off" } },
        { "mono, switched on by name", 1, { "gain=8", "boost=1", "active=On" }, { "gain=8", "boost=x2" } },
    };

    GStreamer gst;
    auto input = test::twoTones (12000);
    const auto stereoIn = gst.folder.getChildFile ("in.wav"),
               monoIn = gst.folder.getChildFile ("in-mono.wav");
    ASSERT_TRUE (test::writeWav (stereoIn, input, 48000.0, 32));
    const juce::AudioBuffer<float> monoInput (input.getArrayOfWritePointers(), 1, input.getNumSamples());
    ASSERT_TRUE (test::writeWav (monoIn, monoInput, 48000.0, 32));

    for (const auto& c : cases)
    {
        const auto& in = c.channels == 1 ? monoIn : stereoIn;
        const auto element = elementFor (c.channels == 1 ? VEXA_LV2_MONO_URI : VEXA_LV2_URI);
        const auto processed = gst.folder.getChildFile ("processed.wav"),
                   rendered = gst.folder.getChildFile ("rendered.wav");

        const auto run = gst.process (in, processed, element, c.properties);
        ASSERT_EQ (run.exitCode, 0) << c.what << "\n" << run.output;
        juce::StringArray render { VEXA_RENDER_EXE, in.getFullPathName(), "-o", rendered.getFullPathName() };
        for (const auto& setting : c.settings)
            render.addArray ({ "--set", setting });
        const auto renderRun = test::runCommand (render, 120000);
        ASSERT_EQ (renderRun.exitCode, 0) << c.what << "\n" << renderRun.output;

        const auto p = test::readAudioFile (processed), r = test::readAudioFile (rendered);
        ASSERT_EQ (p.getNumChannels(), c.channels) << c.what;
        ASSERT_EQ (p.getNumSamples(), input.getNumSamples()) << c.what;
        ASSERT_EQ (r.getNumSamples(), input.getNumSamples()) << c.what;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int n = 0; n < p.getNumSamples(); ++n)
                ASSERT_EQ (p.getSample (ch, n), r.getSample (ch, n))
                    << c.what << ", channel " << ch << ", sample " << n;
    }
}

TEST (GStreamer, ShowsActiveAsOnByDefault)
{
    if (! GStreamer::installed())
        GTEST_SKIP() << "gst-inspect-1.0 is not installed (scripts/install-deps installs it)";

    GStreamer gst;
    for (const auto* uri : { VEXA_LV2_URI, VEXA_LV2_MONO_URI })
    {
        const auto run = gst.inspect (elementFor (uri));
        ASSERT_EQ (run.exitCode, 0) << run.output;
        // The property's block: its name line up to the next property's.
        const auto active = run.output.fromFirstOccurrenceOf ("\n  active ", false, false)
                                .upToFirstOccurrenceOf ("\n  autoGain", false, false);
        ASSERT_TRUE (active.isNotEmpty()) << run.output;
        EXPECT_TRUE (active.contains ("Default: 1, \"On\"")) << active;
    }
}
