/*
 * Step buttons move a choice parameter one choice back or forward through the value tree, wrapping
 * at the ends, and paint a chevron over an opaque square. ComboBoxCPreNextButton lays the two
 * buttons out side by side and passes attach and setActive to both. ComboBoxCWithPreNextButton
 * places a combo box to the left of the pair, binds both to the same parameter and registers
 * itself for its children's mouse events, so one hover hint covers the whole compound. attach must
 * run before a step does anything, as a step with no tree or no matching parameter returns at
 * once.
 */
#include "widgets/ComboBoxCPreNext.h"

#include "widgets/HintRegistry.h"
#include "widgets/Palette.h"

namespace zyl
{

ComboBoxCPreNextButtonBase::ComboBoxCPreNextButtonBase()
    : stepColours ({ { background, palette::window },
                     { chevronActive, palette::light },
                     { chevronInactive, palette::grey8C } })
{
}

// The tree is not owned; it must outlive the button, and a null tree leaves step doing nothing.
void ComboBoxCPreNextButtonBase::attach (juce::AudioProcessorValueTreeState* tree, const juce::String& id)
{
    valueTree = tree;
    parameterId = id;
}

void ComboBoxCPreNextButtonBase::step (int direction)
{
    if (valueTree == nullptr)
        return;

    auto* parameter = valueTree->getParameter (parameterId);
    if (parameter == nullptr)
        return;

    // A parameter with fewer than two steps has nothing to step between.
    const int steps = parameter->getNumSteps();
    if (steps < 2)
        return;

    // One choice is 1 / (steps - 1) of the normalised range: with 4 choices it is 1/3, so forward
    // from 1.0 gives 1.33 and wraps to 0, and back from 0 gives -0.33 and wraps to 1.
    float value = parameter->getValue() + static_cast<float> (direction) / static_cast<float> (steps - 1);
    if (value > 1.0f)
        value = 0.0f;
    else if (value < 0.0f)
        value = 1.0f;

    parameter->setValueNotifyingHost (value);
}

void ComboBoxCPreNextButtonBase::paintChevron (juce::Graphics& g,
                                               std::initializer_list<juce::Point<float>> points,
                                               juce::Point<float> offset)
{
    // The square is filled before the chevron, so the button is opaque.
    g.fillAll (stepColours[background]);

    juce::Path chevron;
    bool first = true;
    // The first point starts the path and each later one extends it; an empty list strokes
    // nothing.
    for (const auto& p : points)
    {
        if (first)
            chevron.startNewSubPath (p + offset);
        else
            chevron.lineTo (p + offset);
        first = false;
    }

    g.setColour (stepColours[active ? chevronActive : chevronInactive]);
    g.strokePath (chevron,
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

ComboBoxCPreButton::ComboBoxCPreButton()
{
    onClick = [this] { step (-1); };
}

void ComboBoxCPreButton::paint (juce::Graphics& g)
{
    // A left-pointing chevron, 4.5 wide and 9 tall, shifted into the button by the offset.
    paintChevron (g, { { 4.5f, 0.0f }, { 0.0f, 4.5f }, { 4.5f, 9.0f } }, { 7.25f, 5.5f });
}

ComboBoxCNextButton::ComboBoxCNextButton()
{
    onClick = [this] { step (1); };
}

void ComboBoxCNextButton::paint (juce::Graphics& g)
{
    paintChevron (g, { { 0.0f, 0.0f }, { 4.5f, 4.5f }, { 0.0f, 9.0f } }, { 8.25f, 5.5f });
}

ComboBoxCPreNextButton::ComboBoxCPreNextButton()
{
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
}

void ComboBoxCPreNextButton::attach (juce::AudioProcessorValueTreeState* tree, const juce::String& id)
{
    previousButton.attach (tree, id);
    nextButton.attach (tree, id);
}

void ComboBoxCPreNextButton::setActive (bool active)
{
    previousButton.active = active;
    nextButton.active = active;
}

void ComboBoxCPreNextButton::resized()
{
    // For a width of 21, half is 10: the buttons cover x 0 to 9 and 11 to 20, with x 10 left as
    // the gap.
    const int half = (getWidth() - 1) / 2;
    previousButton.setBounds (0, 0, half, getHeight());
    nextButton.setBounds (half + 1, 0, half, getHeight());
}

ComboBoxCWithPreNextButton::ComboBoxCWithPreNextButton()
{
    addAndMakeVisible (box);
    addAndMakeVisible (stepButtons);
    // Passing true delivers the mouse events of every child to this component as well.
    addMouseListener (this, true);
}

ComboBoxCWithPreNextButton::~ComboBoxCWithPreNextButton()
{
    // Unregisters the listener added in the constructor.
    removeMouseListener (this);
}

void ComboBoxCWithPreNextButton::attach (juce::AudioProcessorValueTreeState& tree,
                                         const my::ChoiceParamDef& def, const juce::String& componentId)
{
    // The inner box gets an empty id; the compound's id, set below, is the one reported on hover.
    box.attach (tree, def, {});
    stepButtons.attach (&tree, def.id);
    // Screen readers name each button after the parameter, e.g. "Previous " followed by its name.
    stepButtons.previousButton.setTitle ("Previous " + def.name);
    stepButtons.nextButton.setTitle ("Next " + def.name);
    setComponentID (componentId);
}

void ComboBoxCWithPreNextButton::setActive (bool active)
{
    box.setActive (active);
    stepButtons.setActive (active);
}

void ComboBoxCWithPreNextButton::mouseEnter (const juce::MouseEvent&)
{
    // This also runs when the pointer enters any child, since children's events come here too;
    // reporting the same id again is harmless to the flag.
    hintShown = true;
    reportHover (hintTarget, getComponentID());
}

void ComboBoxCWithPreNextButton::mouseExit (const juce::MouseEvent& event)
{
    // Leaving one part for another (or for the 1 px gap between them) is still hovering the compound.
    if (! hintShown || contains (event.getEventRelativeTo (this).position.toInt()))
        return;
    reportHover (hintTarget, {});
    hintShown = false;
}

void ComboBoxCWithPreNextButton::resized()
{
    const int h = getHeight();
    // The buttons take two squares of the height plus the 1-pixel gap: with width 120 and height
    // 20, x0 is 79, the box covers 0 to 77 and the buttons 79 to 119.
    const int x0 = getWidth() - (2 * h + 1);
    box.setBounds (0, 0, x0 - 1, h);
    stepButtons.setBounds (x0, 0, 2 * h + 1, h);
}

} // namespace zyl
