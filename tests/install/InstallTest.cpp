// Installing as Linux software: `cmake --install` into a prefix or a DESTDIR staging folder, hosts loading the
// staged plug-ins from there, the Debian package `cpack` makes, and scripts/setup's own install and uninstall
// in a scratch home.

#include "common/FactoryPresets.h"
#include "hosting/HostedVexa.h"
#include "support/RunTool.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Both folders are fixed when the tests are compiled; every install, cpack and setup run below
// reads the already built tree and the source tree through them.
const juce::File buildFolder (VEXA_BUILD_DIR);
const juce::File sourceFolder (VEXA_SOURCE_DIR);

// Installing and packaging can take minutes (setup builds first).
test::ToolRun run (const juce::StringArray& command)
{
    // Every command in this file goes through here, so all of them share this one long limit.
    return test::runCommand (command, 600000);
}

// Gives each test its own folder, which is removed when the test ends, including when an ASSERT
// returns early. Installs, stages and packages therefore never outlive the test that made them.
struct Scratch
{
    // createTempFile only picks an unused name in the system's temp folder; the constructor below
    // creates the directory.
    juce::File folder = juce::File::createTempFile ("vexa-install");
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }
};

// Every path below `root`, relative to it, with each file's content: what a folder holds.
std::map<juce::String, juce::String> tree (const juce::File& root)
{
    // Keyed by relative path and ordered, so comparing two maps with == checks the same set of
    // paths with the same contents, and a failure prints them sorted.
    std::map<juce::String, juce::String> paths;
    // Hidden files too: a home's folders are.
    for (const auto& entry :
         juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        paths[entry.getFile().getRelativePathFrom (root)] =
            entry.isDirectory() ? juce::String ("(folder)") : entry.getFile().loadFileAsString();
    // For example, a root holding only .lv2/other.lv2/manifest.ttl gives three entries: ".lv2" and
    // ".lv2/other.lv2" as "(folder)", and the manifest's path with its text.
    return paths;
}

// Paths are relative to the prefix, so the same check serves a plain prefix and a DESTDIR stage
// plus "usr".
void expectInstalledUnder (const juce::File& prefix)
{
    for (const auto* path : { "bin/vexa-render", "bin/vexa-snapshot", "bin/vexa-measure",
                              "lib/vst3/zyl Vexa.vst3/Contents/x86_64-linux/zyl Vexa.so",
                              "lib/lv2/zyl Vexa.lv2/manifest.ttl", "lib/lv2/zyl Vexa.lv2/zyl-vexa.ttl",
                              "lib/lv2/zyl Vexa.lv2/zyl-vexa.so", "share/doc/zyl-vexa/LICENSE",
                              "share/doc/zyl-vexa/Arial.ttf.LICENSE", "share/doc/zyl-vexa/copyright",
                              "share/doc/zyl-vexa/changelog.gz", "share/man/man1/vexa-render.1.gz",
                              "share/man/man1/vexa-snapshot.1.gz", "share/man/man1/vexa-measure.1.gz" })
        EXPECT_TRUE (prefix.getChildFile (path).existsAsFile()) << path;
    // The expected presets come from the factory list, so any preset added there must also be
    // installed, one .vstpreset file named after it.
    for (const auto& preset : vexa::factoryPresets())
        EXPECT_TRUE (prefix.getChildFile ("share/vst3/presets/Zylar/zyl Vexa")
                         .getChildFile (preset.name + ".vstpreset")
                         .existsAsFile())
            << preset.name;
}
} // namespace

