// Installing as Linux software: `cmake --install` into a prefix or a DESTDIR staging folder, hosts loading the
// staged plug-ins from there, the Debian package `cpack` makes, and scripts/setup's own install and uninstall
// in a scratch home.

#include "RunTool.h"
#include "common/FactoryPresets.h"
#include "hosting/HostedVexa.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
const juce::File buildFolder (VEXA_BUILD_DIR);
const juce::File sourceFolder (VEXA_SOURCE_DIR);

// Installing and packaging can take minutes (setup builds first).
test::ToolRun run (const juce::StringArray& command)
{
    return test::runCommand (command, 600000);
}

struct Scratch
{
    juce::File folder = juce::File::createTempFile ("vexa-install");
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }
};

// Every path below `root`, relative to it, with each file's content: what a folder holds.
std::map<juce::String, juce::String> tree (const juce::File& root)
{
    std::map<juce::String, juce::String> paths;
    // Hidden files too: a home's folders are.
    for (const auto& entry :
         juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        paths[entry.getFile().getRelativePathFrom (root)] =
            entry.isDirectory() ? juce::String ("(folder)") : entry.getFile().loadFileAsString();
    return paths;
}

void expectInstalledUnder (const juce::File& prefix)
{
    for (const auto* path :
         { "bin/vexa-render", "bin/vexa-snapshot", "bin/vexa-measure",
           "lib/vst3/zyl Vexa.vst3/Contents/x86_64-linux/zyl Vexa.so", "lib/lv2/zyl Vexa.lv2/manifest.ttl",
           "lib/lv2/zyl Vexa.lv2/dsp.ttl", "lib/lv2/zyl Vexa.lv2/libzyl Vexa.so",
           "share/doc/zyl-vexa/LICENSE", "share/doc/zyl-vexa/Arial.ttf.LICENSE" })
        EXPECT_TRUE (prefix.getChildFile (path).existsAsFile()) << path;
    for (const auto& preset : vexa::factoryPresets())
        EXPECT_TRUE (prefix.getChildFile ("share/vst3/presets/Zylar/zyl Vexa")
                         .getChildFile (preset.name + ".vstpreset")
                         .existsAsFile())
            << preset.name;
}
} // namespace

TEST (Install, APrefixHoldsEveryPieceAndHostsLoadThePlugInsFromIt)
{
    Scratch scratch;
    const auto prefix = scratch.folder.getChildFile ("usr");
    const auto install =
        run ({ "cmake", "--install", buildFolder.getFullPathName(), "--prefix", prefix.getFullPathName() });
    ASSERT_EQ (install.exitCode, 0) << install.output;
    expectInstalledUnder (prefix);

    // JUCE's VST3 hosting loads the staged module.
    juce::String error;
    auto vst3 = vexa::loadPlugin (prefix.getChildFile ("lib/vst3/zyl Vexa.vst3"), 48000.0, 512, error);
    ASSERT_NE (vst3, nullptr) << error;
    EXPECT_EQ (vst3->getName(), "zyl Vexa");
    vst3.reset();

    // lilv finds the staged LV2 bundle and its presets when LV2_PATH points at the staged folder.
    const auto info = run (
        { "env", "LV2_PATH=" + prefix.getChildFile ("lib/lv2").getFullPathName(), "lv2info", VEXA_LV2_URI });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Bundle:            file://"
                                       + prefix.getChildFile ("lib/lv2").getFullPathName()))
        << info.output;
    for (const auto& preset : vexa::factoryPresets())
        EXPECT_TRUE (info.output.contains (preset.name)) << preset.name;

    // The installed render tool renders through the VST3 installed beside it.
    const auto out = scratch.folder.getChildFile ("out.wav");
    const auto render = run ({ prefix.getChildFile ("bin/vexa-render").getFullPathName(), "--preset",
                               "Tape Glue", "-o", out.getFullPathName() });
    ASSERT_EQ (render.exitCode, 0) << render.output;
    EXPECT_TRUE (
        render.output.contains ("[VST3 " + prefix.getChildFile ("lib/vst3/zyl Vexa.vst3").getFullPathName()))
        << render.output;
    EXPECT_TRUE (out.existsAsFile());
}

TEST (Install, DestdirStagesThePrefixUnderIt)
{
    Scratch scratch;
    const auto stage = scratch.folder.getChildFile ("stage");
    const auto install = run ({ "env", "DESTDIR=" + stage.getFullPathName(), "cmake", "--install",
                                buildFolder.getFullPathName(), "--prefix", "/usr" });
    ASSERT_EQ (install.exitCode, 0) << install.output;
    expectInstalledUnder (stage.getChildFile ("usr"));
    EXPECT_FALSE (stage.getChildFile ("bin").exists()) << "everything under the prefix";
}

