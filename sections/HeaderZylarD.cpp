/*
 * Lays out the kit's header bar and the product header that wraps it. The bar adds its children in
 * the constructor. Only setup binds the power button, caption and undo manager to a processor, so
 * until it runs the switch is unattached and undo has no manager. paint pushes the colour fields
 * and the caption text into the label and logo on every repaint, so changes to those fields show
 * on the next repaint. SectionHeader owns one bar, sets it up with its caption and the active
 * parameter, and stretches it over its own bounds.
 */
#include "sections/HeaderZylarD.h"

#include "dsp/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "widgets/Fonts.h"

namespace zyl
{

HeaderZylarD::HeaderZylarD()
    : captionLabel (juce::String(), juce::String())
{
    // Fills its whole area, so the window behind it is not painted there.
    setOpaque (backgroundColour.isOpaque());
    addAndMakeVisible (captionLabel);
    addAndMakeVisible (powerButton);
    addAndMakeVisible (undoRedo);
    addAndMakeVisible (logo);
    addAndMakeVisible (menu);
    captionLabel.setFont (fonts::fontArial15pt());
}

void HeaderZylarD::setup (ThisPluginAudioProcessor& processor, const juce::String& captionText,
                          const juce::String& powerParameterId)
{
    caption = captionText;
    captionLabel.setText (caption, juce::dontSendNotification);
    powerButton.attachToParameter (processor.apvts, powerParameterId);
    // The hint and the tests find the button by the parameter it switches.
    powerButton.setComponentID (powerParameterId);
    undoRedo.setUndoManager (&processor.undoManager);
}

void HeaderZylarD::paint (juce::Graphics& g)
{
    captionLabel.setColour (juce::Label::textColourId, captionColour);
    logo.backgroundColour = backgroundColour;
    logo.foregroundColour = logoColour;
    g.fillAll (backgroundColour);
    captionLabel.setText (caption, juce::dontSendNotification);
}

void HeaderZylarD::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The items on the right are placed from the width so they keep to the right edge. At w 400,
    // undo and redo span x 275 to 316 and the menu spans 326 to 346.
    powerButton.setBounds (5, 6, 20, 20);
    undoRedo.setBounds (w - 125, 6, 41, 20);
    captionLabel.setBounds (26, 1, 150, h);
    menu.setBounds (w - 74, 6, 20, 20);
    // The logo is right-aligned 6 px from the edge and centred vertically by truncating. At w 400
    // and h 32, x is 356.2375, truncated to 356, and y is (32 - 9.5) / 2 = 11.25, truncated to 11.
    logo.setBounds (static_cast<int> (static_cast<float> (w) - 6.0f - 37.7625f),
                    static_cast<int> ((static_cast<float> (h) - 9.5f) * 0.5f), 37, 9);
}

} // namespace zyl

namespace my
{

SectionHeader::SectionHeader (ThisPluginAudioProcessor& processor)
{
    addAndMakeVisible (bar);
    bar.setup (processor, "VEXA", th::ids::active);
}

void SectionHeader::resized()
{
    bar.setBounds (getLocalBounds());
}

} // namespace my