// Installs into a scratch prefix, then has three consumers use it: JUCE's VST3 hosting, lilv
// through lv2info, and the installed render tool.
TEST (Install, APrefixHoldsEveryPieceAndHostsLoadThePlugInsFromIt)
{
    Scratch scratch;
    // A "usr" folder inside the scratch folder stands in for a system prefix, so nothing outside
    // the test's folder is written.
    const auto prefix = scratch.folder.getChildFile ("usr");
    const auto install =
        run ({ "cmake", "--install", buildFolder.getFullPathName(), "--prefix", prefix.getFullPathName() });
    // Every later check reads installed files, so a failed install ends the test here with cmake's
    // output.
    ASSERT_EQ (install.exitCode, 0) << install.output;
    expectInstalledUnder (prefix);

    // JUCE's VST3 hosting loads the staged module.
    juce::String error;
    // Loaded straight from the staged bundle's path; when loading fails, error holds the reason
    // and the assertion prints it.
    auto vst3 = vexa::loadPlugin (prefix.getChildFile ("lib/vst3/zyl Vexa.vst3"), 48000.0, 512, error);
    ASSERT_NE (vst3, nullptr) << error;
    EXPECT_EQ (vst3->getName(), "zyl Vexa");
    vst3.reset();

    // lilv finds the staged LV2 bundle, its stereo and its mono plug-in and their presets when LV2_PATH points at
    // the staged folder.
    for (const auto* uri : { VEXA_LV2_URI, VEXA_LV2_MONO_URI })
    {
        // env sets LV2_PATH only for this one lv2info process, so the test's environment and the
        // other checks are left as they were.
        const auto info =
            run ({ "env", "LV2_PATH=" + prefix.getChildFile ("lib/lv2").getFullPathName(), "lv2info", uri });
        ASSERT_EQ (info.exitCode, 0) << info.output;
        // The Bundle line must name the staged lib/lv2 folder, which shows lilv took the plug-in
        // from there and not from another copy it could find.
        EXPECT_TRUE (info.output.contains ("Bundle:            file://"
                                           + prefix.getChildFile ("lib/lv2").getFullPathName()))
            << info.output;
        // Each factory preset's name must appear for both URIs, so the mono plug-in carries the
        // same presets as the stereo one.
        for (const auto& preset : vexa::factoryPresets())
            EXPECT_TRUE (info.output.contains (preset.name)) << uri << ": " << preset.name;
    }

    // The installed render tool renders through the VST3 installed beside it.
    const auto out = scratch.folder.getChildFile ("out.wav");
    // The output path is absolute, so the file lands in the scratch folder whatever the current
    // folder is.
    const auto render = run ({ prefix.getChildFile ("bin/vexa-render").getFullPathName(), "--preset",
                               "Tape Glue", "-o", out.getFullPathName() });
    ASSERT_EQ (render.exitCode, 0) << render.output;
    // The tool reports the module it loaded as "[VST3 <path>"; the path must be the one installed
    // beside it.
    EXPECT_TRUE (
        render.output.contains ("[VST3 " + prefix.getChildFile ("lib/vst3/zyl Vexa.vst3").getFullPathName()))
        << render.output;
    EXPECT_TRUE (out.existsAsFile());
}

TEST (Install, DestdirStagesThePrefixUnderIt)
{
    Scratch scratch;
    const auto stage = scratch.folder.getChildFile ("stage");
    // With DESTDIR set, the install writes to the stage folder followed by the /usr prefix, so
    // files land in stage/usr.
    const auto install = run ({ "env", "DESTDIR=" + stage.getFullPathName(), "cmake", "--install",
                                buildFolder.getFullPathName(), "--prefix", "/usr" });
    ASSERT_EQ (install.exitCode, 0) << install.output;
    expectInstalledUnder (stage.getChildFile ("usr"));
    // A bin folder directly under the stage would mean something was installed outside the prefix.
    EXPECT_FALSE (stage.getChildFile ("bin").exists()) << "everything under the prefix";
}

