// The Windows build (scripts/build-windows) run under Wine, against the Linux build of the same sources: the
// plug-in and the render tool built with MinGW-w64, the zip a Windows user installs, renders of the same signal
// and settings, states saved on one system and restored on the other, and the tests that run on Windows itself
// (the window's pixels, the settings file). Without a Windows build these skip, unless
// VEXA_REQUIRE_WINDOWS_BUILD is set (CI sets it), in which case they fail.

#include "common/FactoryPresets.h"
#include "support/PlainHostCapture.h"
#include "support/ReferenceImages.h"
#include "support/ToolOutput.h"
#include "windows/WineHost.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace
{
using namespace wine;
using test::expectSameLine;
using test::Folder;
} // namespace

TEST (WindowsBuild, TheVst3IsA64BitWindowsModuleThatNeedsNoMinGwDlls)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    ASSERT_TRUE (windowsModule().existsAsFile())
        << "not the VST3 bundle layout: " << windowsModule().getFullPathName();

    const auto headers =
        test::runCommand ({ "x86_64-w64-mingw32-objdump", "-p", windowsModule().getFullPathName() });
    ASSERT_EQ (headers.exitCode, 0) << headers.output;
    EXPECT_TRUE (headers.output.contains ("file format pei-x86-64")) << headers.output.substring (0, 300);

    // Every DLL it imports is one Windows itself has (Wine's system folder holds Windows' own set).
    const auto system32 = winePrefix().getChildFile ("drive_c/windows/system32");
    juce::StringArray imported;
    for (const auto& line : juce::StringArray::fromLines (headers.output))
        if (line.trim().startsWith ("DLL Name:"))
            imported.add (line.fromFirstOccurrenceOf ("DLL Name:", false, false).trim());
    ASSERT_FALSE (imported.isEmpty());
    runOnWine (windowsRender(), { "--version" }); // creates the prefix when missing
    for (const auto& dll : imported)
    {
        EXPECT_FALSE (dll.startsWithIgnoreCase ("lib") || dll.containsIgnoreCase ("zlib")) << dll;
        EXPECT_TRUE (system32.getChildFile (dll.toLowerCase()).existsAsFile())
            << dll << " is not Windows' own";
    }

    // The entry points a VST3 host looks up.
    for (const auto* entry : { "GetPluginFactory", "InitDll", "ExitDll" })
        EXPECT_TRUE (headers.output.contains (entry)) << entry;
}

TEST (WindowsBuild, TheZipHoldsTheBundleThePresetsTheLicencesAndHowToInstall)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    juce::ZipFile zip (windowsZip());
    ASSERT_GT (zip.getNumEntries(), 0) << windowsZip().getFullPathName();
    const juce::String top = "zyl-vexa-" VEXA_VERSION "-win64/";

    const auto contents = [&] (const juce::String& name) -> juce::MemoryBlock
    {
        juce::MemoryBlock data;
        if (const auto* entry = zip.getEntry (top + name))
            if (std::unique_ptr<juce::InputStream> in { zip.createStreamForEntry (*entry) })
                in->readIntoMemoryBlock (data);
        return data;
    };

    juce::MemoryBlock built;
    ASSERT_TRUE (windowsModule().loadFileAsData (built));
    EXPECT_EQ (contents ("zyl Vexa.vst3/Contents/x86_64-win/zyl Vexa.vst3"), built);

    for (const auto& preset : vexa::factoryPresets())
        EXPECT_GT (contents ("VST3 Presets/Zylar/zyl Vexa/" + preset.name + ".vstpreset").getSize(), 100u)
            << preset.name;

    for (const auto* licence : { "LICENSE.txt", "COPYRIGHT.txt", "Liberation-Sans-LICENSE.txt",
                                 "libpng-LICENSE.txt", "libjpeg-turbo-LICENSE.md", "zlib-copyright.txt",
                                 "mingw-w64-runtime-copyright.txt", "gcc-runtime-copyright.txt" })
        EXPECT_GT (contents (juce::String ("LICENSES/") + licence).getSize(), 200u) << licence;

    const auto install = contents ("INSTALL.txt").toString();
    EXPECT_TRUE (install.contains ("C:\\Program Files\\Common Files\\VST3")) << install;
    EXPECT_TRUE (install.contains ("%USERPROFILE%\\Documents\\VST3 Presets")) << install;
    EXPECT_TRUE (install.contains ("%USERPROFILE%\\AppData\\Local\\Zylar\\zyl Vexa\\settings.txt"))
        << install;
    EXPECT_TRUE (install.contains ("\r\n")) << "Windows line ends";
}

