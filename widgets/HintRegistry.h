#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The id of the control under the mouse and the help text for each id. Hint-aware widgets write `currentId`
    through their `hintTarget` pointer; the hint box reads getCurrentText() when it paints. */
class HintRegistry
{
public:
    /** Inserts the text under the id, or replaces the one already there. */
    void setText (const juce::String& id, const juce::String& text) { texts[id] = text; }

    /** The text for `currentId`; empty when nothing is hovered or the id has no text. */
    juce::String getCurrentText() const
    {
        if (currentId.isEmpty())
            return {};
        const auto found = texts.find (currentId);
        return found != texts.end() ? found->second : juce::String();
    }

    juce::String currentId;
    std::map<juce::String, juce::String> texts;
};

/** The hover protocol of every hint-aware widget: entering writes the widget's id into the registry's current
    id through the widget's `hintTarget`, leaving writes an empty id; nothing happens while it is unset. */
inline void reportHover (juce::String* hintTarget, const juce::String& id)
{
    if (hintTarget != nullptr)
        *hintTarget = id;
}
