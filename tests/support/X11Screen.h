#pragma once

// A virtual X display of a test's own and what a user does on it: find a host's window, look at what the screen
// shows in it, drag the mouse, close the window as a window manager would.

#include "support/BackgroundProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

struct _XDisplay;

namespace test
{

/** Waits up to `milliseconds` until `condition` holds (checked every 100 ms), for what another process does. */
template <typename Condition>
bool waitUntil (Condition condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds && ! condition(); waited += 100)
        juce::Thread::sleep (100);
    return condition();
}

/** Asks a window's client to close it (WM_DELETE_WINDOW), as a window manager's close button does. */
void requestClose (::_XDisplay* display, unsigned long window);

/** An Xvfb of its own, with no window manager and nothing made on it beforehand, as a bare X server starts. */
class VirtualDisplay
{
public:
    explicit VirtualDisplay (juce::String size = "1280x1024x24");

    bool running() const { return server != nullptr; }
    /** ":N", for DISPLAY. */
    juce::String name() const { return displayName; }

private:
    juce::String displayName;
    std::unique_ptr<BackgroundProcess> server;
};

/** A connection to a display. Windows are X11 window IDs. */
class X11Screen
{
public:
    using WindowId = unsigned long;

    explicit X11Screen (const juce::String& displayName);
    ~X11Screen();

    bool connected() const { return display != nullptr; }

    /** The first top-level window whose name is `name`, waiting for it at most `milliseconds`. */
    std::optional<WindowId> waitForWindow (const juce::String& name, int milliseconds);

    /** The innermost window under `top` that is `width` by `height`: an embedded plug-in window. */
    std::optional<WindowId> findInnermost (WindowId top, int width, int height);

    /** The window's size and where it is on the screen. */
    juce::Rectangle<int> screenBounds (WindowId window);

    /** What the screen shows in the window (opaque RGB). */
    juce::Image capture (WindowId window);

    /** A left-button drag between two points on the screen, in small steps, as a hand makes it. */
    void drag (juce::Point<int> from, juce::Point<int> to);

    /** Left-button clicks at a point on the screen: 2 for a double-click. */
    void click (juce::Point<int> at, int count = 1);

    /** A key pressed and released with the pointer at `at` (without a window manager the keyboard follows the
        pointer), with `modifier` held if given. Keys are X keysym names: "m", "Alt_L", "Return". */
    void key (juce::Point<int> at, const char* keyName, const char* modifier = nullptr);

    /** Where the screen shows `colour` in the window: the screen rectangle around every such pixel (empty when
        none). */
    juce::Rectangle<int> findColour (WindowId window, juce::Colour colour);

    /** Asks the window's client to close it (WM_DELETE_WINDOW), as a window manager's close button does. */
    void requestClose (WindowId window);

private:
    ::_XDisplay* display = nullptr;
};

} // namespace test
