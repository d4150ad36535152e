// The VST3's window in a host that is not JUCE's (tests/support/PlainVst3Host.cpp): the plug-in's events come only
// through the host's own run loop, and the host closes the window and releases the plug-in in the orders real
// hosts use, then unloads the module. Each run has an X server of its own with no window manager and nothing
// made on it before the plug-in opens its window, as on a bare display. The run loop drops registrations one per
// unregister call, as the VST3 SDK's own (a handler registered twice needs two calls; what is left is released
// when the host exits, into the unloaded module), or all of a handler's at once, as other hosts do.

#include "support/PlainHostCapture.h"
#include "support/ReferenceImages.h"
#include "support/Render.h"
#include "support/RunTool.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// The lines of the plug-in's failed assertions in a host's output (the sanitizer builds log them), less the one
// JUCE fails by design of its Linux VST3 client when the host terminates the component before it releases the
// view: the view, going last, stops the client's event handler, which hands JUCE's message loop back to the
// client's own thread, and then ends JUCE on the host's thread, with the mouse's asynchronous updates pending
// (AsyncUpdater's destructor asks for the message thread). Only in the component-first order.
juce::StringArray failedAssertions (const juce::String& output, const juce::String& scenario)
{
    juce::StringArray failed;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("JUCE Assertion failure")
            && ! (scenario == "component-first" && line.endsWith ("juce_AsyncUpdater.cpp:57")))
            failed.add (line);
    return failed;
}

// The close order, and how the run loop unregisters.
class PlainVst3Host : public ::testing::TestWithParam<std::tuple<const char*, const char*>>
{
};
} // namespace

TEST_P (PlainVst3Host, PaintsTakesADragAndLeavesNothingRegisteredWhenUnloaded)
{
    test::VirtualDisplay display;
    ASSERT_TRUE (display.running()) << "no Xvfb";
    test::Folder home; // a new user's: the window opens at scale 1
    const auto module = juce::File (VEXA_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/zyl Vexa.so");
    const auto prefix = home.dir.getChildFile ("capture").getFullPathName();
    const auto run = test::runCommand (
        { "env", "DISPLAY=" + display.name(), "HOME=" + home.dir.getFullPathName(),
          "XDG_CONFIG_HOME=" + home.dir.getFullPathName(), VEXA_PLAIN_VST3_HOST, module.getFullPathName(),
          std::get<0> (GetParam()), prefix, std::get<1> (GetParam()) },
        60000);
    // 0: closed and unloaded with nothing left in the host's run loop; 3: something was; a signal: a crash.
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The sanitizer builds log the plug-in's failed assertions into the host's output.
    const juce::String scenario (std::get<0> (GetParam()));
    EXPECT_TRUE (failedAssertions (run.output, scenario).isEmpty()) << run.output;
    EXPECT_TRUE (run.output.contains ("unloading: 0 handlers, 0 timers")) << run.output;
    if (scenario == "frame-first" || scenario == "removed-first")
    {
        EXPECT_TRUE (run.output.contains ("view 0 closed: 0 handlers, 0 timers"))
            << "the closed window's handlers stayed in the host's run loop while the plug-in ran on\n"
            << run.output;
    }

    // What the screen showed in the host's window: the window as it opens, painted through the host's loop.
    const auto opened = test::readPpm (juce::File (prefix + "-0.ppm"));
    test::dump (opened, "plain-vst3-" + scenario + "-" + std::get<1> (GetParam()) + "-opened");
    EXPECT_TRUE (test::identical (
        opened, test::referenceImage (juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference"),
                                      "window-silent-default-scale1")));

    // A drag up the gain dial: the host receives rising values, and the window repaints.
    const auto edits = test::editsOf (run.output, 0);
    ASSERT_FALSE (edits.empty()) << run.output;
    EXPECT_GT (edits.back(), edits.front());
    const auto dragged = test::readPpm (juce::File (prefix + "-1.ppm"));
    ASSERT_TRUE (dragged.isValid());
    EXPECT_GT (test::compare (dragged, opened).largePixels, 100) << "no repaint after the drag";

    if (scenario == "two-instances")
    {
        // The second window, still open when the first closed, goes on working.
        const auto second = test::editsOf (run.output, 1);
        ASSERT_FALSE (second.empty()) << run.output;
        EXPECT_GT (second.back(), second.front());
        const auto secondDragged = test::readPpm (juce::File (prefix + "-2.ppm"));
        ASSERT_TRUE (secondDragged.isValid());
        EXPECT_GT (test::compare (secondDragged, opened).largePixels, 100) << "the second window froze";
    }
}

INSTANTIATE_TEST_SUITE_P (ClosedInTheOrder, PlainVst3Host,
                          ::testing::Combine (::testing::Values ("frame-first", "removed-first",
                                                                 "component-first", "two-instances"),
                                              ::testing::Values ("one-per-call", "all-per-call")),
                          [] (const auto& testInfo)
                          {
                              const auto name = juce::String (std::get<0> (testInfo.param)) + "_unregistered_"
                                                + std::get<1> (testInfo.param);
                              return name.replaceCharacter ('-', '_').toStdString();
                          });

TEST (PlainVst3Host, ARefusedLayoutLeavesTheOneTheHostKnows)
{
    // Ardour 7.3 proposes stereo in, mono out on a mono track with Strict I/O, does not ask again, and goes on
    // passing two channels each way: refused, the plug-in must report (and run) stereo in and out still.
    test::VirtualDisplay display;
    ASSERT_TRUE (display.running()) << "no Xvfb";
    const auto module = juce::File (VEXA_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/zyl Vexa.so");
    const auto run = test::runCommand ({ "env", "DISPLAY=" + display.name(), VEXA_PLAIN_VST3_HOST,
                                         module.getFullPathName(), "refused-layout", "-" },
                                       60000);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (run.output.contains ("JUCE Assertion failure")) << run.output;
    EXPECT_TRUE (run.output.contains ("proposal refused; after refusal: in 2 out 2")) << run.output;
}
