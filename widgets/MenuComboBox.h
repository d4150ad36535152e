#pragma once

#include "widgets/ColourTable.h"
#include "widgets/FocusOutline.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyl
{

/** The dark drop-down list of the header's menu button. */
class MenuComboBoxLf : public juce::LookAndFeel_V4
{
public:
    enum ColourSlot
    {
        listBackground = 0,
        highlightedRow = 1,
        listFrame = 2,
        itemText = 3,
        separator = 4
    };

    MenuComboBoxLf();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    ColourTable colours;
    juce::Font font;
};

/** A combo box whose face is a square button with the three-bar menu icon; subclasses add the items and act
    on the choice. */
class MenuComboBox : public juce::ComboBox
{
public:
    enum ColourSlot
    {
        face = 0,
        iconColour = 1
    };

    MenuComboBox();
    ~MenuComboBox() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    /** With keyboard focus, Space and Return open the menu; every other key is left to the host (the arrow keys
        too: stepping through a menu of actions would run them). */
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusOutline.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusOutline.lost (*this); }
    void paintOverChildren (juce::Graphics& g) override { focusOutline.paint (*this, g); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    MenuComboBoxLf lookAndFeel;
    my::FocusOutline focusOutline;
    ColourTable colours;
    juce::Path icon;
    bool hovered = false;
};

} // namespace zyl
