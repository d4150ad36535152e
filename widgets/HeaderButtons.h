#pragma once

#include "widgets/ButtonBase.h"

namespace zyl
{

/** A square header button: a rounded face and one fitted icon, coloured by toggle state. */
class HeaderButtonBase : public my::ButtonBase
{
public:
    enum ColourSlot
    {
        faceOn = 0,
        faceOnInactive = 1,
        faceOff = 2,
        iconOn = 3,
        iconOnInactive = 4,
        iconOff = 5
    };

    HeaderButtonBase();

    /** Copies the icon; it is drawn fitted into (4, 4, 12, 12). */
    void setIcon (const juce::Path& newIcon);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    ColourTable headerColours;
    juce::String* hintTarget = nullptr;
    juce::Path icon;
    juce::Rectangle<int> iconArea;
    int headerCornerSize = 3;
};

/** A header button that looks the same in both toggle states (undo and redo are momentary actions). */
class HeaderButtonMomentaryBase : public HeaderButtonBase
{
public:
    HeaderButtonMomentaryBase();
};

/** The power switch: a blue face when on, a dark face when off. */
class ButtonHeaderPower : public HeaderButtonBase
{
public:
    ButtonHeaderPower();
};

class ButtonBack : public HeaderButtonMomentaryBase
{
public:
    ButtonBack();
};

class ButtonForward : public HeaderButtonMomentaryBase
{
public:
    ButtonForward();
};

/** The undo and redo buttons side by side, one pixel apart. */
class ButtonUndoRedo : public juce::Component
{
public:
    ButtonUndoRedo();

    void setUndoManager (juce::UndoManager* undoManager);
    void setHintTarget (juce::String* target);
    void resized() override;

    ButtonBack undoButton;
    ButtonForward redoButton;
};

} // namespace zyl
