// The 64-bit ARM build (scripts/build-arm64) against this machine's build of the same sources: its files are
// aarch64 programs where ARM hosts look for them, its render tool loads its own VST3 and LV2 under qemu and
// renders what this build renders, states cross between the architectures, its window draws the same pixels,
// Debian's arm64 lv2apply runs its LV2, and its Debian package is an arm64 one. Without an ARM build these skip,
// unless VEXA_REQUIRE_ARM64_BUILD is set (CI sets it), in which case they fail.

#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "support/AudioFiles.h"
#include "support/HostedTestHelpers.h"
#include "support/RunTool.h"
#include "support/Signals.h"
#include "support/ToolOutput.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using test::Folder;

juce::File armBuild()
{
    return juce::File (VEXA_ARM64_BUILD_DIR);
}
juce::File armTool (const char* name)
{
    return armBuild().getChildFile ("tools").getChildFile (name);
}
juce::File armVst3()
{
    return armBuild().getChildFile ("Vexa_artefacts/Release/VST3/zyl Vexa.vst3");
}
juce::File armLv2()
{
    return armBuild().getChildFile ("Vexa_artefacts/Release/LV2/zyl Vexa.lv2");
}
juce::File armLv2apply()
{
    return armBuild().getChildFile ("lilv-utils-arm64/usr/bin/lv2apply");
}

#define SKIP_WITHOUT_ARM64_BUILD()                                                                           \
    if (! armTool ("vexa-render").existsAsFile())                                                            \
    {                                                                                                        \
        if (juce::SystemStats::getEnvironmentVariable ("VEXA_REQUIRE_ARM64_BUILD", {}).isNotEmpty())         \
            FAIL() << "no ARM build at " << armBuild().getFullPathName()                                     \
                   << " (scripts/build-arm64 makes it)";                                                     \
        GTEST_SKIP() << "no ARM build (scripts/build-arm64 makes it)";                                       \
    }

// An aarch64 program run as an ARM board runs it, through qemu's user-mode emulator with this machine's arm64
// libraries (multiarch) as its root. Emulated code is slow: generous time-outs.
test::ToolRun runOnArm (const juce::File& program, const juce::StringArray& args,
                        const juce::StringArray& environment = {})
{
    juce::StringArray command { "/usr/bin/env" };
    command.addArray (environment);
    command.addArray ({ "qemu-aarch64-static", "-L", "/", program.getFullPathName() });
    command.addArray (args);
    return test::runCommand (command, 300000);
}

test::ToolRun renderHere (const juce::StringArray& args)
{
    juce::StringArray command { VEXA_RENDER_EXE };
    command.addArray (args);
    return test::runCommand (command, 120000);
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int n = 0; n < std::min (a.getNumSamples(), b.getNumSamples()); ++n)
            largest = std::max (largest, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));
    return largest;
}

// Both renders have the same shape, some sound, and every sample equal.
void expectSameAudio (const juce::File& here, const juce::File& onArm, const juce::String& what)
{
    const auto a = test::readAudioFile (here), b = test::readAudioFile (onArm);
    ASSERT_GT (a.getNumSamples(), 0) << what;
    ASSERT_EQ (b.getNumChannels(), a.getNumChannels()) << what;
    ASSERT_EQ (b.getNumSamples(), a.getNumSamples()) << what;
    EXPECT_GT (a.getMagnitude (0, a.getNumSamples()), 0.01f) << what;
    EXPECT_TRUE (host::identical (a, b)) << what << ": largest difference " << largestDifference (a, b);
}

// What `readelf -h` says of a file: its class and machine.
juce::String elfHeader (const juce::File& file)
{
    return test::runCommand ({ "readelf", "-h", file.getFullPathName() }).output;
}
} // namespace

