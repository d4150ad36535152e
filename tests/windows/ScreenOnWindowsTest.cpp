// The window as the screen shows it on Windows, read back from the window's device context rather than painted
// off-screen: what a user sees after a change from the host and after a drag with the mouse. A window that paints
// its first frame and then never again (no vertical-blank pacing, as under Wine) passes every component
// snapshot and fails here.

#include "support/MessagePump.h"
#include "support/ReferenceImages.h"
#include "support/Render.h"
#include "support/Window.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
// The window's pixels as the screen holds them.
juce::Image screenPixels (HWND window)
{
    RECT area {};
    GetClientRect (window, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return {};

    const auto pixels = test::windowPixels (window, width, height);

    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000u | pixels[(size_t) (y * width + x)]));
    return image;
}

// Waits up to `milliseconds`, letting the window work, until the screen shows `reference`.
::testing::AssertionResult showsWithin (HWND window, const juce::String& reference, int milliseconds)
{
    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("VEXA_REFERENCE_IMAGES", {}));
    const auto expected = test::referenceImage (folder, reference);
    auto result = ::testing::AssertionFailure() << "no reference image " << reference;
    for (int waited = 0; waited <= milliseconds && expected.isValid(); waited += 50)
    {
        const auto shown = screenPixels (window);
        test::dump (shown, "screen-" + reference);
        if ((result = test::looksLike (shown, expected)))
            break;
        test::pump (50);
    }
    return result << " (" << reference << ")";
}

// A left-button drag through Windows' own input queue, in screen pixels.
void drag (juce::Point<int> from, juce::Point<int> to)
{
    const auto send = [] (juce::Point<int> at, DWORD flags)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv (at.x, 65535, GetSystemMetrics (SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv (at.y, 65535, GetSystemMetrics (SM_CYSCREEN) - 1);
        input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput (1, &input, sizeof (input));
        test::pump (30);
    };
    send (from, 0);
    send (from, MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= 10; ++i)
        send (from + (to - from) * i / 10, 0);
    send (to, MOUSEEVENTF_LEFTUP);
}
} // namespace

// A host's window: an ordinary opaque one (a window that paints nothing would be a layered, see-through
// window, whose child windows Windows does not show).
struct HostWindow : juce::Component
{
    HostWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
};

TEST (WindowOnScreen, RepaintsWithinASecondAfterAHostChangeAndAMouseDrag)
{
    HostWindow hostWindow;
    hostWindow.setSize (420, 380);
    hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    hostWindow.setVisible (true);

    test::Window w (1.0);
    w.processor.prepareToPlay (48000.0, 512);
    w.refreshDisplays();

    // As the plug-in formats show the editor in a host's window: inside an opaque window of the plug-in's own,
    // the child of the host's.
    juce::Component pluginWindow;
    pluginWindow.setOpaque (true);
    pluginWindow.addAndMakeVisible (*w.editor);
    pluginWindow.setSize (w.editor->getWidth(), w.editor->getHeight());
    pluginWindow.addToDesktop (0, hostWindow.getWindowHandle());
    pluginWindow.setVisible (true);
    auto* window = static_cast<HWND> (pluginWindow.getWindowHandle());
    ASSERT_NE (window, nullptr);

    // As it opens: the current state at once (the right curve, the meters' labels).
    EXPECT_TRUE (showsWithin (window, "window-silent-default-scale1", 1000));

    // The host changes parameters (automation, a preset): the screen follows within a second.
    for (const auto& [id, value] : test::changedValues)
    {
        auto* parameter = w.processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    EXPECT_TRUE (showsWithin (window, "window-silent-changed-scale1", 1000));

    // A drag up the gain dial: the gain rises and the screen shows it within a second.
    const auto before = screenPixels (window);
    const auto dial =
        pluginWindow.getScreenPosition() + w.boundsOf (w.content().control.dials[0]).getCentre();
    drag (dial, dial.translated (0, -40));
    EXPECT_GT (w.processor.apvts.getRawParameterValue ("gain")->load(), 6.5f);
    bool repainted = false;
    for (int waited = 0; waited <= 1000 && ! repainted; waited += 50)
    {
        test::pump (50);
        repainted = test::compare (screenPixels (window), before).largePixels > 100;
    }
    EXPECT_TRUE (repainted) << "the screen still shows the window from before the drag";

    pluginWindow.removeFromDesktop();
    pluginWindow.removeChildComponent (w.editor.get());
    hostWindow.removeFromDesktop();
    test::pump (300);
}
