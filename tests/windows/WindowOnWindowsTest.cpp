// The window as the Windows build draws it, against the reference images the Linux build's tests keep
// (tests/editor/reference, named by VEXA_REFERENCE_IMAGES): the same editor code and JUCE's software renderer
// on both systems, so everything but text must match exactly. Text differs a little: the embedded face's glyph
// outlines come through GDI here (MinGW builds of JUCE have no DirectWrite) and through FreeType on Linux.

#include "support/MessagePump.h"
#include "support/ReferenceImages.h"
#include "support/Render.h"
#include "support/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
void expectMatchesLinux (const juce::Image& image, const juce::String& name)
{
    test::dump (image, name);
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VEXA_REFERENCE_IMAGES", {});
    ASSERT_TRUE (folder.isNotEmpty()) << "VEXA_REFERENCE_IMAGES names no folder";
    const auto reference = test::referenceImage (juce::File (folder), name);
    ASSERT_TRUE (reference.isValid()) << "no reference image " << name << " in " << folder;
    const auto result = test::looksLike (image, reference);
    std::cout << name << ": " << result.message() << "\n";
    EXPECT_TRUE (result) << name;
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
