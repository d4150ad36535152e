#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace my
{

/** Opens a combo box's list unless it is open already: what Space, Return and a screen reader's press do. */
inline void openList (juce::ComboBox& box)
{
    if (! box.isPopupActive())
        box.showPopup();
}

/** What a screen reader gets from one of our combo boxes: a combo box titled by what it chooses ("Type",
    "Boost"), not by its current choice (JUCE's own handler announces the choice as the title), with the choice as
    its value, settable by its text as one undoable change, and the list opened by the press and show-menu
    actions. With `valueSettable` false (the header menu, whose items are actions) it has no value. */
class ChoiceAccessibility : public juce::AccessibilityHandler
{
public:
    ChoiceAccessibility (juce::ComboBox& box, bool valueSettable)
        : juce::AccessibilityHandler (box, juce::AccessibilityRole::comboBox, actionsFor (box),
                                      interfacesFor (box, valueSettable))
        , comboBox (box)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return comboBox.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

private:
    class Choice : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit Choice (juce::ComboBox& box)
            : comboBox (box)
        {
        }
        bool isReadOnly() const override { return false; }
        juce::String getCurrentValueAsString() const override { return comboBox.getText(); }
        void setValueAsString (const juce::String& text) override
        {
            for (int i = 0; i < comboBox.getNumItems(); ++i)
                if (comboBox.getItemText (i) == text)
                    comboBox.setSelectedItemIndex (i, juce::sendNotificationSync);
        }

    private:
        juce::ComboBox& comboBox;
    };

    static juce::AccessibilityActions actionsFor (juce::ComboBox& box)
    {
        const auto open = [&box] { openList (box); };
        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::press, open)
            .addAction (juce::AccessibilityActionType::showMenu, open);
    }

    static Interfaces interfacesFor (juce::ComboBox& box, bool valueSettable)
    {
        if (valueSettable)
            return Interfaces { std::make_unique<Choice> (box) };
        return {};
    }

    juce::ComboBox& comboBox;
};

} // namespace my
