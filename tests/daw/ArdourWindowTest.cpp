// The plug-in's own window in Ardour's windowed program, on an X server of the test's own: opened from the
// mixer's processor box as a user opens it, the first time in the process, looked at as the screen shows it,
// and dragged; the drag must reach Ardour's own control for the parameter, which Ardour then saves.

#include "daw/ArdourHost.h"
#include "support/ReferenceImages.h"
#include "support/Render.h"
#include "support/RunTool.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
constexpr int windowWidth = 399, windowHeight = 350;

// Ardour's processor box draws a plug-in before the fader in this colour (its dark theme), and nothing else is.
const juce::Colour preFaderPlugIn (104, 51, 51);
// Where Ardour 7.3's "Session" menu and its "Save" item are at this screen size.
const juce::Point<int> sessionMenu { 20, 11 }, saveItem { 42, 113 };

// Ardour's own control for the plug-in's gain, as the session file keeps it.
std::optional<double> savedGain (const juce::File& session)
{
    const auto text = session.loadFileAsString().toStdString();
    std::smatch match;
    if (! std::regex_search (text, match,
                             std::regex (R"re(<Controllable name="Gain"[^>]* value="([-0-9.e]+)")re")))
        return std::nullopt;
    return std::stod (match[1].str());
}

class ArdourWindow : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (ArdourWindow, OpensPaintedAtItsFirstOpenAndADragReachesArdoursControl)
{
    const auto missing = daw::ArdourHost::missing();
    if (missing.isNotEmpty())
        GTEST_FAIL() << missing;
    const juce::String kind (GetParam());

    daw::ArdourHost ardour;
    juce::StringArray insert { "insert", kind };
    if (kind == "vst3")
    {
        const auto uid = ardour.scanVst3();
        ASSERT_TRUE (uid.isNotEmpty()) << "Ardour's scanner did not find the VST3";
        insert.add (uid);
    }
    const auto dir = ardour.folder.getChildFile ("sessions/window");
    juce::StringArray commands { "create", dir.getFullPathName(), "window", "stereo" };
    commands.addArray (insert);
    commands.add ("save");
    std::vector<daw::Outcome> faults;
    const auto made = ardour.runPastArdourFaults (commands, faults);
    ASSERT_TRUE (made.finished()) << made.describe();
    const auto session = dir.getChildFile ("window.ardour");
    const auto before = savedGain (session);
    ASSERT_TRUE (before.has_value()) << "no gain control in the saved session";

    test::VirtualDisplay display ("1600x1000x24");
    ASSERT_TRUE (display.running());
    auto gui = ardour.startWindowed (session, display.name());
    test::X11Screen screen (display.name());
    ASSERT_TRUE (screen.connected());
    const auto main = screen.waitForWindow ("window - Ardour", 90000);
    ASSERT_TRUE (main.has_value()) << gui->output();

    // The mixer (Alt+M), then a double-click on the plug-in in the track's processor box.
    const auto mainBounds = screen.screenBounds (*main);
    juce::Rectangle<int> entry;
    const auto found = [&] { return ! (entry = screen.findColour (*main, preFaderPlugIn)).isEmpty(); };
    // The key may come while Ardour still sets itself up, and is then lost: given twice at most (it toggles).
    for (int attempt = 0; attempt < 2 && ! found(); ++attempt)
    {
        screen.key (mainBounds.getCentre(), "m", "Alt_L");
        test::waitUntil (found, 10000);
    }
    ASSERT_FALSE (entry.isEmpty()) << "no plug-in in the mixer's processor box";
    ASSERT_LT (entry.getWidth(), 200);
    screen.click (entry.getCentre(), 2);

    const auto title = "track: zyl Vexa (by Zylar) [" + kind.toUpperCase() + "]";
    const auto top = screen.waitForWindow (title, 20000);
    ASSERT_TRUE (top.has_value()) << "no window \"" << title << "\"\n" << gui->output();
    std::optional<test::X11Screen::WindowId> window;
    test::waitUntil (
        [&] { return (window = screen.findInnermost (*top, windowWidth, windowHeight)).has_value(); }, 5000);
    ASSERT_TRUE (window.has_value()) << "the plug-in's window is not " << windowWidth << "x" << windowHeight;

    // Painted at its first open in this process: the default values, no signal.
    const auto reference = test::referenceImage (
        juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference"), "window-silent-default-scale1");
    juce::Image shown;
    test::waitUntil ([&] { return test::looksLike (shown = screen.capture (*window), reference); }, 10000);
    test::dump (shown, "ardour-" + kind + "-opened");
    EXPECT_TRUE (test::identical (shown, reference)); // the first painted frame, exactly (see JalvWindowTest)

    // A drag up the gain dial: the window repaints, and Ardour's control follows (seen in the saved session).
    const auto origin = screen.screenBounds (*window).getPosition();
    screen.drag (origin + test::gainDialCentre, origin + test::gainDialCentre.translated (0, -40));
    juce::Thread::sleep (1000);
    const auto dragged = screen.capture (*window);
    test::dump (dragged, "ardour-" + kind + "-dragged");
    EXPECT_GT (test::compare (dragged, shown).largePixels, 100)
        << "the window did not repaint after the drag";

    const auto savedAt = session.getLastModificationTime();
    screen.click (sessionMenu);
    juce::Thread::sleep (800);
    screen.click (saveItem);
    ASSERT_TRUE (test::waitUntil ([&] { return session.getLastModificationTime() != savedAt; }, 10000))
        << "Ardour did not save";
    juce::Thread::sleep (500);
    const auto after = savedGain (session);
    ASSERT_TRUE (after.has_value());
    EXPECT_GT (*after, *before) << "Ardour's gain control did not follow the drag";
}

INSTANTIATE_TEST_SUITE_P (Format, ArdourWindow, ::testing::Values ("lv2", "vst3"),
                          [] (const auto& testInfo)
                          { return juce::String (testInfo.param).toUpperCase().toStdString(); });
