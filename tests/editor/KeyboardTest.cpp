// The window without a mouse: Tab through the controls, keys on each kind of control, typed values, and keys the
// plug-in does not use going on to the host. Keys are delivered as the host's window system delivers them, to
// the window's peer.

#include "support/ScreenWindow.h"

#include <gtest/gtest.h>

namespace
{
float plain (test::ScreenWindow& w, const char* id)
{
    return w.processor.apvts.getRawParameterValue (id)->load();
}

void set (test::ScreenWindow& w, const char* id, float value)
{
    auto* parameter = w.processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    w.processor.apvts.copyState();
}

// The parameter tree records changes into the undo history when it is brought up to date (on its timer, or
// here at once).
bool canUndo (test::ScreenWindow& w)
{
    w.processor.apvts.copyState();
    return w.processor.undoManager.canUndo();
}

// Begin and end of the gestures a parameter reports to the host.
struct Gestures : juce::AudioProcessorParameter::Listener
{
    int begun = 0, ended = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
};

zyl::DialE& dial (test::ScreenWindow& w, const char* id)
{
    for (auto& d : w.content().control.dials)
        if (d.getComponentID() == id)
            return d;
    ADD_FAILURE() << "no dial " << id;
    return w.content().control.dials[0];
}

juce::String focusedTitle (test::ScreenWindow& w)
{
    auto* focused = w.focused();
    if (focused == nullptr)
        return "(nothing)";
    return focused->getTitle().isNotEmpty() ? focused->getTitle()
                                            : "(untitled " + juce::String (typeid (*focused).name()) + ")";
}
} // namespace

TEST (Keyboard, TabAndShiftTabGoThroughTheControlsInReadingOrder)
{
    test::ScreenWindow w;
    const juce::StringArray order { "Active",        "Undo",      "Redo",  "Menu",        "Type",
                                    "Previous Type", "Next Type", "Boost", "Gain",        "Offset",
                                    "Mix",           "Output",    "Auto",  "Oversampling" };
    for (const auto& title : order)
    {
        EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (focusedTitle (w), title);
    }
    // Round again from the start: the focus stays in the window.
    EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (focusedTitle (w), order[0]);
    const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    EXPECT_TRUE (w.press (shiftTab));
    EXPECT_EQ (focusedTitle (w), order[order.size() - 1]);
    EXPECT_TRUE (w.press (shiftTab));
    EXPECT_EQ (focusedTitle (w), order[order.size() - 2]);
}

TEST (Keyboard, KeysMoveEachDialAndEveryChangeIsOneUndoStep)
{
    struct Case
    {
        const char* id;
        float start;
        int key;
        float expected;
    };
    using K = juce::KeyPress;
    const Case cases[] = {
        // Gain, 0 to 10 dB, default 0: a hundredth and a tenth of the range.
        { "gain", 5.0f, K::upKey, 5.1f },
        { "gain", 5.0f, K::rightKey, 5.1f },
        { "gain", 5.0f, K::downKey, 4.9f },
        { "gain", 5.0f, K::leftKey, 4.9f },
        { "gain", 5.0f, K::pageUpKey, 6.0f },
        { "gain", 5.0f, K::pageDownKey, 4.0f },
        { "gain", 5.0f, K::homeKey, 0.0f },
        { "gain", 5.0f, K::endKey, 10.0f },
        { "gain", 5.0f, K::deleteKey, 0.0f },
        { "gain", 10.0f, K::upKey, 10.0f }, // at the end it stays
        // Offset, -1 to 1, default 0.
        { "offset", 0.0f, K::upKey, 0.02f },
        { "offset", 0.0f, K::pageDownKey, -0.2f },
        { "offset", 0.5f, K::backspaceKey, 0.0f },
        // Mix, 0 to 100 %, default 100.
        { "mix", 50.0f, K::downKey, 49.0f },
        { "mix", 50.0f, K::deleteKey, 100.0f },
        // Output and auto, -20 to 0 dB, default 0.
        { "output", -6.0f, K::pageUpKey, -4.0f },
        { "output", -6.0f, K::homeKey, -20.0f },
        { "autoGain", -6.0f, K::upKey, -5.8f },
        { "autoGain", 0.0f, K::downKey, -0.2f },
    };
    test::ScreenWindow w;
    for (const auto& c : cases)
    {
        const auto what =
            juce::String (c.id) + " from " + juce::String (c.start) + ", key " + juce::String (c.key);
        set (w, c.id, c.start);
        w.processor.undoManager.clearUndoHistory();
        dial (w, c.id).grabKeyboardFocus();
        Gestures gestures;
        auto* parameter = w.processor.apvts.getParameter (c.id);
        parameter->addListener (&gestures);
        EXPECT_TRUE (w.press (juce::KeyPress (c.key))) << what;
        parameter->removeListener (&gestures);
        EXPECT_NEAR (plain (w, c.id), c.expected, 1e-4) << what;
        // To the host, one gesture, as a drag is.
        EXPECT_EQ (gestures.begun, 1) << what;
        EXPECT_EQ (gestures.ended, 1) << what;

        if (c.expected != c.start)
        {
            ASSERT_TRUE (canUndo (w)) << what;
            w.processor.undoManager.undo();
            EXPECT_NEAR (plain (w, c.id), c.start, 1e-4) << what << " (undone)";
            EXPECT_FALSE (canUndo (w)) << what << ": one step";
        }
    }
}

