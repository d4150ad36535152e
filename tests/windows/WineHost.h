#pragma once

// What the tests of the Windows build (scripts/build-windows) share: where its files are, running its programs
// under Wine in a prefix of the tests' own, and comparing what they make with the Linux build's.

#include "support/AudioFiles.h"
#include "support/HostedTestHelpers.h"
#include "support/RunTool.h"

#include <gtest/gtest.h>

namespace wine
{
// The windows preset's build folder (CMakePresets.json).
inline juce::File windowsBuild()
{
    return juce::File (VEXA_WINDOWS_BUILD_DIR);
}

inline juce::File windowsRender()
{
    return windowsBuild().getChildFile ("tools/vexa-render.exe");
}
inline juce::File windowsBundle()
{
    return windowsBuild().getChildFile ("Vexa_artefacts/Release/VST3/zyl Vexa.vst3");
}
inline juce::File windowsModule()
{
    return windowsBundle().getChildFile ("Contents/x86_64-win/zyl Vexa.vst3");
}
inline juce::File windowsTests()
{
    return windowsBuild().getChildFile ("tests/windows/vexa-windows-tests.exe");
}
inline juce::File windowsZip()
{
    return windowsBuild().getChildFile ("zyl-vexa-" VEXA_VERSION "-win64.zip");
}

#define SKIP_WITHOUT_WINDOWS_BUILD()                                                                         \
    if (! windowsRender().existsAsFile())                                                                    \
    {                                                                                                        \
        if (juce::SystemStats::getEnvironmentVariable ("VEXA_REQUIRE_WINDOWS_BUILD", {}).isNotEmpty())       \
            FAIL() << "no Windows build at " << windowsBuild().getFullPathName()                             \
                   << " (scripts/build-windows makes it)";                                                   \
        GTEST_SKIP() << "no Windows build (scripts/build-windows makes it)";                                 \
    }

// The tests' own Wine prefix: a Windows user profile and registry of their own. Its user's name is not ASCII,
// as many Windows users' names are not: Wine names the profile folder after it.
inline juce::File winePrefix()
{
    return juce::File (VEXA_WINE_TEST_PREFIX);
}
inline const juce::String wineUser = juce::String::fromUTF8 ("Zo\xc3\xab \xc3\x85gren"); // Zoë Ågren

// A Unix path as Windows programs under Wine see it (drive Z: is the Unix root).
inline juce::String onWindows (const juce::File& file)
{
    return "Z:" + file.getFullPathName().replace ("/", "\\");
}

/** Runs a Windows program under Wine with the given environment variables set, in the tests' prefix or another. */
inline test::ToolRun runOnWine (const juce::File& program, const juce::StringArray& args,
                                const juce::StringArray& environment = {}, int timeoutMs = 300000,
                                const juce::File& prefix = winePrefix())
{
    // Wine passes arguments and file names from the Unix side in the locale's encoding: UTF-8, whatever the
    // test run's own locale is.
    juce::StringArray command { "/usr/bin/env", "WINEPREFIX=" + prefix.getFullPathName(), "USER=" + wineUser,
                                "LOGNAME=" + wineUser, "LANG=C.UTF-8" };
    command.addArray (environment);
    command.add (juce::File (VEXA_SOURCE_DIR).getChildFile ("scripts/windows/wine").getFullPathName());
    command.add (program.getFullPathName());
    command.addArray (args);
    return test::runCommand (command, timeoutMs);
}

inline test::ToolRun renderOnLinux (const juce::StringArray& args)
{
    return test::runTool (VEXA_RENDER_EXE, args);
}

// The Windows render tool with every file argument given as a Unix path turned into its Windows one.
inline test::ToolRun renderOnWindows (const juce::StringArray& args, const juce::File& prefix = winePrefix())
{
    juce::StringArray windowsArgs;
    for (const auto& arg : args)
        windowsArgs.add (arg.startsWithChar ('/') ? onWindows (juce::File (arg)) : arg);
    return runOnWine (windowsRender(), windowsArgs, {}, 300000, prefix);
}

/** Waits until every Windows program in the prefix has ended and Wine has written its registry to disk: a
    program may leave another running (an uninstaller runs a copy of itself), and the registry files are
    written only when Wine's server stops. */
inline void waitForWine (const juce::File& prefix)
{
    test::runCommand (
        { "/usr/bin/env", "WINEPREFIX=" + prefix.getFullPathName(), "/usr/lib/wine/wineserver", "-w" },
        120000);
}

/** What a GoogleTest program run under Wine printed: every test it started ended as passed, at least one ran,
    and none failed. The tests are named by the program's own output, not counted. */
inline ::testing::AssertionResult allTestsPassed (const juce::String& output)
{
    int started = 0;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("[ RUN      ] "))
        {
            ++started;
            const auto name = line.fromFirstOccurrenceOf ("] ", false, false).trim();
            if (! output.contains ("[       OK ] " + name))
                return ::testing::AssertionFailure() << name << " did not pass:\n" << output;
        }
    if (started == 0)
        return ::testing::AssertionFailure() << "no test ran:\n" << output;
    if (output.contains ("[  FAILED  ]"))
        return ::testing::AssertionFailure() << "a test failed:\n" << output;
    return ::testing::AssertionSuccess();
}

// Both renders exist, have the same shape and every sample equal.
inline void expectSameAudio (const juce::String& linuxFile, const juce::String& windowsFile,
                             const juce::String& what)
{
    const auto linuxAudio = test::readAudioFile (juce::File (linuxFile));
    const auto windowsAudio = test::readAudioFile (juce::File (windowsFile));
    ASSERT_GT (linuxAudio.getNumSamples(), 0) << what;
    ASSERT_EQ (windowsAudio.getNumChannels(), linuxAudio.getNumChannels()) << what;
    ASSERT_EQ (windowsAudio.getNumSamples(), linuxAudio.getNumSamples()) << what;
    EXPECT_GT (linuxAudio.getMagnitude (0, linuxAudio.getNumSamples()), 0.01f) << what;
    EXPECT_TRUE (host::identical (linuxAudio, windowsAudio)) << what;
}

/** A Windows host loads the bundle at `bundle` with the preset file `preset` (both as the Windows program sees
    them) and renders half a second of the built-in signal: the host names the bundle it loaded, and the sound is
    Linux's for the factory preset `presetName`. */
inline void expectPresetSoundsAsOnLinux (const juce::String& bundle, const juce::String& preset,
                                         const juce::String& presetName,
                                         const juce::File& prefix = winePrefix())
{
    test::Folder folder;
    const auto windowsRun = renderOnWindows (
        { "--plugin", bundle, "--preset", preset, "-l", "0.5", "-o", folder.path ("windows.wav") }, prefix);
    ASSERT_EQ (windowsRun.exitCode, 0) << windowsRun.output;
    const auto loaded = bundle.startsWithChar ('/') ? onWindows (juce::File (bundle)) : bundle;
    EXPECT_TRUE (windowsRun.output.contains (loaded)) << windowsRun.output;
    const auto linuxRun =
        renderOnLinux ({ "--preset", presetName, "-l", "0.5", "-o", folder.path ("linux.wav") });
    ASSERT_EQ (linuxRun.exitCode, 0) << linuxRun.output;
    expectSameAudio (folder.path ("linux.wav"), folder.path ("windows.wav"), presetName + " from " + preset);
}

} // namespace wine
