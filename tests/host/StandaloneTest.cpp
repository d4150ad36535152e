// The standalone application as a user starts it: on a display, with no audio device, its window appears, and a
// close request from the window system ends it cleanly.

#include "support/StandaloneOnScreen.h"

#include <gtest/gtest.h>

TEST (Standalone, OpensItsWindowAndQuitsCleanlyOnACloseRequest)
{
    // No window manager on its display, so none of its atoms exist until a client creates them. JUCE takes part
    // in the close protocol only because the build's JUCE creates the atoms it looks up
    // (cmake/juce-patches/0009-x11-missing-atoms-created.patch). The test machines have no sound card. Under the
    // sanitizers, the sound and window system libraries keep caches until exit; this test is about the window and
    // a clean exit, which a leak report would mask with its own exit status.
    test::StandaloneOnScreen standalone;
    ASSERT_TRUE (standalone.start ({ "ASAN_OPTIONS=detect_leaks=0" }));

    standalone.screen.requestClose (*standalone.window);
    EXPECT_EQ (standalone.process->waitForExit (20000), 0)
        << "it did not end cleanly after the close request\n"
        << standalone.process->output();
}