TEST (Arm64Build, EveryBinaryIsA64BitArmProgramWhereArmHostsLook)
{
    SKIP_WITHOUT_ARM64_BUILD();
    // VST3 hosts on ARM look only in the folder named after the machine (`uname -m`); a 32-bit ARM host would
    // look in armv7l-linux and must find nothing.
    const auto contents = armVst3().getChildFile ("Contents");
    juce::StringArray folders;
    for (const auto& folder : contents.findChildFiles (juce::File::findDirectories, false))
        folders.add (folder.getFileName());
    folders.sort (false);
    EXPECT_EQ (folders.joinIntoString (" "), "aarch64-linux");

    const juce::File binaries[] = {
        contents.getChildFile ("aarch64-linux/zyl Vexa.so"),
        armLv2().getChildFile ("zyl-vexa.so"),
        armBuild().getChildFile ("Vexa_artefacts/Release/Standalone/zyl Vexa"),
        armTool ("vexa-render"),
        armTool ("vexa-snapshot"),
        armTool ("vexa-measure"),
    };
    for (const auto& file : binaries)
    {
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto header = elfHeader (file);
        EXPECT_TRUE (header.contains ("ELF64")) << file.getFullPathName() << "\n" << header;
        EXPECT_TRUE (header.contains ("AArch64")) << file.getFullPathName() << "\n" << header;
    }

    // The tool runs and names itself.
    const auto version = runOnArm (armTool ("vexa-render"), { "--version" });
    EXPECT_EQ (version.exitCode, 0) << version.output;
    EXPECT_TRUE (version.output.contains ("vexa-render 0.1.0.1")) << version.output;
}

// The ARM render tool loads the ARM VST3 or LV2 as a DAW on the board does, and renders what this machine's tool
// renders through this machine's build, sample for sample.
TEST (Arm64Render, IsThisMachinesRenderSampleForSample)
{
    SKIP_WITHOUT_ARM64_BUILD();
    Folder folder;
    const auto monoInput = folder.path ("mono.wav");
    const auto tones = test::twoTones (24000);
    ASSERT_TRUE (test::writeWav (juce::File (monoInput), test::firstChannelOf (tones), 48000.0, 32));

    struct Case
    {
        const char* what;
        bool lv2;
        juce::StringArray args;
    };
    const Case cases[] = {
        { "VST3, defaults", false, { "-l", "1" } },
        { "VST3, Tanh 6 dB x4",
          false,
          { "-l", "1", "--set", "type=Tanh", "--set", "gain=6", "--set", "oversampling=x4" } },
        { "VST3, factory preset", false, { "-l", "1", "--preset", vexa::factoryPresets().front().name } },
        { "VST3, a mono file, Soft Clip x8",
          false,
          { monoInput, "--set", "type=Soft Clip", "--set", "gain=8", "--set", "offset=0.2", "--set",
            "oversampling=x8" } },
        { "VST3, Sin Clip x16, block 100",
          false,
          { "-l", "1", "-b", "100", "--set", "type=Sin Clip", "--set", "boost=x3", "--set", "mix=60", "--set",
            "oversampling=x16" } },
        { "LV2, defaults", true, { "-l", "1" } },
        { "LV2, Tanh 6 dB x4",
          true,
          { "-l", "1", "--set", "type=Tanh", "--set", "gain=6", "--set", "oversampling=x4" } },
        { "LV2, a mono file, Hard Clip x2",
          true,
          { monoInput, "--set", "gain=9", "--set", "autoGain=-6", "--set", "oversampling=x2" } },
    };

    for (const auto& c : cases)
    {
        const auto here = folder.dir.getChildFile ("here.wav"), onArm = folder.dir.getChildFile ("arm.wav");
        auto hereArgs = c.args;
        hereArgs.addArray (
            { "-p", c.lv2 ? VEXA_LV2_BUNDLE : VEXA_VST3_BUNDLE, "-o", here.getFullPathName() });
        auto armArgs = c.args;
        armArgs.addArray (
            { "-p", (c.lv2 ? armLv2() : armVst3()).getFullPathName(), "-o", onArm.getFullPathName() });

        const auto hereRun = renderHere (hereArgs);
        ASSERT_EQ (hereRun.exitCode, 0) << c.what << ": " << hereRun.output;
        const auto armRun = runOnArm (armTool ("vexa-render"), armArgs);
        ASSERT_EQ (armRun.exitCode, 0) << c.what << ": " << armRun.output;

        // The host sees the same plug-in: its settings and its latency.
        for (const auto* line : { "latency:", "track:", "Type ", "Gain ", "Oversampling " })
            test::expectSameLine (hereRun.output, armRun.output, line, c.what);
        expectSameAudio (here, onArm, c.what);
    }
}

