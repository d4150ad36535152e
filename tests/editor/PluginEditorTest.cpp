/*
 * Drives the plugin editor through its settings file: each test writes the file's text, opens an
 * editor on a fresh processor, and checks the window size, the scale taken from it and what is
 * written back. The editor reads the scale when it is made and writes it when it is destroyed.
 * Tests that check the written file therefore let the editor's unique_ptr go out of scope first.
 * Also covers the resize limits, the processor's editorOpen flag and the help texts.
 */
#include "editor/PluginEditor.h"
#include "editor/SettingsFile.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Same two names as the editor's own settings, so this object addresses the file the editor reads
// and writes.
SettingsFile settings()
{
    return SettingsFile ("Zylar", "zyl Vexa");
}

// Writes the text as given, valid JSON or not, after making the folder, which a fresh config
// folder lacks.
void storeScale (const juce::String& json)
{
    const juce::File file (settings().getFilePath());
    file.getParentDirectory().createDirectory();
    file.replaceWithText (json);
}

// createEditor returns the base editor type; the cast exposes the concrete editor's accessors, and
// the unique_ptr ties the editor's life, and so its write-back, to the caller's scope.
std::unique_ptr<ThisPluginAudioProcessorEditor> open (ThisPluginAudioProcessor& p)
{
    return std::unique_ptr<ThisPluginAudioProcessorEditor> (
        dynamic_cast<ThisPluginAudioProcessorEditor*> (p.createEditor()));
}
} // namespace

TEST (PluginEditor, OpensAtTheStoredScaleAndWritesTheNewOneBack)
{
    // Scale 1.2 on the 399 by 350 design: 399 × 1.2 = 478.8 becomes a width of 478, and 350 × 1.2
    // = 420.
    storeScale (R"({"createdAt":"2020-01-01T00:00:00","uiScale":1.2})");
    ThisPluginAudioProcessor p;
    {
        auto editor = open (p);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 478);
        EXPECT_EQ (editor->getHeight(), 420);
        // The scale is taken back from the whole-pixel width, 478 / 399 ≈ 1.198, not the stored
        // 1.2.
        EXPECT_FLOAT_EQ (editor->getScale(), 478.0f / 399.0f);

        // The content keeps its design size and is scaled by one transform on the editor's timer.
        auto& content = editor->getContent();
        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 399, 350));
        // refresh does what the editor's timer does, so the transform is applied without running
        // the message loop.
        editor->refresh();
        EXPECT_EQ (content.getTransform(), juce::AffineTransform::scale (478.0f / 399.0f));
    }

    // Read after the block closes: the destroyed editor has written the derived scale, a float
    // widened to double, and kept the createdAt member.
    EXPECT_EQ (static_cast<double> (settings().getValue ("uiScale")), static_cast<double> (478.0f / 399.0f));
    EXPECT_EQ (settings().getValue ("createdAt").toString(), "2020-01-01T00:00:00");
}

TEST (PluginEditor, UnusableStoredScalesOpenAtASaneSize)
{
    struct Case
    {
        const char* json;
        int width, height;
    };
    // Unusable values fall back to scale 1 (399 by 350); out-of-range ones clamp: 100 gives 4 ×
    // 399 = 1596 by 1400, and 0.1 gives 0.5 × 399 = 199.5, cut to 199, by 175.
    const Case cases[] = {
        { R"({})", 399, 350 },            // missing: "notSet"
        { R"({"uiScale":0})", 399, 350 }, // non-positive
        { R"({"uiScale":-2.0})", 399, 350 },
        { R"({"uiScale":"big"})", 399, 350 },   // not a number
        { R"({"uiScale":1e300})", 399, 350 },   // not finite as a float
        { R"({"uiScale":100.0})", 1596, 1400 }, // kept within the limits
        { R"({"uiScale":0.1})", 199, 175 },
        { "not json at all", 399, 350 },
    };

    for (const auto& c : cases)
    {
        // Each pass makes its own processor and editor; the editor's write-back at the end of the
        // pass is overwritten by the next storeScale.
        storeScale (c.json);
        ThisPluginAudioProcessor p;
        auto editor = open (p);
        EXPECT_EQ (editor->getWidth(), c.width) << c.json;
        EXPECT_EQ (editor->getHeight(), c.height) << c.json;
    }
}

