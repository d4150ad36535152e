// What a screen reader finds in the window, through JUCE's accessibility handlers (which JUCE hands to Windows'
// UI Automation, which Narrator, NVDA and JAWS read): every control titled, described by its help text, of the
// right kind, with the parameter's text as its value, and settable through its value interface as one undo step.
// Built into the Windows test program too, where it runs on Windows (Wine) itself.

#include "support/ScreenWindow.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
void collect (juce::AccessibilityHandler& handler, std::vector<juce::AccessibilityHandler*>& all)
{
    all.push_back (&handler);
    for (auto* child : handler.getChildren())
        collect (*child, all);
}

bool interactive (juce::AccessibilityRole role)
{
    using Role = juce::AccessibilityRole;
    return role == Role::slider || role == Role::button || role == Role::toggleButton
           || role == Role::comboBox || role == Role::editableText;
}

// Every item by its title; where a control and its caption share one ("Boost"), the control.
std::map<juce::String, juce::AccessibilityHandler*> byTitle (test::ScreenWindow& w)
{
    std::vector<juce::AccessibilityHandler*> all;
    auto* root = w.editor->getAccessibilityHandler();
    EXPECT_NE (root, nullptr);
    if (root != nullptr)
        collect (*root, all);
    std::map<juce::String, juce::AccessibilityHandler*> titled;
    for (auto* handler : all)
    {
        auto& entry = titled[handler->getTitle()];
        if (entry == nullptr || ! interactive (entry->getRole()))
            entry = handler;
    }
    return titled;
}
} // namespace

TEST (Accessibility, EveryControlHasItsTitleRoleValueAndHelpText)
{
    test::ScreenWindow w;
    for (auto& readout : w.content().meter.peakLabels)
        readout.refresh();
    const auto handlers = byTitle (w);

    using Role = juce::AccessibilityRole;
    struct Expected
    {
        const char* title;
        Role role;
        const char* value; // nullptr: none to read
        const char* description;
    };
    const Expected expected[] = {
        { "Active", Role::button, "On", "Enable/disable this device." },
        { "Undo", Role::button, nullptr, "Undo" },
        { "Redo", Role::button, nullptr, "Redo" },
        { "Menu", Role::comboBox, nullptr, "The maker's web site and contact page." },
        { "Type", Role::comboBox, "Hard Clip", "Select the shaper type." },
        { "Previous Type", Role::button, nullptr, "Select the shaper type." },
        { "Next Type", Role::button, nullptr, "Select the shaper type." },
        { "Gain", Role::slider, "0.00 dB", "Set the gain level." },
        { "Offset", Role::slider, "0.00", "Set the offset level applied to the input." },
        { "Mix", Role::slider, "100 %", "Set the dry/wet mix." },
        { "Output", Role::slider, "0.00 dB", "Set the output volume." },
        { "Auto", Role::slider, "0.00 dB", "Set the auto gain range." },
        { "Boost", Role::comboBox, "Off", "Set the boost rate applied to gain." },
        { "Oversampling", Role::comboBox, "Off", "Set the oversampling rate." },
        // The displays: read-only, named.
        { "Transfer curve", Role::image, nullptr,
          "The shaper's curve for the current settings, with the range of input levels in use." },
        { "Input level, left", Role::image, nullptr, "" },
        { "Input level, right", Role::image, nullptr, "" },
        { "Output level, left", Role::image, nullptr, "" },
        { "Output level, right", Role::image, nullptr, "" },
        { "Input peak", Role::staticText, "-Inf", "" },
        { "Output peak", Role::staticText, "-Inf", "" },
    };
    for (const auto& e : expected)
    {
        const auto found = handlers.find (e.title);
        ASSERT_NE (found, handlers.end()) << "nothing titled " << e.title;
        auto& handler = *found->second;
        EXPECT_EQ ((int) handler.getRole(), (int) e.role) << e.title;
        EXPECT_EQ (handler.getDescription(), e.description) << e.title;
        if (e.value != nullptr)
        {
            const auto* value = handler.getValueInterface();
            ASSERT_NE (value, nullptr) << e.title;
            EXPECT_EQ (value->getCurrentValueAsString(), e.value) << e.title;
        }
        if (! interactive (e.role))
        {
            EXPECT_TRUE (handler.getValueInterface() == nullptr || handler.getValueInterface()->isReadOnly())
                << e.title;
        }
    }

    // The power switch is announced as a switch that is on.
    EXPECT_TRUE (handlers.at ("Active")->getCurrentState().isCheckable());
    EXPECT_TRUE (handlers.at ("Active")->getCurrentState().isChecked());
    EXPECT_FALSE (handlers.at ("Undo")->getCurrentState().isCheckable()) << "an action, not a switch";

    // No control a screen reader would announce without a name.
    for (const auto& [title, handler] : handlers)
        EXPECT_FALSE (interactive (handler->getRole()) && title.isEmpty()) << "an untitled control";
}

