#pragma once

// The plug-in's window on the screen, as a host shows it: keyboard focus and the accessibility tree exist only
// for a window that is on the desktop.

#include "support/Window.h"

#if JUCE_LINUX
#include "common/BareDisplay.h"
#endif

#include <gtest/gtest.h>

namespace test
{
/** Lets JUCE handle every window-system event that has reached it so far (Linux; elsewhere nothing to do); false
    when some are still waiting after five seconds. */
#if JUCE_LINUX
bool handleQueuedWindowEvents (juce::Component& window);
#else
inline bool handleQueuedWindowEvents (juce::Component&)
{
    return true;
}
#endif

/** Before JUCE opens the display: on Linux it needs the atoms a window manager makes (the tests run on a bare
    display), and it looks them up when it opens it. */
struct DisplayReady
{
    DisplayReady()
    {
#if JUCE_LINUX
        EXPECT_TRUE (vexa::prepareDisplayWithoutWindowManager()) << "no display";
#endif
    }
};

struct ScreenWindow : DisplayReady, Window
{
    ScreenWindow()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        // The window system's own focus events for the new window arrive as messages, in their own time (a busy
        // machine took longer than a fixed wait); once the window holds the focus and they are in, the focus the
        // tests give stays where they give it.
        editor->toFront (true);
        waitFor (
            [this]
            {
                auto* peer = editor->getPeer();
                return peer != nullptr && peer->isFocused() && editor->hasKeyboardFocus (true);
            },
            5000);
        handleQueuedWindowEvents();
        editor->grabKeyboardFocus();
    }

    ~ScreenWindow() { editor->removeFromDesktop(); }

    /** Lets JUCE handle every window-system event that has reached it so far (see WindowEvents.cpp). */
    void handleQueuedWindowEvents()
    {
        EXPECT_TRUE (test::handleQueuedWindowEvents (*editor)) << "JUCE left window events unhandled";
    }

    /** A key pressed in the window, as the host's window system delivers it: to the focused control, then up
        through its parents, then JUCE's Tab handling. True when something used it. */
    bool press (const juce::KeyPress& key)
    {
        auto* peer = editor->getPeer();
        EXPECT_NE (peer, nullptr);
        return peer != nullptr && peer->handleKeyPress (key);
    }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

    /** Lets messages run until `condition` holds, at most `milliseconds`: the window system's focus events for a
        new window (a list, a field) arrive in their own time. */
    template <typename Condition>
    static bool waitFor (Condition condition, int milliseconds = 2000)
    {
        for (int waited = 0; waited < milliseconds && ! condition(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }
};

} // namespace test