TEST (Install, TheInstalledRenderToolFindsThePlugInBesideItHoweverItIsStarted)
{
    // Staged into a folder of its own, run by name through PATH, by a relative path and through a symlink,
    // each time from another folder: it must load the VST3 installed beside it, never the build tree's.
    Scratch scratch;
    const auto stage = scratch.folder.getChildFile ("stage");
    ASSERT_EQ (run ({ "env", "DESTDIR=" + stage.getFullPathName(), "cmake", "--install",
                      buildFolder.getFullPathName(), "--prefix", "/usr" })
                   .exitCode,
               0);
    const auto bin = stage.getChildFile ("usr/bin");
    const auto staged = stage.getChildFile ("usr/lib/vst3/zyl Vexa.vst3");
    // The commands run from this folder, so a lookup relative to the current folder cannot find
    // the staged plug-in.
    const auto elsewhere = scratch.folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    // The link sits in its own "links" folder with no plug-in near it, so the tool must follow the
    // link to its real location to find the VST3.
    const auto link = scratch.folder.getChildFile ("links/render");
    ASSERT_TRUE (link.getParentDirectory().createDirectory());
    ASSERT_TRUE (bin.getChildFile ("vexa-render").createSymbolicLink (link, true));

    const auto from = [&] (const juce::StringArray& command)
    {
        // env -C switches to the other folder before running the command; the staged bin comes
        // first in PATH, so a bare "vexa-render" resolves to the staged tool, and /usr/bin and
        // /bin stay reachable for the rest.
        juce::StringArray full { "env", "-C", elsewhere.getFullPathName(),
                                 "PATH=" + bin.getFullPathName() + ":/usr/bin:/bin" };
        full.addArray (command);
        return run (full);
    };
    // The relative path is read from "elsewhere": scratch/elsewhere/../stage/usr/bin reaches the
    // staged tool.
    const juce::StringArray startedAs[] = {
        { "vexa-render" },
        { "../stage/usr/bin/vexa-render" },
        { link.getFullPathName() },
    };
    for (const auto& command : startedAs)
    {
        auto render = command;
        // A half-second render keeps each round short; the relative "out.wav" is written in the
        // "elsewhere" folder, which is the current folder.
        render.addArray ({ "--length", "0.5", "-o", "out.wav" });
        const auto result = from (render);
        ASSERT_EQ (result.exitCode, 0) << command[0] << "\n" << result.output;
        // The closing "]" makes the match the exact staged path, not a longer one that only starts
        // with it.
        EXPECT_TRUE (result.output.contains ("[VST3 " + staged.getFullPathName() + "]")) << command[0] << "\n"
                                                                                         << result.output;
        EXPECT_TRUE (elsewhere.getChildFile ("out.wav").existsAsFile()) << command[0];
    }

    // With nothing installed beside it, it says where it looked, and does not fall back on the build tree.
    ASSERT_TRUE (staged.deleteRecursively());
    const auto missing = from ({ "vexa-render", "--length", "0.5", "-o", "missing.wav" });
    // Exit code 1, and the message must name the staged path it looked at.
    EXPECT_EQ (missing.exitCode, 1) << missing.output;
    EXPECT_TRUE (missing.output.contains (staged.getFullPathName())) << missing.output;
    // The build folder must not appear at all, so the tool does not fall back on it and does not
    // name it.
    EXPECT_FALSE (missing.output.contains (buildFolder.getFullPathName())) << missing.output;
}

TEST (Install, EachToolHasAManualPageMadeFromItsHelp)
{
    Scratch scratch;
    // Here the scratch folder itself is the prefix, so bin and share/man sit directly in it.
    ASSERT_EQ (run ({ "cmake", "--install", buildFolder.getFullPathName(), "--prefix",
                      scratch.folder.getFullPathName() })
                   .exitCode,
               0);
    for (const auto* tool : { "vexa-render", "vexa-snapshot", "vexa-measure" })
    {
        const auto page =
            scratch.folder.getChildFile ("share/man/man1").getChildFile (juce::String (tool) + ".1.gz");
        // MANWIDTH fixes the line width of man's output, and -l reads the page from this file
        // instead of searching the manual paths.
        const auto shown = run ({ "env", "MANWIDTH=100", "man", "-l", page.getFullPathName() });
        ASSERT_EQ (shown.exitCode, 0) << tool << "\n" << shown.output;
        const auto help =
            run ({ scratch.folder.getChildFile ("bin").getChildFile (tool).getFullPathName(), "--help" });
        ASSERT_EQ (help.exitCode, 0) << help.output;

        // Each heading must stand alone on its own line, as man lays out section headings.
        for (const auto* section :
             { "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXAMPLES", "EXIT STATUS" })
            EXPECT_TRUE (shown.output.contains ("\n" + juce::String (section) + "\n"))
                << tool << ": " << section << "\n"
                << shown.output;
        // Every option of --help is on the page: the page is made from it.
        for (auto line : juce::StringArray::fromLines (help.output))
            if (line.startsWith ("  -"))
            {
                // For example, "  -o, --output FILE  ..." is trimmed, cut at the first space to
                // "-o,", and has its comma removed, which gives "-o". Only the first spelling of
                // each option is checked.
                const auto option =
                    line.trim().upToFirstOccurrenceOf (" ", false, false).trimCharactersAtEnd (",");
                EXPECT_TRUE (shown.output.contains (option)) << tool << ": " << option;
            }
        // The page must carry the tool's name followed by the version.
        EXPECT_TRUE (shown.output.contains (juce::String (tool) + " 0.1.0.1")) << tool;
    }
}