TEST (Package, TheDebInstallsIntoUsrAndNamesItsDependencies)
{
    Scratch scratch;
    const auto pack =
        run ({ "cpack", "--config", buildFolder.getChildFile ("CPackConfig.cmake").getFullPathName(), "-B",
               scratch.folder.getFullPathName() });
    ASSERT_EQ (pack.exitCode, 0) << pack.output;
    const auto debs = scratch.folder.findChildFiles (juce::File::findFiles, false, "*.deb");
    ASSERT_EQ (debs.size(), 1) << pack.output;
    EXPECT_EQ (debs[0].getFileName(), "zyl-vexa_0.1.0.1_amd64.deb");

    const auto contents = run ({ "dpkg-deb", "--contents", debs[0].getFullPathName() });
    ASSERT_EQ (contents.exitCode, 0) << contents.output;
    for (const auto* path : { "./usr/bin/vexa-render", "./usr/bin/vexa-snapshot", "./usr/bin/vexa-measure",
                              "./usr/lib/vst3/zyl Vexa.vst3/Contents/x86_64-linux/zyl Vexa.so",
                              "./usr/lib/lv2/zyl Vexa.lv2/manifest.ttl", "./usr/share/doc/zyl-vexa/LICENSE",
                              "./usr/share/vst3/presets/Zylar/zyl Vexa/Tape Glue.vstpreset" })
        EXPECT_TRUE (contents.output.contains (path)) << path << "\n" << contents.output;
    EXPECT_FALSE (contents.output.contains ("vexa_unit_tests")
                  || contents.output.contains ("juce_lv2_helper"))
        << "only what users need";

    const auto info = run ({ "dpkg-deb", "--info", debs[0].getFullPathName() });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Package: zyl-vexa")) << info.output;
    EXPECT_TRUE (info.output.contains ("Version: 0.1.0.1")) << info.output;
    EXPECT_TRUE (info.output.contains ("Section: sound")) << info.output;
    // Found by dpkg-shlibdeps from what the binaries link.
    const auto depends = info.output.fromFirstOccurrenceOf ("Depends:", false, false)
                             .upToFirstOccurrenceOf ("\n", false, false);
    for (const auto* library : { "libc6", "libstdc++6", "libfreetype6", "libflac12" })
        EXPECT_TRUE (depends.contains (library)) << library << " in" << depends;
}

TEST (Setup, UninstallRemovesExactlyWhatSetupInstalled)
{
    // A home that already holds other plug-ins, a preset of the user's own beside ours, and configuration.
    Scratch scratch;
    const auto home = scratch.folder.getChildFile ("home");
    home.getChildFile (".vst3/Other.vst3/Contents/x86_64-linux").createDirectory();
    home.getChildFile (".vst3/Other.vst3/Contents/x86_64-linux/Other.so").replaceWithText ("another plug-in");
    home.getChildFile (".vst3/presets/Zylar/zyl Vexa").createDirectory();
    home.getChildFile (".vst3/presets/Zylar/zyl Vexa/My Own.vstpreset").replaceWithText ("the user's");
    home.getChildFile (".lv2/other.lv2").createDirectory();
    home.getChildFile (".lv2/other.lv2/manifest.ttl").replaceWithText ("another bundle");
    home.getChildFile (".config/app/settings").create();
    const auto before = tree (home);

    const auto environment = juce::StringArray { "env", "HOME=" + home.getFullPathName(),
                                                 "BUILD_DIR=" + buildFolder.getFullPathName() };
    auto setup = environment;
    setup.addArray ({ sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "-o",
                      scratch.folder.getChildFile ("setup.wav").getFullPathName() });
    const auto installed = run (setup);
    ASSERT_EQ (installed.exitCode, 0) << installed.output;
    EXPECT_TRUE (home.getChildFile (".vst3/zyl Vexa.vst3/Contents/x86_64-linux/zyl Vexa.so").existsAsFile());
    EXPECT_TRUE (home.getChildFile (".lv2/zyl Vexa.lv2/manifest.ttl").existsAsFile());
    EXPECT_TRUE (home.getChildFile (".vst3/presets/Zylar/zyl Vexa/Tape Glue.vstpreset").existsAsFile());

    auto uninstall = environment;
    uninstall.addArray ({ sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "--uninstall" });
    const auto removed = run (uninstall);
    ASSERT_EQ (removed.exitCode, 0) << removed.output;
    EXPECT_EQ (tree (home), before) << "nothing of ours left, nothing else touched";

    // Twice is harmless, and an empty home ends empty.
    EXPECT_EQ (run (uninstall).exitCode, 0);
    const auto empty = scratch.folder.getChildFile ("empty");
    empty.createDirectory();
    auto setupEmpty = juce::StringArray { "env",
                                          "HOME=" + empty.getFullPathName(),
                                          "BUILD_DIR=" + buildFolder.getFullPathName(),
                                          sourceFolder.getChildFile ("scripts/setup").getFullPathName(),
                                          "-o",
                                          scratch.folder.getChildFile ("setup.wav").getFullPathName() };
    ASSERT_EQ (run (setupEmpty).exitCode, 0);
    // A preset the user saves later, into a folder setup made: it stays, and the folders holding it.
    const auto later = empty.getChildFile (".vst3/presets/Zylar/zyl Vexa/Saved Later.vstpreset");
    ASSERT_TRUE (later.replaceWithText ("the user's, saved after setup"));

    EXPECT_EQ (run ({ "env", "HOME=" + empty.getFullPathName(),
                      sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "--uninstall" })
                   .exitCode,
               0);
    const auto left = tree (empty);
    EXPECT_EQ (left.size(), 5u) << "the preset and its four folders";
    EXPECT_TRUE (later.existsAsFile());
    later.deleteFile();
    EXPECT_EQ (run ({ "env", "HOME=" + empty.getFullPathName(),
                      sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "--uninstall" })
                   .exitCode,
               0);
}
