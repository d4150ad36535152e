#include "displays/LevelMeterPeakLabel.h"

#include "plugin/FormatNumber.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/ReadOnlyAccessibility.h"

namespace my
{

LevelMeterPeakLabel::LevelMeterPeakLabel()
    : colours ({ { text, palette::light },
                 { textOver, juce::Colour (0xFFFF0000) },
                 { textInactive, palette::grey8C } })
{
    addAndMakeVisible (label);
    label.setText ({}, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false);
    label.setFont (fonts::fontArial12_5());
    // The readout speaks for its label.
    label.setAccessible (false);
    startTimer (100);
}

std::unique_ptr<juce::AccessibilityHandler> LevelMeterPeakLabel::createAccessibilityHandler()
{
    return readOnlyAccessibility (*this, juce::AccessibilityRole::staticText,
                                  [this] { return label.getText(); });
}

LevelMeterPeakLabel::~LevelMeterPeakLabel()
{
    stopTimer();
}

void LevelMeterPeakLabel::refresh()
{
    // Both channels' held peaks: the readout is read only every 100 ms, and a fast peak (10 ms hold) would
    // show a peak on the second channel alone after it had fallen for up to 90 ms.
    float a = primarySource != nullptr ? primarySource->heldPeak() : floorDb;
    if (secondarySource != nullptr)
        a = std::max (a, secondarySource->heldPeak());

    label.setText (active && a > floorDb ? my::formatNumber (a) : juce::String ("-Inf"),
                   juce::dontSendNotification);
    label.setColour (juce::Label::textColourId,
                     colours[! active ? textInactive : (a > 0.0f ? textOver : text)]);
}

void LevelMeterPeakLabel::resized()
{
    label.setBounds (getLocalBounds());
}

} // namespace my

namespace zyl
{

LevelMeterPeakLabel::LevelMeterPeakLabel()
{
    colours.set (text, palette::accent);
}

} // namespace zyl
