// The whole window against reference images kept in the repository, at scale 1 and 2, before and after its
// settings change: anything cached between paints that goes stale shows here as a changed pixel.
//
// After an intended change of the window's look, regenerate the references and review them as pictures:
//     VEXA_UPDATE_REFERENCE_IMAGES=1 ctest --test-dir build -R WindowSnapshot
// which writes tests/editor/reference/*.png instead of comparing.

#include "support/Render.h"
#include "support/ScreenWindow.h"
#include "support/Window.h"

#include <gtest/gtest.h>

namespace
{
juce::File referenceFile (const juce::String& name)
{
    return juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference").getChildFile (name + ".png");
}

void expectMatchesReference (const juce::Image& image, const juce::String& name)
{
    const auto file = referenceFile (name);
    if (juce::SystemStats::getEnvironmentVariable ("VEXA_UPDATE_REFERENCE_IMAGES", {}).isNotEmpty())
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
        return;
    }

    const auto reference = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (reference.isValid()) << "no reference image " << file.getFullPathName();
    ASSERT_EQ (reference.getBounds(), image.getBounds());
    int differing = 0;
    juce::String first;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() != reference.getPixelAt (x, y).getARGB()
                && differing++ == 0)
                first << x << "," << y << ": " << image.getPixelAt (x, y).toDisplayString (true)
                      << " instead of " << reference.getPixelAt (x, y).toDisplayString (true);
    test::dump (image, name);
    EXPECT_EQ (differing, 0) << name << ": first at " << first;
}

class WindowSnapshot : public ::testing::TestWithParam<float>
{
};
} // namespace

TEST_P (WindowSnapshot, MatchesTheReferenceBeforeAndAfterAChange)
{
    test::snapshotAsTheReferences (GetParam(), expectMatchesReference);
}

INSTANTIATE_TEST_SUITE_P (AtScale, WindowSnapshot, ::testing::ValuesIn (test::referenceScales),
                          [] (const auto& testInfo) { return test::scaleTestName (testInfo.param); });

// As a host shows the window the moment it opens, before any audio: what the window in a host not built on
// JUCE is compared with (tests/daw).
TEST (WindowSnapshot, MatchesTheReferenceWithoutASignal)
{
    test::snapshotAsTheReferences (1.0f, expectMatchesReference, test::Signal::none);
}

// The window as it is made, before any of its timers has run: a host paints this first frame at once, and it
// shows the current state (the curve, the meters' readouts).
TEST (WindowSnapshot, TheFirstFrameShowsTheCurrentState)
{
    test::Window w;
    w.processor.prepareToPlay (48000.0, 512);
    expectMatchesReference (w.snapshot(), "window-silent-default-scale1");
}

// The one change a keyboard makes to the look: the focused control's outline (here the gain dial, reached with
// Tab), drawn over the window exactly as the default reference shows it otherwise.
TEST (WindowSnapshot, AControlFocusedFromTheKeyboardShowsItsOutline)
{
    test::ScreenWindow w;
    w.processor.prepareToPlay (48000.0, 512);
    w.playAndRefresh();
    for (int i = 0; i < 16 && w.focused() != &w.content().control.dials[0]; ++i)
        w.press (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_EQ (w.focused(), &w.content().control.dials[0]);
    w.editor->refresh();
    expectMatchesReference (w.snapshot(), "window-focused-gain-scale1");

    // A click that focuses a control draws no outline: under the mouse the window looks as designed.
    w.content().control.dials[0].focusLost (juce::Component::focusChangedByMouseClick);
    w.content().control.dials[0].focusGained (juce::Component::focusChangedByMouseClick);
    w.editor->refresh();
    expectMatchesReference (w.snapshot(), "window-default-scale1");
}
