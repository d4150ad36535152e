// The LV2's window in a host that is not JUCE's (tests/support/PlainLv2Host.cpp): on an X server of its own, the
// window opens painted, takes the size the host asks for, and opens and closes 20 times in one process without
// leaving files, threads or memory behind; JUCE goes when the plug-in goes.

#include "support/PlainHostCapture.h"
#include "support/ReferenceImages.h"
#include "support/RunTool.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

namespace
{
// The numbers after `label` in the host's output ("closed 3: 12 files, 4 threads, 81234 kB").
std::vector<long> numbersAfter (const juce::String& output, const juce::String& label)
{
    std::vector<long> numbers;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith (label))
            for (auto token :
                 juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (label, false, false), " ,x:", ""))
                if (token.containsOnly ("-0123456789") && token.isNotEmpty())
                    numbers.push_back (token.getLargeIntValue());
    return numbers;
}
} // namespace

TEST (PlainLv2Host, TheWindowOpensPaintedResizesAndOpensTwentyTimesWithoutLeaks)
{
    test::VirtualDisplay display;
    ASSERT_TRUE (display.running()) << "no Xvfb";
    test::Folder home; // a new user's: the window opens at scale 1
    const auto capture = home.dir.getChildFile ("opened.ppm");
    const auto run =
        test::runCommand ({ "env", "DISPLAY=" + display.name(), "HOME=" + home.dir.getFullPathName(),
                            "XDG_CONFIG_HOME=" + home.dir.getFullPathName(), VEXA_PLAIN_LV2_HOST,
                            juce::File (VEXA_LV2_BUNDLE).getFullPathName() + "/", VEXA_LV2_URI, "20",
                            capture.getFullPathName() },
                          120000);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Painted through the host's idle calls alone, at the design's size, and the host told that size.
    EXPECT_TRUE (test::identical (
        test::readPpm (capture),
        test::referenceImage (juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference"),
                              "window-silent-default-scale1")));
    EXPECT_EQ (numbersAfter (run.output, "opened "), (std::vector<long> { 399, 350, 399, 350 }))
        << run.output;
    // The host asks for twice the size: the window takes it and says so.
    EXPECT_EQ (numbersAfter (run.output, "resized "), (std::vector<long> { 798, 700, 798, 700 }))
        << run.output;
    // Its X window's size hints keep it at its size in suil's wrappers and under window managers: the minimum
    // and the maximum both the size, at first and after the host's resize.
    EXPECT_EQ (numbersAfter (run.output, "size hints when opened: "),
               (std::vector<long> { 399, 350, 399, 350 }))
        << run.output;
    EXPECT_EQ (numbersAfter (run.output, "size hints when resized: "),
               (std::vector<long> { 798, 700, 798, 700 }))
        << run.output;

    // Nineteen more opens and closes leave what the first left: no file, no thread, and memory within what
    // the allocator keeps.
    const auto growth = numbersAfter (run.output, "growth after the first close: ");
    ASSERT_EQ (growth.size(), 3u) << run.output;
    EXPECT_EQ (growth[0], 0) << "files\n" << run.output;
    EXPECT_EQ (growth[1], 0) << "threads\n" << run.output;
    EXPECT_LT (growth[2], 4096) << "kB\n" << run.output;

    // With the plug-in gone, so is everything JUCE opened for it (its display connection, its threads).
    const auto before = numbersAfter (run.output, "before: "), after = numbersAfter (run.output, "after: ");
    EXPECT_EQ (before, after) << run.output;
}

TEST (PlainLv2Host, TheSecondInstancesWindowLivesOnWhenTheFirstIsFreed)
{
    // JUCE is shared by the module's instances and goes with the last of them: freeing the first of two must
    // leave the second's window repainting and closing cleanly.
    test::VirtualDisplay display;
    ASSERT_TRUE (display.running()) << "no Xvfb";
    test::Folder home;
    const auto prefix = home.dir.getChildFile ("second").getFullPathName();
    const auto run = test::runCommand (
        { "env", "DISPLAY=" + display.name(), "HOME=" + home.dir.getFullPathName(),
          "XDG_CONFIG_HOME=" + home.dir.getFullPathName(), VEXA_PLAIN_LV2_HOST,
          juce::File (VEXA_LV2_BUNDLE).getFullPathName() + "/", VEXA_LV2_URI, "two-instances", prefix },
        120000);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("second window closed")) << run.output;

    const auto before = test::readPpm (juce::File (prefix + "-0.ppm")),
               after = test::readPpm (juce::File (prefix + "-1.ppm"));
    ASSERT_TRUE (before.isValid() && after.isValid()) << run.output;
    EXPECT_TRUE (test::identical (
        before, test::referenceImage (juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference"),
                                      "window-silent-default-scale1")));
    EXPECT_GT (test::compare (after, before).largePixels, 100) << "the window did not repaint";
}
