/*
 * Sets up two label styles. LabelStd uses white and grey80 text and an 11-unit "Arial" looked up
 * by name. zyl::Label swaps in lighter colours and the embedded 13.5 face. setActive only picks
 * the text colour from the table.
 */
#include "widgets/Labels.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace my
{

LabelStd::LabelStd()
    : juce::Label (juce::String(), juce::String())
    , colours ({ { textActive, palette::white }, { textInactive, palette::grey80 } })
{
    setColour (juce::Label::textColourId, colours[textActive]);
    setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
    setJustificationType (juce::Justification::centredLeft);
    setMinimumHorizontalScale (1.0f);
}

void LabelStd::setActive (bool active)
{
    setColour (juce::Label::textColourId, colours[active ? textActive : textInactive]);
}

void LabelStd::setFontHeight (float height)
{
    const float clamped = juce::jlimit (0.1f, 10000.0f, height);
    auto resizedFont = getFont();
    // Skips setFont when the label is already at the clamped height.
    if (resizedFont.getHeight() != clamped)
    {
        resizedFont.setHeight (clamped);
        setFont (resizedFont);
    }
}

} // namespace my

namespace zyl
{

Label::Label()
{
    colours.set (textActive, palette::light);
    colours.set (textInactive, palette::grey8C);
    // The base constructor already applied its own textActive colour, so the new one must be set
    // again here.
    setColour (juce::Label::textColourId, colours[textActive]);
    setFont (fonts::fontArial13_5());
}

} // namespace zyl
