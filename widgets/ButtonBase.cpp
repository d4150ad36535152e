/*
 * Implements a self-drawn toggle button. The constructor fills its colour table and turns on
 * click-to-toggle, and attachToParameter can tie the toggle state to a parameter. paint picks the
 * face and text colours from the table by toggle state and lightens both while `hovered`. Mouse
 * enter and exit set `hovered` and pass the component ID, or an empty string, to reportHover along
 * with `hintTarget`.
 */
#include "widgets/ButtonBase.h"

#include "widgets/HintRegistry.h"
#include "widgets/Palette.h"

namespace my
{

ButtonBase::ButtonBase()
    : juce::TextButton (juce::String())
    , colours ({ { faceOn, juce::Colour (0xFF969696) },
                 { faceOff, palette::black },
                 { textOn, palette::black },
                 { textOff, palette::white } })
{
    setClickingTogglesState (true);
}

void ButtonBase::attachToParameter (juce::AudioProcessorValueTreeState& valueTree, const juce::String& id)
{
    // Dropping the old attachment first lets the button be rebound, and leaves it unbound if the
    // new id is not found.
    attachment.reset();
    if (auto* parameter = valueTree.getParameter (id))
    {
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (valueTree, id, *this);
        // The title, at most 64 characters of the parameter's name, is what accessibility clients
        // read.
        setTitle (parameter->getName (64));
    }
}

// Hover changes only the look, which the editor's periodic repaint picks up; the button's own press handling
// runs on mouse down and up and is not involved.
void ButtonBase::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    reportHover (hintTarget, getComponentID());
}

void ButtonBase::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    reportHover (hintTarget, {});
}

void ButtonBase::paint (juce::Graphics& g)
{
    const auto caption = getButtonText();
    const bool on = getToggleState();
    // Colours are looked up by ColourSlot value: on uses faceOn and textOn, off uses faceOff and
    // textOff.
    auto face = colours[on ? faceOn : faceOff];
    auto ink = colours[on ? textOn : textOff];

    if (hovered)
    {
        face = face.overlaidWith (palette::hoverText);
        ink = ink.overlaidWith (palette::hoverText);
    }

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (face);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);

    g.setFont (font);
    g.setColour (ink);
    // Casting through int drops any fraction of textOffsetY, so only whole-pixel offsets take
    // effect: 1.5 draws as 1.
    g.drawText (caption,
                juce::Rectangle<float> (0.0f, static_cast<float> (static_cast<int> (textOffsetY)), w, h),
                juce::Justification::centred, true);
}

bool ButtonBase::keyPressed (const juce::KeyPress& key)
{
    // triggerClick toggles the state and notifies listeners as a mouse click does; other keys
    // return false so a parent can handle them.
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        triggerClick();
        return true;
    }
    return false;
}

} // namespace my
