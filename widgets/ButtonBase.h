#pragma once

#include "widgets/ColourTable.h"
#include "widgets/FocusOutline.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace my
{

/** A flat toggle button that draws itself: a rounded face with its text centred one pixel low, coloured by the
    toggle state and lightened while hovered. Every click flips the toggle state. Can be bound to a bool
    parameter and reports hovering to the hint box. */
class ButtonBase : public juce::TextButton
{
public:
    enum ColourSlot
    {
        faceOn = 0,
        faceOff = 2,
        textOn = 7,
        textOff = 8
    };

    ButtonBase();

    /** Binds the toggle state to the bool parameter `id` (every click one undoable change); an unknown id leaves
        the button unbound. */
    void attachToParameter (juce::AudioProcessorValueTreeState& valueTree, const juce::String& id);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    /** With keyboard focus, Space and Return press the button; every other key is left to the host. */
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusOutline.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusOutline.lost (*this); }
    void paintOverChildren (juce::Graphics& g) override { focusOutline.paint (*this, g); }

    ColourTable colours;
    juce::Font font { "Arial", 11.0f, juce::Font::plain };
    bool hovered = false;
    bool active = true;
    juce::String* hintTarget = nullptr;
    float cornerSize = 3.0f;
    float textOffsetY = 1.0f;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    FocusOutline focusOutline;
};

} // namespace my