// What a Windows user unpacks loads in a host: the bundle as installed from the zip, with a preset from it.
TEST (WindowsBuild, TheUnpackedZipsBundleLoadsWithItsPresets)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    Folder folder;
    ASSERT_TRUE (juce::ZipFile (windowsZip()).uncompressTo (folder.dir).wasOk());
    const auto top = folder.dir.getChildFile ("zyl-vexa-" VEXA_VERSION "-win64");
    const auto preset = top.getChildFile ("VST3 Presets/Zylar/zyl Vexa/Tape Glue.vstpreset");

    // The preset file sounds as the factory preset of that name does on Linux.
    expectPresetSoundsAsOnLinux (top.getChildFile ("zyl Vexa.vst3").getFullPathName(),
                                 preset.getFullPathName(), "Tape Glue");
}

// Both tools load their own system's VST3 through JUCE's hosting, as a DAW there does, and render the same input
// with the same settings.
TEST (RenderOnWine, IsTheLinuxRenderSampleForSample)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    Folder folder;

    // A stereo file input: noise on the left, a swept sine on the right, at 44.1 kHz.
    const auto input = folder.path ("input.wav");
    juce::AudioBuffer<float> signal (2, 30000);
    juce::Random random (7);
    for (int n = 0; n < signal.getNumSamples(); ++n)
    {
        signal.setSample (0, n, 0.7f * (random.nextFloat() * 2.0f - 1.0f));
        signal.setSample (1, n, 0.9f * std::sin (0.00001f * (float) n * (float) n));
    }
    ASSERT_TRUE (test::writeWav (juce::File (input), signal, 44100.0, 32));
    // Its left channel alone, for a mono track.
    const auto monoInput = folder.path ("input-mono.wav");
    ASSERT_TRUE (test::writeWav (juce::File (monoInput),
                                 juce::AudioBuffer<float> (signal.getArrayOfWritePointers(), 1, 30000),
                                 44100.0, 32));

    struct Case
    {
        const char* what;
        juce::StringArray args;
    };
    const Case cases[] = {
        { "defaults", { "-l", "1" } },
        { "Hard Clip, x16",
          { "-l", "1", "--set", "type=Hard Clip", "--set", "gain=10", "--set", "oversampling=x16" } },
        { "Soft Clip, offset, x4",
          { "-l", "1", "--set", "type=Soft Clip", "--set", "gain=9", "--set", "offset=0.3", "--set",
            "oversampling=x4" } },
        { "Sin Clip, boost, mix, Off",
          { "-l", "1", "--set", "type=Sin Clip", "--set", "boost=x3", "--set", "mix=60", "--set",
            "oversampling=Off" } },
        { "Tanh, gain compensation, x4",
          { "-l", "1", "--set", "type=Tanh", "--set", "gain=6", "--set", "autoGain=-6", "--set",
            "oversampling=x4" } },
        { "factory preset", { "-l", "1", "--preset", vexa::factoryPresets().front().name } },
        { "a file, block 100",
          { input, "-b", "100", "--set", "type=Tanh", "--set", "gain=10", "--set", "boost=x5", "--set",
            "oversampling=x16" } },
        { "a mono file, mono in and out",
          { monoInput, "--set", "type=Soft Clip", "--set", "gain=8", "--set", "offset=0.2", "--set",
            "oversampling=x8" } },
        { "a mono file, mono in, stereo out",
          { monoInput, "--to-stereo", "--set", "type=Sin Clip", "--set", "gain=5", "--set",
            "oversampling=x2" } },
    };

    int index = 0;
    for (const auto& c : cases)
    {
        const auto linuxOut = folder.path (("linux-" + juce::String (index) + ".wav").toRawUTF8());
        const auto windowsOut = folder.path (("windows-" + juce::String (index) + ".wav").toRawUTF8());
        ++index;

        auto linuxArgs = c.args;
        linuxArgs.addArray ({ "-o", linuxOut });
        const auto linuxRun = renderOnLinux (linuxArgs);
        ASSERT_EQ (linuxRun.exitCode, 0) << c.what << ": " << linuxRun.output;

        auto windowsArgs = c.args;
        windowsArgs.addArray ({ "-o", windowsOut });
        const auto windowsRun = renderOnWindows (windowsArgs);
        ASSERT_EQ (windowsRun.exitCode, 0) << c.what << ": " << windowsRun.output;

        // The host sees the same settings and latency.
        for (const auto* line : { "latency:", "track:", "Type ", "Gain ", "Oversampling " })
            expectSameLine (linuxRun.output, windowsRun.output, line, c.what);
        expectSameAudio (linuxOut, windowsOut, c.what);
    }
}