// A session saved on one architecture opens on the other with the same sound: the component state, as a
// .vstpreset holds it, saved by one VST3 and loaded by the other.
TEST (Arm64State, ASavedStateRestoresOnTheOtherArchitectureWithTheSameSound)
{
    SKIP_WITHOUT_ARM64_BUILD();
    Folder folder;
    const auto savedHere = folder.path ("here.vstpreset"), savedOnArm = folder.path ("arm.vstpreset");
    auto save = juce::StringArray { "--set", "type=Sin Clip",   "--set",         "gain=7.5",
                                    "--set", "offset=-0.2",     "--set",         "mix=70",
                                    "--set", "oversampling=x8", "--save-preset", savedHere };
    ASSERT_EQ (renderHere (save).exitCode, 0);
    save = { "-p",
             armVst3().getFullPathName(),
             "--set",
             "type=Soft Clip",
             "--set",
             "boost=x2",
             "--set",
             "autoGain=-4.5",
             "--set",
             "oversampling=x2",
             "--set",
             "active=0",
             "--save-preset",
             savedOnArm };
    const auto saved = runOnArm (armTool ("vexa-render"), save);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    for (const auto& [file, setting] :
         { std::pair { savedHere, "Type          Sin Clip" }, std::pair { savedOnArm, "Active        Off" } })
    {
        const auto here = folder.dir.getChildFile ("here.wav"), onArm = folder.dir.getChildFile ("arm.wav");
        const auto hereRun = renderHere ({ "-l", "1", "--preset", file, "-o", here.getFullPathName() });
        ASSERT_EQ (hereRun.exitCode, 0) << hereRun.output;
        const auto armRun =
            runOnArm (armTool ("vexa-render"), { "-p", armVst3().getFullPathName(), "-l", "1", "--preset",
                                                 file, "-o", onArm.getFullPathName() });
        ASSERT_EQ (armRun.exitCode, 0) << armRun.output;
        EXPECT_TRUE (hereRun.output.contains (setting)) << file << "\n" << hereRun.output;
        EXPECT_TRUE (armRun.output.contains (setting)) << file << "\n" << armRun.output;
        expectSameAudio (here, onArm, file);
    }
}

// The window, drawn by the ARM build with the embedded face: the reference image pixel for pixel, and after the
// built-in signal at other scales and settings, this build's picture pixel for pixel.
TEST (Arm64Snapshot, DrawsTheWindowPixelForPixel)
{
    SKIP_WITHOUT_ARM64_BUILD();
    Folder folder;
    const auto reference = juce::ImageFileFormat::loadFrom (
        juce::File (VEXA_SOURCE_DIR)
            .getChildFile ("tests/editor/reference/window-silent-default-scale1.png"));
    ASSERT_TRUE (reference.isValid());

    struct Case
    {
        const char* what;
        juce::StringArray args;
    };
    const Case cases[] = {
        { "silent, defaults", { "--signal", "silence" } },
        { "music at scale 1.3, Tanh", { "--scale", "1.3", "--set", "type=Tanh", "--set", "gain=6" } },
        { "sine at scale 2, offset and mix",
          { "--scale", "2", "--signal", "sine", "--set", "offset=0.4", "--set", "mix=50" } },
    };
    for (const auto& c : cases)
    {
        const auto here = folder.dir.getChildFile ("here.png"), onArm = folder.dir.getChildFile ("arm.png");
        auto args = c.args;
        args.addArray ({ "-o", here.getFullPathName() });
        juce::StringArray command { VEXA_SNAPSHOT_EXE };
        command.addArray (args);
        const auto hereRun = test::runCommand (command, 120000);
        ASSERT_EQ (hereRun.exitCode, 0) << c.what << ": " << hereRun.output;
        args = c.args;
        args.addArray ({ "-o", onArm.getFullPathName() });
        const auto armRun = runOnArm (armTool ("vexa-snapshot"), args);
        ASSERT_EQ (armRun.exitCode, 0) << c.what << ": " << armRun.output;

        const auto hereImage = juce::ImageFileFormat::loadFrom (here);
        const auto armImage = juce::ImageFileFormat::loadFrom (onArm);
        ASSERT_TRUE (armImage.isValid()) << c.what;
        ASSERT_EQ (armImage.getBounds(), hereImage.getBounds()) << c.what;
        const bool silent = c.args.contains ("silence");
        if (silent)
        {
            ASSERT_EQ (armImage.getBounds(), reference.getBounds());
        }
        int differing = 0;
        for (int y = 0; y < armImage.getHeight(); ++y)
            for (int x = 0; x < armImage.getWidth(); ++x)
            {
                const auto expected = silent ? reference.getPixelAt (x, y) : hereImage.getPixelAt (x, y);
                differing += armImage.getPixelAt (x, y) != expected ? 1 : 0;
            }
        EXPECT_EQ (differing, 0) << c.what;
    }
}

