/*
 * Builds the control row: five dials and the boost selector bound to the processor's parameter
 * tree, plus a caption and a separator, laid out left to right at fixed offsets. A 100 ms timer,
 * started at the end of the constructor, asks the processor whether the shaper is active and
 * passes that to every control through refresh. The Dial enum indexes dials, sets their tab order
 * and ties each dial to its binding row.
 */
#include "sections/SectionControl.h"

#include "plugin/PluginProcessor.h"
#include "widgets/Palette.h"

namespace my
{

SectionControl::SectionControl (ThisPluginAudioProcessor& owner)
    : processor (&owner)
{
    // Tab goes left to right, as the controls read; by position alone it would follow their differing heights.
    boostSelector.setExplicitFocusOrder (1);
    // Focus order: boost 1, then gain 2, offset 3, mix 4, output 5 and autoGain 6.
    for (auto dial : { gain, offset, mix, output, autoGain })
        dials[(size_t) dial].setExplicitFocusOrder (2 + (int) dial);

    separator.colours.set (Panel::border, palette::window);
    separator.colours.set (Panel::background, palette::window);
    colours.set (0, palette::control);
    // Fills its whole area, so the window behind it is not painted there.
    setOpaque (colours[0].isOpaque());

    for (auto& dial : dials)
        addAndMakeVisible (dial);

    struct Binding
    {
        Dial dial;
        const my::FloatParamDef& def;
        float origin;
        int sizeType;
    };
    // Each row names its own dial, so the rows can be in any order. The origin and size type go
    // straight to the dial's attach.
    const Binding bindings[] = {
        { gain, parameters.gain, 0.0f, 2 },         { offset, parameters.offset, 0.5f, 0 },
        { mix, parameters.mix, 0.0f, 0 },           { output, parameters.output, 0.0f, 1 },
        { autoGain, parameters.autoGain, 1.0f, 0 },
    };
    for (const auto& b : bindings)
        dials[(size_t) b.dial].attach (owner.apvts, b.def, b.def.id, b.origin, b.sizeType);

    addAndMakeVisible (boostSelector);
    boostSelector.attach (owner.apvts, parameters.boost, parameters.boost.id);

    addAndMakeVisible (boostLabel);
    boostLabel.setText ("Boost", juce::dontSendNotification);

    addAndMakeVisible (separator);
    startTimer (100);
}

SectionControl::~SectionControl()
{
    // Stopped in the body, before the members that refresh reads are destroyed; the Timer base
    // goes only after them.
    stopTimer();
}

void SectionControl::refresh()
{
    const bool active = processor->isShaperActive();
    for (auto& dial : dials)
        dial.active = active;
    boostSelector.setActive (active);
    boostLabel.setActive (active);
}

void SectionControl::paint (juce::Graphics& g)
{
    g.fillAll (colours[0]);
}

void SectionControl::resized()
{
    boostSelector.setSize (60, 20);
    boostLabel.setSize (60, 20);
    separator.setSize (1, 52);
    boostLabel.setTopLeftPosition (12, 19);
    boostSelector.setTopLeftPosition (12, 39);
    // Only positions are set for the dials, not sizes. Each control starts from the right edge of
    // the one before it, so a change in one width shifts everything after it. For example, the
    // boost selector ends at x 72, so gain starts at 84.
    dials[gain].setTopLeftPosition (boostSelector.getRight() + 12, 12);
    dials[offset].setTopLeftPosition (dials[gain].getRight() + 10, 23);
    separator.setTopLeftPosition (dials[offset].getRight() + 10, 12);
    dials[mix].setTopLeftPosition (separator.getRight() + 12, 23);
    dials[output].setTopLeftPosition (dials[mix].getRight() + 10, 18);
    dials[autoGain].setTopLeftPosition (dials[output].getRight() + 10, 23);
}

} // namespace my
