/*
 * Draws the header's square buttons and the undo/redo pair. Each button paints a rounded face and
 * a fitted icon, taking both colours from a six-slot table chosen by toggle state and the `active`
 * flag. Subclass constructors change only the icon, slot colours, id and title. Hovering writes
 * the component id through `hintTarget`, so the hint box can show that id's text.
 */
#include "widgets/HeaderButtons.h"

#include "widgets/HintRegistry.h"
#include "widgets/IconPaths.h"
#include "widgets/Palette.h"

namespace zyl
{

// By default all three face slots share the window colour, so only the icon colour shows the
// state.
HeaderButtonBase::HeaderButtonBase()
    : headerColours ({ { faceOn, palette::window },
                       { faceOnInactive, palette::window },
                       { faceOff, palette::window },
                       { iconOn, palette::greyA0 },
                       { iconOnInactive, juce::Colour (0x80A0A0A0) },
                       { iconOff, juce::Colour (0x80A0A0A0) } })
{
}

void HeaderButtonBase::setIcon (const juce::Path& newIcon)
{
    icon = newIcon;
    // The area is fixed whatever coordinates the path uses; paint scales the icon into it.
    iconArea = { 4, 4, 12, 12 };
}

void HeaderButtonBase::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    reportHover (hintTarget, getComponentID());
}

void HeaderButtonBase::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    reportHover (hintTarget, {});
}

void HeaderButtonBase::paint (juce::Graphics& g)
{
    const bool on = getToggleState();
    juce::Path face;
    face.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                              static_cast<float> (headerCornerSize));

    // When off, `active` is ignored; only the on state has an inactive variant.
    g.setColour (headerColours[on ? (active ? faceOn : faceOnInactive) : faceOff]);
    g.fillPath (face);

    // A translucent white laid over the face, so hovering lightens whichever face colour was
    // drawn.
    if (hovered)
    {
        g.setColour (palette::hoverHeader);
        g.fillPath (face);
    }

    // Keeps the icon's proportions and centres it in the 12 by 12 area.
    icon.applyTransform (
        icon.getTransformToScaleToFit (iconArea.toFloat(), true, juce::Justification::centred));
    g.setColour (headerColours[on ? (active ? iconOn : iconOnInactive) : iconOff]);
    g.fillPath (icon);
}

HeaderButtonMomentaryBase::HeaderButtonMomentaryBase()
{
    // With iconOn matching iconOff and iconOnInactive, and all faces the window colour, the toggle
    // state no longer changes the look.
    headerColours.set (iconOn, juce::Colour (0x80A0A0A0));
    // An action, not a switch: nothing for a screen reader to call on or off.
    setClickingTogglesState (false);
}

ButtonHeaderPower::ButtonHeaderPower()
{
    setIcon (IconPaths().power);
    headerColours.set (faceOn, palette::accent);
    headerColours.set (faceOnInactive, palette::grey78);
    headerColours.set (faceOff, palette::window);
    headerColours.set (iconOn, palette::scope);
    headerColours.set (iconOnInactive, palette::scope);
    headerColours.set (iconOff, juce::Colour (0x80A0A0A0));
}

ButtonBack::ButtonBack()
{
    setIcon (IconPaths().back);
    setComponentID ("undo");
    setTitle ("Undo");
}

ButtonForward::ButtonForward()
{
    setIcon (IconPaths().forward);
    setComponentID ("redo");
    setTitle ("Redo");
}

ButtonUndoRedo::ButtonUndoRedo()
{
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
}

void ButtonUndoRedo::setUndoManager (juce::UndoManager* undoManager)
{
    // The pointer is captured by value, so the manager must outlive the buttons. A null manager
    // makes both clicks do nothing.
    undoButton.onClick = [undoManager]
    {
        if (undoManager != nullptr)
            undoManager->undo();
    };
    redoButton.onClick = [undoManager]
    {
        if (undoManager != nullptr)
            undoManager->redo();
    };
}

void ButtonUndoRedo::setHintTarget (juce::String* target)
{
    undoButton.hintTarget = target;
    redoButton.hintTarget = target;
}

void ButtonUndoRedo::resized()
{
    // For width 41, half is 20: undo covers x 0 to 19, x 20 is the gap, and redo starts at 21. For
    // width 40, half is 19, and redo ends at x 38.
    const int half = static_cast<int> (static_cast<float> (getWidth() - 1) * 0.5f);
    undoButton.setBounds (0, 0, half, getHeight());
    redoButton.setBounds (half + 1, 0, half, getHeight());
}

} // namespace zyl