// A project saved on one system opens on the other: the plug-in's state, as a .vstpreset file holds it (the
// component state a host stores in its project), saved by one system's VST3 and restored by the other's.
TEST (StateOnWine, ASavedStateRestoresOnTheOtherSystemWithTheSameSound)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    Folder folder;
    const juce::StringArray fromLinux { "--set", "type=Sin Clip", "--set", "gain=7.5",
                                        "--set", "offset=-0.2",   "--set", "mix=70",
                                        "--set", "output=-3",     "--set", "oversampling=x8" };
    const juce::StringArray fromWindows { "--set", "type=Soft Clip", "--set", "boost=x2",
                                          "--set", "autoGain=-4.5",  "--set", "oversampling=x2",
                                          "--set", "active=0" };

    auto save = fromLinux;
    save.addArray ({ "--save-preset", folder.path ("linux.vstpreset") });
    ASSERT_EQ (renderOnLinux (save).exitCode, 0);
    save = fromWindows;
    save.addArray ({ "--save-preset", folder.path ("windows.vstpreset") });
    const auto saved = renderOnWindows (save);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    // Each file, loaded on both systems, with settings it was saved with as the host reads them back.
    const std::vector<std::pair<const char*, juce::StringArray>> files {
        { "linux.vstpreset", { "Type          Sin Clip", "Mix           70", "Oversampling  x8" } },
        { "windows.vstpreset", { "Active        Off", "Type          Soft Clip", "Boost         x2" } },
    };
    for (const auto& [file, savedSettings] : files)
    {
        const juce::StringArray load { "-l", "1", "--preset", folder.path (file) };
        auto onLinux = load;
        onLinux.addArray ({ "-o", folder.path ("on-linux.wav") });
        auto onWindows = load;
        onWindows.addArray ({ "-o", folder.path ("on-windows.wav") });

        const auto linuxRun = renderOnLinux (onLinux);
        ASSERT_EQ (linuxRun.exitCode, 0) << file << ": " << linuxRun.output;
        const auto windowsRun = renderOnWindows (onWindows);
        ASSERT_EQ (windowsRun.exitCode, 0) << file << ": " << windowsRun.output;
        for (const auto& setting : savedSettings)
            EXPECT_TRUE (linuxRun.output.contains (setting)) << file << ": " << setting << "\n"
                                                             << linuxRun.output;
        // Both hosts read back the same settings.
        for (const auto* name : { "Active ", "Type ", "Gain ", "Boost ", "Offset ", "Mix ", "Output ",
                                  "Auto ", "Oversampling " })
            expectSameLine (linuxRun.output, windowsRun.output, name, file);
        expectSameAudio (folder.path ("on-linux.wav"), folder.path ("on-windows.wav"), file);
    }
}

// Windows users name files in any script: the tools take their arguments from Windows' wide command line, so a
// name outside the system's code page (here "ĸ", which Windows-1252 lacks) reaches the file system whole.
TEST (RenderOnWine, WritesToAFileNamedOutsideTheCodePage)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    Folder folder;
    const auto out =
        folder.dir.getChildFile (juce::String::fromUTF8 ("Zo\xc3\xab \xc3\x85gren \xc4\xb8.wav"));
    const auto run = renderOnWindows ({ "-q", "-l", "0.2", "-o", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_GT (test::readAudioFile (out).getNumSamples(), 9000);
}

TEST (EditorOnWine, OpensThroughTheVst3WhileRendering)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    Folder folder;
    const auto run = renderOnWindows ({ "-l", "1", "--editor", "-o", folder.path ("out.wav") });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("editor:  open")) << run.output;
}