// lilv's own host as an ARM board has it (Debian's arm64 lv2apply, under qemu) runs the ARM bundle, set through its
// control ports: sample for sample what the ARM vexa-render gives through the ARM VST3 with blocks of one (as
// lv2apply runs), shifted by the latency lv2apply does not compensate. Against this machine's lv2apply with this
// build's bundle, the one difference is JUCE's: its oversampling filters snap states below 1e-8 to zero after
// every block on Intel processors only, and lv2apply's blocks are one sample long.
TEST (Arm64Lv2Host, DebiansArm64Lv2applyRendersAsVexaRenderDoes)
{
    SKIP_WITHOUT_ARM64_BUILD();
    ASSERT_TRUE (armLv2apply().existsAsFile()) << "scripts/build-arm64 unpacks it";
    Folder folder;
    const auto tones = test::twoTones (6000);
    const auto stereoIn = folder.path ("in.wav"), monoIn = folder.path ("in-mono.wav");
    ASSERT_TRUE (test::writeWav (juce::File (stereoIn), tones, 48000.0, 32));
    ASSERT_TRUE (test::writeWav (juce::File (monoIn), test::firstChannelOf (tones), 48000.0, 32));

    struct Case
    {
        const char* what;
        bool mono;
        std::vector<std::pair<juce::String, juce::String>> settings;
    };
    const Case cases[] = {
        { "Tanh at x4", false, { { "type", "Tanh" }, { "gain", "6" }, { "oversampling", "x4" } } },
        { "mono: Soft Clip, offset and mix at x8",
          true,
          { { "type", "Soft Clip" },
            { "gain", "7" },
            { "offset", "-0.2" },
            { "mix", "80" },
            { "oversampling", "x8" } } },
    };
    for (const auto& c : cases)
    {
        const auto applied = folder.dir.getChildFile ("applied.wav"),
                   rendered = folder.dir.getChildFile ("rendered.wav"),
                   appliedHere = folder.dir.getChildFile ("applied-here.wav");
        const auto in = c.mono ? monoIn : stereoIn;
        juce::StringArray controls,
            render { in, "-p", armVst3().getFullPathName(), "-b", "1", "-o", rendered.getFullPathName() };
        for (const auto& [id, text] : c.settings)
        {
            juce::String error;
            controls.addArray (
                { "-c", id, juce::String (vexa::plainValueFor (id, text, error).value_or (0.0f), 9) });
            render.addArray ({ "--set", id + "=" + text });
        }
        const auto uri = c.mono ? VEXA_LV2_MONO_URI : VEXA_LV2_URI;

        juce::StringArray apply { "-i", in, "-o", applied.getFullPathName() };
        apply.addArray (controls);
        apply.add (uri);
        const auto applyRun = runOnArm (armLv2apply(), apply,
                                        { "LV2_PATH=" + armLv2().getParentDirectory().getFullPathName() });
        ASSERT_EQ (applyRun.exitCode, 0) << c.what << "\n" << applyRun.output;
        const auto renderRun = runOnArm (armTool ("vexa-render"), render);
        ASSERT_EQ (renderRun.exitCode, 0) << c.what << "\n" << renderRun.output;
        const int latency = renderRun.output.fromFirstOccurrenceOf ("latency: ", false, false).getIntValue();
        EXPECT_GT (latency, 0) << renderRun.output;

        const auto a = test::readAudioFile (applied), r = test::readAudioFile (rendered);
        ASSERT_EQ (a.getNumChannels(), c.mono ? 1 : 2) << c.what;
        ASSERT_EQ (a.getNumSamples(), tones.getNumSamples()) << c.what;
        ASSERT_EQ (r.getNumChannels(), a.getNumChannels()) << c.what;
        ASSERT_EQ (r.getNumSamples(), a.getNumSamples()) << c.what;
        EXPECT_GT (r.getMagnitude (0, r.getNumSamples()), 0.1f) << c.what;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int n = 0; n + latency < a.getNumSamples(); ++n)
                ASSERT_EQ (a.getSample (ch, n + latency), r.getSample (ch, n))
                    << c.what << ", channel " << ch << ", sample " << n;

        juce::StringArray applyHere {
            "env",
            "LV2_PATH=" + juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName(),
            "lv2apply",
            "-i",
            in,
            "-o",
            appliedHere.getFullPathName()
        };
        applyHere.addArray (controls);
        applyHere.add (uri);
        const auto hereRun = test::runCommand (applyHere, 120000);
        ASSERT_EQ (hereRun.exitCode, 0) << c.what << "\n" << hereRun.output;
        const auto h = test::readAudioFile (appliedHere);
        ASSERT_EQ (h.getNumSamples(), a.getNumSamples()) << c.what;
        EXPECT_LE (largestDifference (a, h), 1.0e-8f) << c.what;
    }
}

