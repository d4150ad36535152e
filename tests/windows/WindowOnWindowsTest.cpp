// The window as the Windows build draws it, against the reference images the Linux build's tests keep
// (tests/editor/reference, named by VEXA_REFERENCE_IMAGES): the same editor code and JUCE's software renderer
// on both systems, so everything but text must match exactly. Text differs a little: the embedded face's glyph
// outlines come through GDI here (MinGW builds of JUCE have no DirectWrite) and through FreeType on Linux.

#include "editor/Window.h"
#include "widgets/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// What text rasterised from GDI's outlines changes (measured under Wine 8.0: up to 1.85 % of the pixels differ,
// up to 0.16 % by more than 96 levels, all within text). A control drawn wrongly, a stale or shifted display,
// moves far more pixels far more.
constexpr double maxDifferingShare = 0.025;
constexpr double maxLargeShare = 0.003;

struct Difference
{
    int pixels = 0;      // pixels that differ at all
    int largePixels = 0; // pixels where a channel differs by more than antialiasing moves it
    juce::Rectangle<int> largeArea;
};

Difference compare (const juce::Image& image, const juce::Image& reference)
{
    Difference d;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y);
            const auto b = reference.getPixelAt (x, y);
            const int channel =
                std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                            std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
            if (channel == 0)
                continue;
            ++d.pixels;
            if (channel > 96)
            {
                ++d.largePixels;
                d.largeArea = d.largeArea.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                    : d.largeArea.getUnion ({ x, y, 1, 1 });
            }
        }
    return d;
}

void expectMatchesLinux (const juce::Image& image, const juce::String& name)
{
    test::dump (image, name);
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VEXA_REFERENCE_IMAGES", {});
    ASSERT_TRUE (folder.isNotEmpty()) << "VEXA_REFERENCE_IMAGES names no folder";
    const auto reference = juce::ImageFileFormat::loadFrom (juce::File (folder).getChildFile (name + ".png"));
    ASSERT_TRUE (reference.isValid()) << "no reference image " << name << " in " << folder;
    ASSERT_EQ (image.getBounds(), reference.getBounds());

    const auto d = compare (image, reference);
    const double area = image.getWidth() * image.getHeight();
    std::cout << name << ": " << d.pixels << " pixels differ (" << 100.0 * d.pixels / area << " %), "
              << d.largePixels << " by more than 96 levels, within " << d.largeArea.toString() << "\n";
    EXPECT_LE (d.pixels / area, maxDifferingShare) << name;
    EXPECT_LE (d.largePixels / area, maxLargeShare) << name;
}

class WindowOnWindows : public ::testing::TestWithParam<float>
{
};
} // namespace

TEST_P (WindowOnWindows, MatchesTheLinuxReferencesBeforeAndAfterAChange)
{
    test::snapshotAsTheReferences (GetParam(), expectMatchesLinux);
}

INSTANTIATE_TEST_SUITE_P (AtScale, WindowOnWindows, ::testing::ValuesIn (test::referenceScales),
                          [] (const auto& testInfo) { return test::scaleTestName (testInfo.param); });

// A host shows a plug-in's window as a child of a window of its own, and closes it by taking it off that window
// and deleting it.
TEST (WindowOnWindows, OpensInAHostWindowPaintsAndCloses)
{
    ThisPluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::Component hostWindow;
    hostWindow.setSize (420, 380);
    hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    hostWindow.setVisible (true);
    ASSERT_NE (hostWindow.getWindowHandle(), nullptr);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        editor->addToDesktop (0, hostWindow.getWindowHandle());
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        test::pump (600);
        EXPECT_TRUE (editor->isShowing());
        EXPECT_EQ (peer->getBounds().getWidth(), editor->getWidth());

        editor->removeFromDesktop();
        processor.editorBeingDeleted (editor.get());
    }
    test::pump (300);
    hostWindow.removeFromDesktop();
    test::pump (300);
    EXPECT_FALSE (processor.editorOpen.load());
}