TEST (Accessibility, ValuesReadAsTheParametersTextsAndSettingOneIsOneUndoStep)
{
    test::ScreenWindow w;
    auto* gain = w.processor.apvts.getParameter ("gain");
    gain->setValueNotifyingHost (gain->convertTo0to1 (6.0f));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    auto handlers = byTitle (w);
    ASSERT_NE (handlers["Gain"], nullptr);
    EXPECT_EQ (handlers["Gain"]->getValueInterface()->getCurrentValueAsString(), "6.00 dB");

    w.processor.apvts.copyState();
    w.processor.undoManager.clearUndoHistory();
    handlers["Gain"]->getValueInterface()->setValue (2.5);
    w.processor.apvts.copyState(); // the parameter tree records the change
    EXPECT_FLOAT_EQ (gain->convertFrom0to1 (gain->getValue()), 2.5f);
    EXPECT_EQ (handlers["Gain"]->getValueInterface()->getCurrentValueAsString(), "2.50 dB");
    ASSERT_TRUE (w.processor.undoManager.canUndo());
    w.processor.undoManager.undo();
    EXPECT_FLOAT_EQ (gain->convertFrom0to1 (gain->getValue()), 6.0f);
    EXPECT_FALSE (w.processor.undoManager.canUndo()) << "one step";

    // A button pressed through its action, and a choice picked by its text, as a screen reader does.
    auto* active = w.processor.apvts.getParameter ("active");
    ASSERT_NE (handlers["Active"], nullptr);
    handlers["Active"]->getActions().invoke (juce::AccessibilityActionType::press);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // a button's click arrives as a message
    EXPECT_EQ (active->getValue(), 0.0f);
    ASSERT_NE (handlers["Type"], nullptr);
    handlers["Type"]->getValueInterface()->setValueAsString ("Tanh");
    EXPECT_EQ (w.processor.apvts.getRawParameterValue ("type")->load(), 3.0f);
    EXPECT_EQ (handlers["Type"]->getValueInterface()->getCurrentValueAsString(), "Tanh");
}

TEST (Accessibility, ListsTellAScreenReaderWhetherTheyAreOpen)
{
    test::ScreenWindow w;
    auto handlers = byTitle (w);
    for (const auto* title : { "Type", "Boost" })
    {
        auto* list = handlers[title];
        ASSERT_NE (list, nullptr) << title;
        auto* box = dynamic_cast<juce::ComboBox*> (&list->getComponent());
        ASSERT_NE (box, nullptr) << title;
        EXPECT_TRUE (list->getCurrentState().isExpandable()) << title;
        EXPECT_TRUE (list->getCurrentState().isCollapsed()) << title;
        EXPECT_FALSE (list->getCurrentState().isExpanded()) << title;

        list->getActions().invoke (juce::AccessibilityActionType::press); // what a screen reader's press does
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        ASSERT_TRUE (box->isPopupActive()) << title;
        EXPECT_TRUE (list->getCurrentState().isExpanded()) << title;
        EXPECT_FALSE (list->getCurrentState().isCollapsed()) << title;

        box->hidePopup();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (list->getCurrentState().isCollapsed()) << title;
        EXPECT_FALSE (list->getCurrentState().isExpanded()) << title;
    }
}
