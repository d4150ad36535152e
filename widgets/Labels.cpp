#include "widgets/Labels.h"

#include "widgets/Fonts.h"

namespace my
{

LabelStd::LabelStd()
    : juce::Label (juce::String(), juce::String())
    , colours ({ { textActive, juce::Colour (0xFFFFFFFF) }, { textInactive, juce::Colour (0xFF808080) } })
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
    colours.set (textActive, juce::Colour (0xFFCDCDCD));
    colours.set (textInactive, juce::Colour (0xFF8C8C8C));
    setColour (juce::Label::textColourId, colours[textActive]);
    setFont (fonts::fontArial13_5());
}

} // namespace zyl