// A Windows program that crashes ends with a failure at once: Wine's crash dialog, which would wait for a click
// until the test's time-out, is off in every prefix scripts/windows/wine makes.
TEST (WineLauncher, ACrashingProgramFailsAtOnce)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    const auto started = juce::Time::getMillisecondCounter();
    const auto run =
        runOnWine (windowsTests(), { "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=CrashOnWindows.DISABLED_WritesThroughANullPointer" });
    EXPECT_NE (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Unhandled page fault")) << run.output;
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 30000u);
}

// The tests built into the Windows test program, run on Windows (Wine) itself.
class OnWindows : public ::testing::Test
{
protected:
    test::ToolRun runWindowsTests (const juce::String& filter)
    {
        return runOnWine (
            windowsTests(), { "--gtest_filter=" + filter },
            { "VEXA_REFERENCE_IMAGES="
              + onWindows (juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference")) });
    }
};

TEST_F (OnWindows, TheSettingsFileIsInTheUsersLocalApplicationData)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    // Seen from outside Windows: the file is where Windows users look for it, in the profile of the Wine user
    // (whose name is not ASCII), and holds what the window wrote.
    const auto file = winePrefix()
                          .getChildFile ("drive_c/users")
                          .getChildFile (wineUser)
                          .getChildFile ("AppData/Local/Zylar/zyl Vexa/settings.txt");
    file.deleteFile();

    const auto run = runWindowsTests ("SettingsOnWindows.*");
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (allTestsPassed (run.output));

    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    const auto json = nlohmann::json::parse (file.loadFileAsString().toStdString(), nullptr, false);
    ASSERT_TRUE (json.is_object()) << file.loadFileAsString();
    EXPECT_EQ (json.value ("uiScale", 0.0), 1.0);
}

TEST_F (OnWindows, TheWindowLooksAsOnLinuxAndClosesInAHost)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    const auto run = runWindowsTests ("*WindowOnWindows.*");
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (allTestsPassed (run.output));
    std::cout << run.output;
}

// What the screen shows in the window, after a change from the host and a drag with the mouse: under Wine the
// vertical-blank wait that paces JUCE's repaints always fails.
TEST_F (OnWindows, TheWindowOnTheScreenRepaintsAfterEveryChange)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    const auto run = runWindowsTests ("WindowOnScreen.*");
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (allTestsPassed (run.output)) << run.output;
}

// Our own VST3 host on the SDK's interfaces alone (tests/support/PlainVst3Host.cpp), built for Windows: the view in a
// Win32 window of its own, its events through the host's own message loop, as in a Windows DAW.
TEST_F (OnWindows, AHostNotBuiltOnJuceShowsTheWindowAndTakesADrag)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    for (const juce::String scenario : { "removed-first", "two-instances" })
    {
        test::Folder folder;
        const auto prefix = folder.dir.getChildFile ("capture");
        const auto run = runOnWine (windowsBuild().getChildFile ("tests/windows/vexa-plain-vst3-host.exe"),
                                    { onWindows (windowsModule()), scenario, onWindows (prefix) });
        EXPECT_EQ (run.exitCode, 0) << scenario << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("open 0 399x350")) << run.output;

        const auto opened = test::readPpm (folder.dir.getChildFile ("capture-0.ppm"));
        EXPECT_TRUE (test::looksLike (
            opened,
            test::referenceImage (juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference"),
                                  "window-silent-default-scale1")))
            << scenario;
        // A drag sent through Windows' input: the host receives rising edits, and the window repaints.
        const auto dragged = test::readPpm (folder.dir.getChildFile ("capture-1.ppm"));
        ASSERT_TRUE (dragged.isValid()) << run.output;
        EXPECT_GT (test::compare (dragged, opened).largePixels, 100)
            << scenario << ": no repaint after the drag";
        for (const auto instance :
             scenario == "two-instances" ? std::vector<int> { 0, 1 } : std::vector<int> { 0 })
        {
            const auto edits = test::editsOf (run.output, instance);
            ASSERT_FALSE (edits.empty()) << scenario << ", instance " << instance << "\n" << run.output;
            EXPECT_GT (edits.back(), edits.front());
        }
    }
}

// What UI Automation (Narrator, NVDA, JAWS) reads on Windows: the same accessibility tree as on Linux, built on
// Windows itself.
TEST_F (OnWindows, ScreenReadersFindEveryControlNamedAndDescribed)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    const auto run = runWindowsTests ("Accessibility.*");
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (allTestsPassed (run.output));
}