// The Debian package for ARM boards: arm64, its dependencies found among the arm64 libraries, the same files as
// on x86-64 with the binaries in the ARM folders, and nothing Debian's checker objects to.
TEST (Arm64Package, IsAnArm64DebWithItsDependenciesAndNoLintianComplaint)
{
    SKIP_WITHOUT_ARM64_BUILD();
    const auto deb = armBuild().getChildFile ("zyl-vexa_0.1.0.1_arm64.deb");
    ASSERT_TRUE (deb.existsAsFile()) << "scripts/build-arm64 packs it";

    const auto info = test::runCommand ({ "dpkg-deb", "--info", deb.getFullPathName() });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Architecture: arm64")) << info.output;
    const auto depends = info.output.fromFirstOccurrenceOf ("Depends:", false, false)
                             .upToFirstOccurrenceOf ("\n", false, false);
    for (const auto* library : { "libc6", "libstdc++6", "libfreetype6", "libflac12" })
        EXPECT_TRUE (depends.contains (library)) << library << " in" << depends;

    const auto contents = test::runCommand ({ "dpkg-deb", "--contents", deb.getFullPathName() });
    ASSERT_EQ (contents.exitCode, 0) << contents.output;
    for (const auto* path :
         { "./usr/bin/vexa-render", "./usr/lib/vst3/zyl Vexa.vst3/Contents/aarch64-linux/zyl Vexa.so",
           "./usr/lib/lv2/zyl Vexa.lv2/zyl-vexa.so", "./usr/share/man/man1/vexa-render.1.gz",
           "./usr/share/vst3/presets/Zylar/zyl Vexa/Tape Glue.vstpreset" })
        EXPECT_TRUE (contents.output.contains (path)) << path << "\n" << contents.output;
    EXPECT_FALSE (contents.output.contains ("x86_64")) << contents.output;

    // The same manual page as on x86-64: it is made from the tool's own help.
    Folder folder;
    ASSERT_EQ (
        test::runCommand ({ "dpkg-deb", "-x", deb.getFullPathName(), folder.dir.getFullPathName() }).exitCode,
        0);
    const auto page = [] (const juce::File& file) {
        return test::runCommand ({ "sh", "-c", "gzip -dc '" + file.getFullPathName() + "'" }).output;
    };
    const auto armPage = page (folder.dir.getChildFile ("usr/share/man/man1/vexa-render.1.gz"));
    EXPECT_TRUE (armPage.contains ("vexa-render")) << armPage.substring (0, 300);
    EXPECT_EQ (armPage, page (juce::File (VEXA_BUILD_DIR).getChildFile ("man/vexa-render.1.gz")));

    const auto lintian =
        test::runCommand ({ "lintian", "--no-tag-display-limit", deb.getFullPathName() }, 300000);
    for (const auto& line : juce::StringArray::fromLines (lintian.output))
        EXPECT_FALSE (line.startsWith ("E: ") || line.startsWith ("W: ")) << line;
    EXPECT_EQ (lintian.exitCode, 0) << lintian.output;
}
