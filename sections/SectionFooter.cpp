/*
 * Gives the footer caption its grey Arial look and builds the footer: an oversampling caption and
 * a selector bound to the processor's oversampling parameter, with a hint box beneath them across
 * the width. No timer follows the power switch here, so these are never greyed out.
 */
#include "sections/SectionFooter.h"

#include "plugin/PluginProcessor.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace zyl
{

LabelFooter::LabelFooter()
{
    setColour (juce::Label::textColourId, palette::greyA0);
    setFont (fonts::fontArial12_5());
}

} // namespace zyl

namespace th
{

SectionFooter::SectionFooter (ThisPluginAudioProcessor& owner)
    : processor (&owner)
{
    // Fills its whole area, so the window behind it is not painted there.
    setOpaque (palette::window.isOpaque());
    addAndMakeVisible (oversamplingLabel);
    oversamplingLabel.setText ("Oversampling", juce::dontSendNotification);

    addAndMakeVisible (oversamplingSelector);
    oversamplingSelector.attach (owner.apvts, parameters.oversampling, parameters.oversampling.id);

    addAndMakeVisible (hintBox);
}

void SectionFooter::paint (juce::Graphics& g)
{
    g.fillAll (palette::window);
}

void SectionFooter::resized()
{
    oversamplingLabel.setBounds (2, 5, 88, 19);
    oversamplingSelector.setSize (50, 19);
    // The selector sits right after the caption, one pixel higher. The caption spans x 2 to 90 and
    // the selector starts at x 90 with y 4 to 23, so the hint box starts at y 27 and spans the
    // width less 2 px on each side.
    oversamplingSelector.setTopLeftPosition (oversamplingLabel.getRight(), 4);
    hintBox.setBounds (2, oversamplingSelector.getBottom() + 4, getWidth() - 4, 19);
}

} // namespace th