TEST (PluginEditor, ResizingKeepsTheAspectRatioAndTheMinimum)
{
    storeScale (R"({"uiScale":1.0})");
    ThisPluginAudioProcessor p;
    auto editor = open (p);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_TRUE (editor->isResizable());

    // As a drag of the bottom-right corner does it.
    constrainer->setBoundsForComponent (editor.get(), { 0, 0, 50, 40 }, false, false, true, true);
    // A request of 50 by 40 is raised to at least the half-scale size, 199 by 175.
    EXPECT_GE (editor->getWidth(), 199);
    EXPECT_GE (editor->getHeight(), 175);

    // Twice the design width with too short a height: the constrainer keeps the 399:350 ratio, and
    // the scale follows the width it settles on.
    constrainer->setBoundsForComponent (editor.get(), { 0, 0, 798, 500 }, false, false, true, true);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 399.0 / 350.0, 0.01);
    EXPECT_FLOAT_EQ (editor->getScale(), (float) editor->getWidth() / 399.0f);
}

TEST (PluginEditor, EditorOpenFollowsTheEditorsLife)
{
    ThisPluginAudioProcessor p;
    EXPECT_FALSE (p.editorOpen.load());
    {
        auto editor = open (p);
        EXPECT_TRUE (p.editorOpen.load());
    }
    EXPECT_FALSE (p.editorOpen.load());
}

TEST (PluginEditor, TwoEditorsClosingLeaveTheLaterScale)
{
    storeScale (R"({"uiScale":1.0})");
    // Two processors with their own editors share one settings file.
    ThisPluginAudioProcessor a, b;
    auto first = open (a);
    auto second = open (b);
    first->setSize (798, 700);
    second->setSize (598, 524);
    // first writes scale 2 (798 / 399) when destroyed, then second overwrites it with 598 / 399 ≈
    // 1.499, so the editor closed last decides.
    first.reset();
    second.reset();
    EXPECT_EQ (static_cast<double> (settings().getValue ("uiScale")), static_cast<double> (598.0f / 399.0f));
}

TEST (PluginEditor, RegistersTheHelpTexts)
{
    ThisPluginAudioProcessor p;
    auto editor = open (p);
    auto& hints = editor->getContent().hints;
    EXPECT_EQ (hints.texts.size(), 11u);

    // Every control's help text, word for word.
    const std::pair<const char*, const char*> expected[] = {
        { "active", "Enable/disable this device." },
        { "undo", "Undo" },
        { "redo", "Redo" },
        { "type", "Select the shaper type." },
        { "gain", "Set the gain level." },
        { "offset", "Set the offset level applied to the input." },
        { "mix", "Set the dry/wet mix." },
        { "output", "Set the output volume." },
        { "autoGain", "Set the auto gain range." },
        { "boost", "Set the boost rate applied to gain." },
        { "oversampling", "Set the oversampling rate." },
    };
    for (const auto& [id, text] : expected)
    {
        hints.currentId = id;
        EXPECT_EQ (hints.getCurrentText(), text) << id;
    }

    // An id with no registered text gives an empty string, and setText replaces an existing entry.
    hints.currentId = "nothing";
    EXPECT_EQ (hints.getCurrentText(), "");
    hints.setText ("gain", "Replaced.");
    hints.currentId = "gain";
    EXPECT_EQ (hints.getCurrentText(), "Replaced.");
}

TEST (PluginEditor, SettingsFilesFromAnywhereOpenSaneAndCloseQuietly)
{
    const juce::File file (settings().getFilePath());
    struct Case
    {
        const char* what;
        std::string content; // bytes, not text: a file from anywhere need not be UTF-8
        bool keepsMembers;
    };
    // The first three are not valid JSON (the huge one is a comma-joined run of objects, the deep
    // one unclosed brackets) and are replaced whole; the rest are objects with a wrongly typed
    // uiScale, so their other members survive.
    const Case cases[] = {
        { "garbage", "\x01\x02 not json \xff", false },
        { "huge", juce::String::repeatedString ("{\"a\":1},", 300000).toStdString(), false },
        { "deep nesting", juce::String::repeatedString ("[", 200000).toStdString(), false },
        { "scale as text", R"({"keep":"me","uiScale":"1.5"})", true },
        { "scale as array", R"({"keep":"me","uiScale":[1.2]})", true },
        { "scale as object", R"({"keep":"me","uiScale":{"v":2}})", true },
        { "scale as bool", R"({"keep":"me","uiScale":true})", true },
        { "scale as null", R"({"keep":"me","uiScale":null})", true },
    };

    for (const auto& c : cases)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (c.content.data(), c.content.size());
        ThisPluginAudioProcessor p;
        {
            auto editor = open (p);
            const float scale = editor->getScale();
            EXPECT_TRUE (scale >= 0.5f && scale <= 4.0f) << c.what;
        }
        const auto written = file.loadFileAsString();
        // Under 200 characters shows that none of the huge input is carried into the rewritten
        // file.
        EXPECT_LT (written.length(), 200) << c.what;
        EXPECT_TRUE (written.contains ("\"uiScale\":")) << c.what;
        EXPECT_EQ (written.contains ("\"keep\":\"me\""), c.keepsMembers) << c.what;
    }
}