TEST (Package, TheDebInstallsIntoUsrAndNamesItsDependencies)
{
    Scratch scratch;
    // Packs from the build tree's CPackConfig, with -B sending the packages into the scratch
    // folder.
    const auto pack =
        run ({ "cpack", "--config", buildFolder.getChildFile ("CPackConfig.cmake").getFullPathName(), "-B",
               scratch.folder.getFullPathName() });
    ASSERT_EQ (pack.exitCode, 0) << pack.output;
    const auto debs = scratch.folder.findChildFiles (juce::File::findFiles, false, "*.deb");
    // "*.deb" does not match the debug-symbol package's ".ddeb" name, so exactly one user package
    // is expected.
    ASSERT_EQ (debs.size(), 1) << pack.output;
    // Debian's name_version_architecture pattern.
    EXPECT_EQ (debs[0].getFileName(), "zyl-vexa_0.1.0.1_amd64.deb");

    const auto contents = run ({ "dpkg-deb", "--contents", debs[0].getFullPathName() });
    ASSERT_EQ (contents.exitCode, 0) << contents.output;
    for (const auto* path : { "./usr/bin/vexa-render", "./usr/bin/vexa-snapshot", "./usr/bin/vexa-measure",
                              "./usr/lib/vst3/zyl Vexa.vst3/Contents/x86_64-linux/zyl Vexa.so",
                              "./usr/lib/lv2/zyl Vexa.lv2/manifest.ttl", "./usr/share/doc/zyl-vexa/LICENSE",
                              "./usr/share/vst3/presets/Zylar/zyl Vexa/Tape Glue.vstpreset" })
        EXPECT_TRUE (contents.output.contains (path)) << path << "\n" << contents.output;
    // Test binaries and JUCE's LV2 helper are build tools, and the package must leave them out.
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

    // The description renders as written: no line of a joined CMake list, no line longer than 80.
    EXPECT_TRUE (info.output.contains ("Maintainer: Zylar <")) << info.output;
    // No Homepage field is to be written at all.
    EXPECT_FALSE (info.output.contains ("Homepage:")) << info.output;
    // A line starting with ";" is what a CMake list joined into the description would leave; each
    // line must also stay under 80 characters.
    for (const auto& line :
         juce::StringArray::fromLines (info.output.fromFirstOccurrenceOf ("Description:", false, false)))
    {
        EXPECT_FALSE (line.trimStart().startsWith (";")) << line;
        EXPECT_LT (line.length(), 80) << line;
    }

    // Debian's checker: no error, no warning.
    const auto lintian = run ({ "lintian", "--no-tag-display-limit", debs[0].getFullPathName() });
    for (const auto& line : juce::StringArray::fromLines (lintian.output))
        EXPECT_FALSE (line.startsWith ("E: ") || line.startsWith ("W: ")) << line;
    EXPECT_EQ (lintian.exitCode, 0) << lintian.output;

    // Stripped binaries in the package, their symbols in the debug-symbol package where Debian keeps them.
    const auto symbols = scratch.folder.findChildFiles (juce::File::findFiles, false, "*-dbgsym_*.ddeb");
    ASSERT_EQ (symbols.size(), 1) << pack.output;
    const auto debugFiles = run ({ "dpkg-deb", "--contents", symbols[0].getFullPathName() });
    int debugFileCount = 0;
    for (const auto& line : juce::StringArray::fromLines (debugFiles.output))
        if (line.contains ("./usr/lib/debug/.build-id/") && line.endsWith (".debug"))
            ++debugFileCount;
    // Five debug files under the build-id folder: two plug-ins and three tools. A binary left
    // unstripped, or one with no symbols split off, changes the count.
    EXPECT_EQ (debugFileCount, 5) << "two plug-ins and three tools\n" << debugFiles.output;
}