TEST (Keyboard, ButtonsAndComboBoxesTakeSpaceReturnAndTheArrows)
{
    test::ScreenWindow w;
    auto& c = w.content();

    // Space and Return on the power switch: off and on again, one undo step each. A button's click arrives as
    // a message, as JUCE sends it.
    w.processor.undoManager.clearUndoHistory();
    c.header.bar.powerButton.grabKeyboardFocus();
    EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (w.waitFor ([&] { return plain (w, "active") == 0.0f; }));
    EXPECT_TRUE (canUndo (w));
    EXPECT_EQ (focusedTitle (w), "Active") << "the keyboard stays on the switch";
    EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (w.waitFor ([&] { return plain (w, "active") == 1.0f; }));
    ASSERT_TRUE (canUndo (w));
    w.processor.undoManager.undo();
    EXPECT_EQ (plain (w, "active"), 0.0f);

    // The arrows step a combo box's choice; Space and Return open its list, and the list is chosen from with keys.
    auto& boost = c.control.boostSelector;
    boost.grabKeyboardFocus();
    EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::downKey)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (plain (w, "boost"), 1.0f);

    for (const auto key : { (int) juce::KeyPress::spaceKey, (int) juce::KeyPress::returnKey })
    {
        EXPECT_TRUE (w.press (juce::KeyPress (key)))
            << key << ", focused: " << focusedTitle (w) << ", peer focused "
            << w.editor->getPeer()->isFocused() << " boost has focus " << boost.hasKeyboardFocus (false)
            << " popup " << boost.isPopupActive() << " modal "
            << juce::Component::getNumCurrentlyModalComponents();
        // The open list is modal: the window system's keys go to it. Down to the next choice, Return to take it
        // (were they to reach the box instead, Return would leave the list open).
        ASSERT_TRUE (w.waitFor (
            [&] { return boost.isPopupActive() && juce::Component::getNumCurrentlyModalComponents() > 0; }))
            << key;
        EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (w.waitFor ([&] { return ! boost.isPopupActive(); })) << key;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        boost.grabKeyboardFocus();
    }
    EXPECT_EQ (plain (w, "boost"), 3.0f);
}

TEST (Keyboard, KeysThePlugInDoesNotUseGoOnToTheHost)
{
    test::ScreenWindow w;
    using K = juce::KeyPress;
    const K unused[] = {
        K ('a', {}, 'a'),
        K (K::F5Key),
        K ('s', juce::ModifierKeys::commandModifier, 's'),
        K ('z', juce::ModifierKeys::commandModifier, 'z'),
        K (K::upKey, juce::ModifierKeys::commandModifier, 0),
        K (K::escapeKey),
    };
    std::vector<juce::Component*> controls { &w.content().control.dials[0],
                                             &w.content().header.bar.powerButton,
                                             &w.content().control.boostSelector,
                                             &w.content().header.bar.menu };
    for (auto* control : controls)
    {
        control->grabKeyboardFocus();
        for (const auto& key : unused)
            EXPECT_FALSE (w.press (key)) << control->getTitle() << ": " << key.getTextDescription();
    }
    EXPECT_EQ (plain (w, "gain"), 0.0f);
    EXPECT_EQ (plain (w, "active"), 1.0f);
}

TEST (Keyboard, TypedValuesTakeWhatTheParameterReadsAndEscapeCancels)
{
    struct Case
    {
        const char* typed;
        float expected; // -6, the start, when the text changes nothing
        bool escape;
    };
    const Case cases[] = {
        { "-3", -3.0f, false },        { "-3 dB", -3.0f, false }, { "-12.5dB", -12.5f, false },
        { "  -7.25 ", -7.25f, false }, { "-40", -20.0f, false },  { "5", 0.0f, false },
        { "lots", -6.0f, false },      { "", -6.0f, false },      { "-3", -6.0f, true },
    };
    test::ScreenWindow w;
    auto& output = dial (w, "output");
    for (const auto& c : cases)
    {
        set (w, "output", -6.0f);
        w.processor.undoManager.clearUndoHistory();
        output.grabKeyboardFocus();
        EXPECT_TRUE (w.press (juce::KeyPress (juce::KeyPress::returnKey))) << c.typed;
        auto* field = output.getValueEditor();
        ASSERT_NE (field, nullptr) << c.typed;
        ASSERT_TRUE (w.waitFor ([&] { return field->hasKeyboardFocus (false); })) << c.typed;
        EXPECT_EQ (field->getText(), "-6.00 dB") << "the field starts at the value";
        field->setText (c.typed, false);
        EXPECT_TRUE (
            w.press (juce::KeyPress (c.escape ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey)));
        // The field goes once its own callback has returned; the window system then confirms the focus.
        EXPECT_TRUE (w.waitFor ([&] { return output.getValueEditor() == nullptr; })) << "closed";
        EXPECT_TRUE (w.waitFor ([&] { return output.hasKeyboardFocus (false); }))
            << "the keyboard back on the dial";

        EXPECT_NEAR (plain (w, "output"), c.expected, 1e-4) << "'" << c.typed << "'";
        EXPECT_EQ (canUndo (w), c.expected != -6.0f) << "'" << c.typed << "'";
        if (c.expected != -6.0f)
        {
            w.processor.undoManager.undo();
            EXPECT_NEAR (plain (w, "output"), -6.0f, 1e-4) << "one undo step for '" << c.typed << "'";
        }
    }

    // Ctrl-click (Cmd-click on macOS) opens the field too, and moves nothing.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at (25.0f, 30.0f);
    const juce::MouseEvent click (mouse, at, juce::ModifierKeys::commandModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &output, &output, juce::Time::getCurrentTime(), at,
                                  juce::Time::getCurrentTime(), 1, false);
    output.mouseDown (click);
    output.mouseDrag (click.withNewPosition (at.translated (0.0f, -40.0f)));
    output.mouseUp (click);
    ASSERT_NE (output.getValueEditor(), nullptr);
    EXPECT_TRUE (output.getValueEditor()->isVisible());
    EXPECT_NEAR (plain (w, "output"), -6.0f, 1e-4);
}
