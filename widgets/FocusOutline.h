#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace my
{

/** The keyboard-focus outline of a control: a one-pixel accent-blue rounded frame just inside its bounds.

    It shows while the control has keyboard focus that came from the keyboard (Tab, Shift+Tab) or was given
    directly (a screen reader moving its cursor there), and not when a click focused it: under the mouse the
    window looks exactly as designed, and the outline is there for whoever steers without one. A control calls
    gained() and lost() from its focus callbacks and paint() last, in paintOverChildren(). */
class FocusOutline
{
public:
    void gained (juce::Component& control, juce::Component::FocusChangeType cause)
    {
        shown = cause != juce::Component::focusChangedByMouseClick;
        control.repaint();
    }

    void lost (juce::Component& control)
    {
        shown = false;
        control.repaint();
    }

    bool isShown (const juce::Component& control) const { return shown && control.hasKeyboardFocus (false); }

    void paint (const juce::Component& control, juce::Graphics& g) const
    {
        if (! isShown (control))
            return;
        g.setColour (palette::accent);
        g.drawRoundedRectangle (control.getLocalBounds().toFloat().reduced (0.5f), 3.0f, 1.0f);
    }

private:
    bool shown = false;
};

} // namespace my