TEST (Setup, UninstallRemovesExactlyWhatSetupInstalled)
{
    // A home that already holds other plug-ins, a preset of the user's own beside ours, and configuration.
    Scratch scratch;
    // The home is filled with things setup must leave alone, and the tree is recorded before setup
    // runs.
    const auto home = scratch.folder.getChildFile ("home");
    home.getChildFile (".vst3/Other.vst3/Contents/x86_64-linux").createDirectory();
    home.getChildFile (".vst3/Other.vst3/Contents/x86_64-linux/Other.so").replaceWithText ("another plug-in");
    home.getChildFile (".vst3/presets/Zylar/zyl Vexa").createDirectory();
    home.getChildFile (".vst3/presets/Zylar/zyl Vexa/My Own.vstpreset").replaceWithText ("the user's");
    home.getChildFile (".lv2/other.lv2").createDirectory();
    home.getChildFile (".lv2/other.lv2/manifest.ttl").replaceWithText ("another bundle");
    home.getChildFile (".config/app/settings").create();
    // The home is shared with an ARM board, whose setup put its binary into the same bundle.
    const auto armBinary = home.getChildFile (".vst3/zyl Vexa.vst3/Contents/aarch64-linux/zyl Vexa.so");
    armBinary.getParentDirectory().createDirectory();
    armBinary.replaceWithText ("the ARM board's build");
    const auto before = tree (home);

    // Setup and uninstall share the same HOME, and BUILD_DIR points setup at the tested build
    // tree.
    const auto environment = juce::StringArray { "env", "HOME=" + home.getFullPathName(),
                                                 "BUILD_DIR=" + buildFolder.getFullPathName() };
    auto setup = environment;
    setup.addArray ({ sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "-o",
                      scratch.folder.getChildFile ("setup.wav").getFullPathName() });
    const auto installed = run (setup);
    ASSERT_EQ (installed.exitCode, 0) << installed.output;
    EXPECT_TRUE (home.getChildFile (".vst3/zyl Vexa.vst3/Contents/x86_64-linux/zyl Vexa.so").existsAsFile());
    EXPECT_EQ (armBinary.loadFileAsString(), "the ARM board's build") << "the other machine's binary stays";
    EXPECT_TRUE (home.getChildFile (".lv2/zyl Vexa.lv2/manifest.ttl").existsAsFile());
    EXPECT_TRUE (home.getChildFile (".vst3/presets/Zylar/zyl Vexa/Tape Glue.vstpreset").existsAsFile());

    auto uninstall = environment;
    uninstall.addArray ({ sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "--uninstall" });
    const auto removed = run (uninstall);
    ASSERT_EQ (removed.exitCode, 0) << removed.output;
    // After uninstall the home must match the earlier snapshot exactly, path for path and content
    // for content.
    EXPECT_EQ (tree (home), before) << "nothing of ours left, nothing else touched";

    // Twice is harmless, and an empty home ends empty.
    EXPECT_EQ (run (uninstall).exitCode, 0);
    const auto empty = scratch.folder.getChildFile ("empty");
    empty.createDirectory();
    // A fresh, empty home, so uninstall must also remove the folders setup created.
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

    // This run passes no BUILD_DIR, so uninstall is run without pointing it at a build tree.
    EXPECT_EQ (run ({ "env", "HOME=" + empty.getFullPathName(),
                      sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "--uninstall" })
                   .exitCode,
               0);
    const auto left = tree (empty);
    // The five entries are .vst3, .vst3/presets, .vst3/presets/Zylar, .vst3/presets/Zylar/zyl Vexa
    // and the saved preset itself.
    EXPECT_EQ (left.size(), 5u) << "the preset and its four folders";
    EXPECT_TRUE (later.existsAsFile());
    // With the user's preset gone, uninstall runs once more on this home; only its exit code is
    // checked.
    later.deleteFile();
    EXPECT_EQ (run ({ "env", "HOME=" + empty.getFullPathName(),
                      sourceFolder.getChildFile ("scripts/setup").getFullPathName(), "--uninstall" })
                   .exitCode,
               0);
}
