// The standalone application as a user starts it: on a display, with no audio device, its window appears, and a
// close request from the window system ends it cleanly.

#include "support/BackgroundProcess.h"
#include "support/RunTool.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

TEST (Standalone, OpensItsWindowAndQuitsCleanlyOnACloseRequest)
{
    // A display of its own with nothing made on it beforehand: no window manager, so none of its atoms exist
    // until a client creates them. JUCE takes part in the close protocol only because the build's JUCE creates
    // the atoms it looks up (cmake/juce-patches/0009-x11-missing-atoms-created.patch).
    test::VirtualDisplay display;
    ASSERT_TRUE (display.running()) << "no Xvfb";
    test::X11Screen screen (display.name());
    ASSERT_TRUE (screen.connected());

    // Its own home and settings folders: nothing of the user's is touched. The test machines have no sound card.
    // Under the sanitizers, the sound and window system libraries keep caches until exit; this test is about the
    // window and a clean exit, which a leak report would mask with its own exit status.
    test::Folder home;
    test::BackgroundProcess standalone (
        { VEXA_STANDALONE }, { "DISPLAY=" + display.name(), "HOME=" + home.dir.getFullPathName(),
                               "XDG_CONFIG_HOME=" + home.dir.getChildFile (".config").getFullPathName(),
                               "ASAN_OPTIONS=detect_leaks=0" });
    ASSERT_TRUE (standalone.started());

    const auto window = screen.waitForWindow ("zyl Vexa", 30000);
    ASSERT_TRUE (window.has_value()) << "no window titled \"zyl Vexa\" appeared\n" << standalone.output();

    // The window gets its title before its size (it is made at 128 x 128 and then sized): the size is waited for.
    EXPECT_TRUE (test::waitUntil (
        [&]
        {
            const auto bounds = screen.screenBounds (*window);
            return bounds.getWidth() >= 399 && bounds.getHeight() >= 350;
        },
        10000))
        << "the window holds the 399 x 350 editor: " << screen.screenBounds (*window).toString();

    screen.requestClose (*window);
    EXPECT_EQ (standalone.waitForExit (20000), 0) << "it did not end cleanly after the close request\n"
                                                  << standalone.output();
}
