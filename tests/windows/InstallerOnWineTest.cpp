// The Windows installer (build-windows/zyl-vexa-<version>-win64-setup.exe) as an administrator or a studio's set-up
// script runs it, silently (/S), each test in a Wine prefix of its own made afresh: what it installs and where,
// its entry under "Apps & features", the installed plug-in loading from where hosts look, the uninstaller
// removing exactly what was installed, and an upgrade over an earlier version. And the version resource of every
// file we ship, read through Windows' own version API.

#include "common/FactoryPresets.h"
#include "windows/WineHost.h"

#include <gtest/gtest.h>

namespace
{
using namespace wine;
using test::Folder;

const char* const uninstallKey = R"([Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zyl Vexa])";

juce::File installer()
{
    return windowsBuild().getChildFile ("zyl-vexa-" VEXA_VERSION "-win64-setup.exe");
}

// A stand-in for an earlier version: the same files, and a preset and a file in the bundle this version lacks.
juce::File earlierInstaller()
{
    return windowsBuild().getChildFile ("installer-test/zyl-vexa-earlier-win64-setup.exe");
}

juce::File zipRoot()
{
    return windowsBuild().getChildFile ("zip-staging/zyl-vexa-" VEXA_VERSION "-win64");
}

class Installer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefix.deleteRecursively();
        ASSERT_TRUE (prefix.createDirectory());
    }

    void TearDown() override { prefix.deleteRecursively(); }

    juce::File drive (const char* path) const { return prefix.getChildFile ("drive_c").getChildFile (path); }
    juce::File bundle() const { return drive ("Program Files/Common Files/VST3/zyl Vexa.vst3"); }
    juce::File presets() const { return drive ("ProgramData/VST3 Presets/Zylar/zyl Vexa"); }
    juce::File programFolder() const { return drive ("Program Files/Zylar/zyl Vexa"); }
    juce::File settingsFile() const
    {
        return prefix.getChildFile ("drive_c/users")
            .getChildFile (wineUser)
            .getChildFile ("AppData/Local/Zylar/zyl Vexa/settings.txt");
    }

    // Runs a Windows program silently and waits for everything it started.
    void runSilently (const juce::File& program)
    {
        const auto run = runOnWine (program, { "/S" }, {}, 300000, prefix);
        waitForWine (prefix);
        ASSERT_EQ (run.exitCode, 0) << program.getFileName() << ": " << run.output;
    }

    void uninstall()
    {
        const auto uninstaller = programFolder().getChildFile ("uninstall.exe");
        ASSERT_TRUE (uninstaller.existsAsFile());
        runSilently (uninstaller);
    }

    // The machine's registry as Wine keeps it, written out once the prefix is idle.
    juce::String machineRegistry() const { return prefix.getChildFile ("system.reg").loadFileAsString(); }

    // The values of our "Apps & features" entry, as the registry file holds them ("Name"="value" lines).
    juce::StringArray uninstallEntry() const
    {
        const auto registry = machineRegistry();
        if (! registry.contains (uninstallKey))
            return {};
        return juce::StringArray::fromLines (registry.fromFirstOccurrenceOf (uninstallKey, false, false)
                                                 .upToFirstOccurrenceOf ("\n\n", false, false));
    }

    // Every file under `root` with its path relative to it, and the file itself.
    static std::map<juce::String, juce::File> filesUnder (const juce::File& root)
    {
        std::map<juce::String, juce::File> files;
        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*"))
            files[file.getRelativePathFrom (root)] = file;
        return files;
    }

    // The same relative paths in both folders, each file the same bytes.
    static ::testing::AssertionResult sameFiles (const juce::File& installed, const juce::File& built)
    {
        const auto a = filesUnder (installed), b = filesUnder (built);
        if (b.empty())
            return ::testing::AssertionFailure() << "nothing built in " << built.getFullPathName();
        juce::StringArray namesA, namesB;
        for (const auto& entry : a)
            namesA.add (entry.first);
        for (const auto& entry : b)
            namesB.add (entry.first);
        if (namesA != namesB)
            return ::testing::AssertionFailure() << "installed: " << namesA.joinIntoString (", ")
                                                 << "\nbuilt: " << namesB.joinIntoString (", ");
        for (const auto& [name, file] : a)
            if (! file.hasIdenticalContentTo (b.at (name)))
                return ::testing::AssertionFailure() << name << " differs from the build's";
        return ::testing::AssertionSuccess();
    }

    void expectInstalledAsBuilt()
    {
        EXPECT_TRUE (sameFiles (bundle(), zipRoot().getChildFile ("zyl Vexa.vst3")));
        EXPECT_TRUE (sameFiles (presets(), zipRoot().getChildFile ("VST3 Presets/Zylar/zyl Vexa")));
        EXPECT_TRUE (
            sameFiles (programFolder().getChildFile ("LICENSES"), zipRoot().getChildFile ("LICENSES")));
        EXPECT_TRUE (programFolder().getChildFile ("uninstall.exe").existsAsFile());
    }

    const juce::File prefix { juce::File (VEXA_WINE_TEST_PREFIX).getSiblingFile ("wine-installer-prefix") };
};
} // namespace

