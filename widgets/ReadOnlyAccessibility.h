#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace my
{

/** What a screen reader gets from a display that shows something and takes no input: a read-only item of the
    given role, with its title (the component's), and a text value when `value` is given (a readout's number). */
inline std::unique_ptr<juce::AccessibilityHandler>
readOnlyAccessibility (juce::Component& component, juce::AccessibilityRole role,
                       std::function<juce::String()> value = {})
{
    class TextValue : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit TextValue (std::function<juce::String()> read)
            : text (std::move (read))
        {
        }
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return text(); }
        void setValueAsString (const juce::String&) override {}

    private:
        std::function<juce::String()> text;
    };

    juce::AccessibilityHandler::Interfaces interfaces;
    if (value)
        interfaces =
            juce::AccessibilityHandler::Interfaces { std::make_unique<TextValue> (std::move (value)) };
    return std::make_unique<juce::AccessibilityHandler> (component, role, juce::AccessibilityActions {},
                                                         std::move (interfaces));
}

} // namespace my
