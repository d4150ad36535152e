#pragma once

#include "plugin/ParameterDefs.h"
#include "widgets/ColourTable.h"
#include "widgets/MyComboBox.h"

namespace zyl
{

/** The kit's flat dark combo-box look with an active and an inactive appearance and its own drop-down list:
    15-pixel rows, a 2-pixel border, a highlight band under the pointer. */
class ComboBoxCLookAndFeel : public my::MyComboBoxLookAndFeel
{
public:
    enum ColourSlot
    {
        background = 0,
        highlightActive = 1,
        highlightInactive = 2,
        frameActive = 3,
        frameInactive = 4,
        listFrameActive = 5,
        listFrameInactive = 6,
        textActive = 7,
        textInactive = 8
    };

    ComboBoxCLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override { return 2; }
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    ColourTable colours;
};

/** A combo box for a choice parameter with its own kit look-and-feel. */
class ComboBoxC : public my::MyComboBox
{
public:
    ComboBoxC();
    ~ComboBoxC() override;

    /** Binds to `def.id`, adds one item per non-empty choice (item id = position + 1), selects the current
        value and sets the component id (the key of the box's help text). */
    void attach (juce::AudioProcessorValueTreeState& valueTree, const my::ChoiceParamDef& def,
                 const juce::String& componentId);

    void setActive (bool active);

    // Hover reporting is the base's: mouseEnter and mouseExit write through my::MyComboBox::hintTarget.
    ComboBoxCLookAndFeel lookAndFeel;
};

/** The footer's variant: a visible frame and the footer's greys; always active. */
class ComboBoxCFooter : public ComboBoxC
{
public:
    ComboBoxCFooter();
};

/** The box inside the compound selector with step buttons. */
class ComboBoxCForPreNextButton : public ComboBoxC
{
};

} // namespace zyl
