// JUCE reads the X server's events when its connection has data to read. Its own round trips (the focus queries
// of toFront and grabKeyboardFocus) read a new window's FocusIn into Xlib's queue, where it waits for the next
// event to arrive, which may be long after: handled then, it gives the keyboard focus to the editor, away from
// the control a test has focused meanwhile (a busy machine saw this in one run of twenty). An event sent to the
// window wakes the connection, and JUCE handles everything queued before it.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace test
{
bool handleQueuedWindowEvents (juce::Component& window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = window.getPeer();
    auto* x = juce::X11Symbols::getInstance();
    const auto queued = [&]
    {
        x->xLockDisplay (display);
        const auto count = x->xEventsQueued (display, QueuedAlready);
        x->xUnlockDisplay (display);
        return count;
    };
    if (display == nullptr || peer == nullptr || queued() == 0)
        return true;

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window) peer->getNativeHandle();
    wake.xclient.message_type = x->xInternAtom (display, "VEXA_TEST_WAKE", False);
    wake.xclient.format = 32;
    x->xLockDisplay (display);
    x->xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x->xFlush (display);
    x->xUnlockDisplay (display);

    for (int waited = 0; waited < 5000 && queued() > 0; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return queued() == 0;
}
} // namespace test
