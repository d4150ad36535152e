#pragma once

#include "widgets/FocusOutline.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace my
{

/** A combo box that owns its parameter attachment and reports hovering to the hint box. Dragging on it does
    nothing (the list opens on mouse down). */
class MyComboBox : public juce::ComboBox
{
public:
    MyComboBox() = default;
    ~MyComboBox() override = default;

    /** Binds the selection to the choice parameter `id` (a choice in the list is one undoable change); an
        unknown id leaves the box unbound. */
    void attachToParameter (juce::AudioProcessorValueTreeState& valueTree, const juce::String& id);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}

    /** With keyboard focus, Space opens the list as Return does; the arrow keys step through the choices (each
        one undoable change); every other key is left to the host. */
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusOutline.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusOutline.lost (*this); }
    void paintOverChildren (juce::Graphics& g) override { focusOutline.paint (*this, g); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String* hintTarget = nullptr;
    FocusOutline focusOutline;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};

/** The library's combo-box look: named colours, a font and metrics that the kit's look-and-feels build on. */
class MyComboBoxLookAndFeel : public juce::LookAndFeel_V3
{
public:
    MyComboBoxLookAndFeel();

    /** Adds a colour under a new name; a name already present keeps its colour. */
    void addNamedColour (const juce::String& name, juce::Colour colour);
    /** The colour under `name`, or opaque red when there is none. */
    juce::Colour namedColour (const juce::String& name) const;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    std::vector<std::pair<juce::String, juce::Colour>> namedColours;
    juce::Font font { "Arial", 12.5f, juce::Font::plain };
    float cornerSize = 0.0f;
    float frameThickness = 1.0f;
    bool active = true;
    int textIndent = 0;
    int arrowStyle = 2;
};

} // namespace my
