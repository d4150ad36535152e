/*
 * Starts an Xvfb server on a free display number and drives displays over Xlib. It finds mapped
 * top-level windows by name and an embedded window by its size, reads back what the screen shows,
 * and fakes pointer and key input through the XTest extension. VirtualDisplay keeps a server only
 * once a connection to it has succeeded. X11Screen holds one connection for its whole life, and
 * every query and fake event goes through it. The input calls flush and then sleep, so the client
 * under test sees each event before the next one arrives.
 */
#include "support/X11Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <thread>

namespace test
{

VirtualDisplay::VirtualDisplay (juce::String size)
{
    // A number no other server holds: its lock file is the X servers' own claim on it.
    for (int number = 60; number < 200; ++number)
    {
        // A lock file means another server holds this number, so the loop moves on to the next
        // one.
        if (juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
            continue;
        displayName = ":" + juce::String (number);
        auto candidate = std::make_unique<BackgroundProcess> (
            juce::StringArray { "Xvfb", displayName, "-screen", "0", size, "-nolisten", "tcp", "-noreset" });
        // Xvfb creates this socket once it listens, so XOpenDisplay is only tried after it exists.
        const juce::File socket ("/tmp/.X11-unix/X" + juce::String (number));
        // The server gets up to 10 s, in 50 ms polls, for as long as waitForExit (0) stays
        // negative. Leaving this loop without a connection destroys the candidate and tries the
        // next number.
        for (int waited = 0; waited < 10000 && candidate->waitForExit (0) < 0; waited += 50)
        {
            if (socket.exists())
                if (auto* probe = XOpenDisplay (displayName.toRawUTF8()))
                {
                    XCloseDisplay (probe);
                    // The server is kept only after a probe connection succeeded, so running()
                    // means a client can connect.
                    server = std::move (candidate);
                    return;
                }
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    }
    // Every number from 60 to 199 failed, so name() is empty and running() is false.
    displayName = {};
}

X11Screen::X11Screen (const juce::String& displayName)
    : display (XOpenDisplay (displayName.toRawUTF8()))
{
}

X11Screen::~X11Screen()
{
    // XOpenDisplay may have failed in the constructor, so there may be no connection to close.
    if (display != nullptr)
        XCloseDisplay (display);
}

namespace
{
std::vector<Window> childrenOf (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    // XQueryTree returns zero on failure, and Xlib allocates the array. It is copied and then
    // freed with XFree, and an empty vector stands for failure or no children.
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        result.assign (children, children + count);
        XFree (children);
    }
    return result;
}

// The window's WM_NAME as text of any type: XFetchName returns only a Latin-1 name, and JUCE sets a UTF-8 one.
juce::String nameOf (Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    juce::String result;
    // This asks for at most 256 32-bit units (1024 bytes), of any type, so both a STRING and a
    // UTF8_STRING name are read.
    if (XGetWindowProperty (display, window, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format,
                            &items, &after, &data)
            == Success
        && data != nullptr)
    {
        // Only 8-bit data is text; any other format leaves the name empty.
        if (format == 8)
            result = juce::String::fromUTF8 ((const char*) data, (int) items);
        XFree (data);
    }
    return result;
}
} // namespace

std::optional<X11Screen::WindowId> X11Screen::waitForWindow (const juce::String& name, int milliseconds)
{
    // The test is `<=`, so a timeout of 0 still checks once. Without a window manager, top-level
    // windows are direct children of the root.
    for (int waited = 0; display != nullptr && waited <= milliseconds; waited += 100)
    {
        for (auto window : childrenOf (display, DefaultRootWindow (display)))
        {
            XWindowAttributes attributes;
            // The name must match exactly, and the window must be mapped and viewable.
            if (nameOf (display, window) == name && XGetWindowAttributes (display, window, &attributes) != 0
                && attributes.map_state == IsViewable)
                return window;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    return std::nullopt;
}

std::optional<X11Screen::WindowId> X11Screen::findInnermost (WindowId top, int width, int height)
{
    std::optional<WindowId> found;
    // The search is depth-first, and a match found deeper in any child is returned at once. When
    // no child has a deeper match, the last child of the right size wins.
    for (auto child : childrenOf (display, top))
    {
        if (auto inner = findInnermost (child, width, height))
            return inner;
        const auto bounds = screenBounds (child);
        if (bounds.getWidth() == width && bounds.getHeight() == height)
            found = child;
    }
    return found;
}

juce::Rectangle<int> X11Screen::screenBounds (WindowId window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // This translates the window's origin into root coordinates, giving its place on the screen.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

juce::Image X11Screen::capture (WindowId window)
{
    const auto bounds = screenBounds (window);
    if (bounds.isEmpty())
        return {};
    // From the root window: what the screen shows there, whichever window's pixels they are.
    auto* xImage =
        XGetImage (display, DefaultRootWindow (display), bounds.getX(), bounds.getY(),
                   (unsigned) bounds.getWidth(), (unsigned) bounds.getHeight(), AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return {};
    juce::Image image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false);
    for (int y = 0; y < bounds.getHeight(); ++y)
        for (int x = 0; x < bounds.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | XGetPixel (xImage, x, y))));
    XDestroyImage (xImage);
    return image;
}

void X11Screen::drag (juce::Point<int> from, juce::Point<int> to)
{
    // Each event is flushed to the server, and then the call waits 40 ms before the next one.
    const auto step = [this]
    {
        XFlush (display);
        std::this_thread::sleep_for (std::chrono::milliseconds (40));
    };
    XTestFakeMotionEvent (display, -1, from.x, from.y, CurrentTime);
    step();
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    step();
    constexpr int steps = 10;
    for (int i = 1; i <= steps; ++i)
    {
        // Integer steps from (0,0) to (100,50) give (10,5), (20,10) … (100,50), so the last one
        // lands exactly on `to`.
        const auto at = from + (to - from) * i / steps;
        XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
        step();
    }
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    step();
}

void X11Screen::click (juce::Point<int> at, int count)
{
    XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
    for (int i = 0; i < count; ++i)
    {
        // Each press and release is flushed, and then the call waits 60 ms before the next pair.
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
        std::this_thread::sleep_for (std::chrono::milliseconds (60));
    }
}

void X11Screen::key (juce::Point<int> at, const char* keyName, const char* modifier)
{
    const auto code = [this] (const char* name)
    { return XKeysymToKeycode (display, XStringToKeysym (name)); };
    // The pointer is moved first because, without a window manager, the keyboard focus follows it.
    XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
    // The modifier goes down before the key and comes up after it, so the key is seen with the
    // modifier held.
    if (modifier != nullptr)
        XTestFakeKeyEvent (display, code (modifier), True, CurrentTime);
    XTestFakeKeyEvent (display, code (keyName), True, CurrentTime);
    XTestFakeKeyEvent (display, code (keyName), False, CurrentTime);
    if (modifier != nullptr)
        XTestFakeKeyEvent (display, code (modifier), False, CurrentTime);
    XFlush (display);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
}

juce::Rectangle<int> X11Screen::findColour (WindowId window, juce::Colour colour)
{
    const auto image = capture (window);
    const auto origin = screenBounds (window).getPosition();
    juce::Rectangle<int> found;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() == colour.getARGB())
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });
    return found.isEmpty() ? found : found + origin;
}

void requestClose (Display* display, unsigned long window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // l[0] names the protocol being invoked, and l[1] is its timestamp.
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window.
    XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
}

void X11Screen::requestClose (WindowId window)
{
    // This is qualified because the member of the same name hides the free function.
    test::requestClose (display, window);
}

} // namespace test
