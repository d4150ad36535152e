#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using test::getPlain;

namespace
{
// A widget binding as the editor makes it: an attachment that records into the processor's undo manager.
struct Binding
{
    juce::ParameterAttachment attachment;

    Binding (ThisPluginAudioProcessor& p, const char* id)
        : attachment (
            *p.apvts.getParameter (id), [] (float) {}, &p.undoManager)
    {
    }

    // One drag: begin, several moves, end. The parameter tree writes its state on its own timer; copyState()
    // does the same write at once so the test need not wait for it.
    void drag (ThisPluginAudioProcessor& p, std::initializer_list<float> values)
    {
        attachment.beginGesture();
        for (const float v : values)
            attachment.setValueAsPartOfGesture (v);
        attachment.endGesture();
        p.apvts.copyState();
    }
};
} // namespace

TEST (UndoHistory, OneDragIsOneStep)
{
    ThisPluginAudioProcessor p;
    Binding gain (p, "gain");

    gain.drag (p, { 1.0f, 2.5f, 4.0f, 5.0f });
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 5.0f);

    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 0.0f);
    EXPECT_FALSE (p.undoManager.canUndo());

    ASSERT_TRUE (p.undoManager.redo());
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 5.0f);
}

TEST (UndoHistory, SeparateDragsNeedSeparateUndos)
{
    ThisPluginAudioProcessor p;
    Binding gain (p, "gain");
    Binding mix (p, "mix");

    gain.drag (p, { 3.0f });
    gain.drag (p, { 7.0f });
    mix.drag (p, { 20.0f });

    p.undoManager.undo();
    EXPECT_FLOAT_EQ (getPlain (p, "mix"), 100.0f);
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 7.0f);
    p.undoManager.undo();
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 3.0f);
    p.undoManager.undo();
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 0.0f);
}

TEST (UndoHistory, KeepsTheThirtyMostRecentGestures)
{
    ThisPluginAudioProcessor p;
    Binding gain (p, "gain");

    for (int i = 1; i <= 31; ++i)
        gain.drag (p, { (float) i * 0.25f });

    // A gesture that changes nothing leaves no transaction.
    gain.drag (p, { 31 * 0.25f });

    int undos = 0;
    while (p.undoManager.undo())
        ++undos;

    EXPECT_EQ (undos, 30);
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 0.25f);
}

TEST (UndoHistory, RestoringAStateClearsIt)
{
    ThisPluginAudioProcessor p;
    juce::MemoryBlock state;
    p.getStateInformation (state);

    Binding gain (p, "gain");
    gain.drag (p, { 4.0f });
    ASSERT_TRUE (p.undoManager.canUndo());

    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_FALSE (p.undoManager.undo());
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 0.0f);
}

TEST (UndoHistory, RecordsThroughTheTreesOwnTimer)
{
    ThisPluginAudioProcessor p;
    juce::ParameterAttachment attachment (
        *p.apvts.getParameter ("output"), [] (float) {}, &p.undoManager);

    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (-12.0f);
    attachment.endGesture();

    // The tree writes parameter values into its state on a message-thread timer, at least twice a second.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (700);

    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_FLOAT_EQ (getPlain (p, "output"), 0.0f);
}

TEST (UndoHistory, SurvivesClosingAndReopeningTheEditor)
{
    ThisPluginAudioProcessor p;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        Binding gain (p, "gain");
        gain.drag (p, { 6.0f });
    }
    std::unique_ptr<juce::AudioProcessorEditor> reopened (p.createEditor());
    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 0.0f);
}