TEST_F (Installer, PutsEveryFileWhereHostsLookAndRegistersItself)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    ASSERT_TRUE (installer().existsAsFile()) << installer().getFullPathName();
    runSilently (installer());

    expectInstalledAsBuilt();

    // One entry under "Apps & features", in the 64-bit view of the registry.
    const auto entry = uninstallEntry();
    EXPECT_TRUE (entry.contains (R"("DisplayName"="zyl Vexa")")) << entry.joinIntoString ("\n");
    EXPECT_TRUE (entry.contains (R"("Publisher"="Zylar")")) << entry.joinIntoString ("\n");
    EXPECT_TRUE (entry.contains (R"("DisplayVersion"=")" VEXA_VERSION "\"")) << entry.joinIntoString ("\n");
    EXPECT_TRUE (
        entry.contains (R"("UninstallString"="\"C:\\Program Files\\Zylar\\zyl Vexa\\uninstall.exe\"")"))
        << entry.joinIntoString ("\n");
    EXPECT_TRUE (entry.joinIntoString ("\n").contains (R"("EstimatedSize"=dword:)"))
        << entry.joinIntoString ("\n");
    EXPECT_FALSE (machineRegistry().contains (
        R"(Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zyl Vexa)"));

    // A host on Windows loads the bundle from there and a factory preset from where it lists them: the sound is
    // Linux's for the same preset.
    expectPresetSoundsAsOnLinux (R"(C:\Program Files\Common Files\VST3\zyl Vexa.vst3)",
                                 R"(C:\ProgramData\VST3 Presets\Zylar\zyl Vexa\Tape Glue.vstpreset)",
                                 "Tape Glue", prefix);
}

TEST_F (Installer, TheUninstallerRemovesExactlyWhatWasInstalled)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    runSilently (installer());
    // What the user made: a preset of their own beside the factory ones, and the window's settings file.
    const auto ownPreset = presets().getChildFile ("My Own.vstpreset");
    ASSERT_TRUE (ownPreset.replaceWithText ("the user's"));
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText (R"({"uiScale":1.5})"));

    uninstall();

    EXPECT_FALSE (bundle().exists());
    EXPECT_FALSE (drive ("Program Files/Zylar").exists());
    for (const auto& preset : vexa::factoryPresets())
        EXPECT_FALSE (presets().getChildFile (preset.name + ".vstpreset").exists()) << preset.name;
    EXPECT_EQ (ownPreset.loadFileAsString(), "the user's");
    EXPECT_EQ (settingsFile().loadFileAsString(), R"({"uiScale":1.5})");
    EXPECT_TRUE (drive ("Program Files/Common Files/VST3").isDirectory()) << "the hosts' folder stays";
    EXPECT_TRUE (uninstallEntry().isEmpty()) << uninstallEntry().joinIntoString ("\n");
}

TEST_F (Installer, AnUpgradeLeavesNoFileOfTheEarlierVersion)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    ASSERT_TRUE (earlierInstaller().existsAsFile()) << earlierInstaller().getFullPathName();
    runSilently (earlierInstaller());
    const auto retiredPreset = presets().getChildFile ("Retired Preset.vstpreset");
    const auto retiredFile = bundle().getChildFile ("Contents/Resources/retired.txt");
    ASSERT_TRUE (retiredPreset.existsAsFile());
    ASSERT_TRUE (retiredFile.existsAsFile());
    ASSERT_TRUE (uninstallEntry().contains (R"("DisplayVersion"="0.1.0.0")"));
    const auto ownPreset = presets().getChildFile ("My Own.vstpreset");
    ASSERT_TRUE (ownPreset.replaceWithText ("the user's"));

    runSilently (installer());

    EXPECT_FALSE (retiredPreset.exists());
    EXPECT_FALSE (retiredFile.exists());
    EXPECT_FALSE (bundle().getChildFile ("Contents/Resources").exists());
    EXPECT_EQ (ownPreset.loadFileAsString(), "the user's");
    ownPreset.deleteFile();
    expectInstalledAsBuilt();
    EXPECT_TRUE (uninstallEntry().contains (R"("DisplayVersion"=")" VEXA_VERSION "\""));
    EXPECT_EQ (machineRegistry().indexOf (uninstallKey), machineRegistry().lastIndexOf (uninstallKey));
}

TEST (VersionResource, TheVst3TheToolsAndTheInstallerNameProductCompanyAndVersion)
{
    SKIP_WITHOUT_WINDOWS_BUILD();
    juce::StringArray files;
    for (const auto& file : { windowsModule(), windowsRender(),
                              windowsBuild().getChildFile ("tools/vexa-presets.exe"), installer() })
    {
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        files.add (onWindows (file));
    }
    const auto run = runOnWine (
        windowsTests(), { "--gtest_filter=VersionOnWindows.*" },
        { "VEXA_VERSIONED_FILES=" + files.joinIntoString (";"), "VEXA_EXPECTED_VERSION=" VEXA_VERSION });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (allTestsPassed (run.output));
}
