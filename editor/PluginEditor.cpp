#include "editor/PluginEditor.h"

#include "plugin/PluginProcessor.h"

#include <cmath>

ThisPluginAudioProcessorEditor::ThisPluginAudioProcessorEditor (ThisPluginAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
    , processor (owner)
    , content (owner)
    , settings ("Zylar", "zyl Vexa")
{
    settings.initialise();
    scale = sanitiseScale (settings.getValue ("uiScale"));

    setResizable (true, true);
    if (auto* limits = getConstrainer())
    {
        limits->setFixedAspectRatio (static_cast<double> (baseWidth) / static_cast<double> (baseHeight));
        limits->setMinimumWidth (baseWidth / 2);
        limits->setMinimumHeight (baseHeight / 2);
    }

    setSize (static_cast<int> (static_cast<float> (baseWidth) * scale),
             static_cast<int> (static_cast<float> (baseHeight) * scale));

    addAndMakeVisible (content);
    // The content covers the window (the window is never larger than the scaled content), so the window need
    // not be cleared before every paint.
    setOpaque (true);
    startTimer (100);

    // Metering runs only while an editor exists.
    processor.editorOpen.store (true, std::memory_order_relaxed);
}

ThisPluginAudioProcessorEditor::~ThisPluginAudioProcessorEditor()
{
    settings.setValue ("uiScale", static_cast<double> (scale));
    processor.editorOpen.store (false, std::memory_order_relaxed);
}

float ThisPluginAudioProcessorEditor::sanitiseScale (const juce::var& stored)
{
    // A missing or damaged setting reads as "notSet" (0): such a window would be 0 x 0.
    const auto value = static_cast<float> (static_cast<double> (stored));
    if (! std::isfinite (value) || value <= 0.0f)
        return 1.0f;
    return juce::jlimit (minimumScale, maximumScale, value);
}

void ThisPluginAudioProcessorEditor::resized()
{
    scale = static_cast<float> (getWidth()) / static_cast<float> (baseWidth);
    content.setBounds (0, 0, baseWidth, baseHeight);
}

void ThisPluginAudioProcessorEditor::timerCallback()
{
    content.setTransform (juce::AffineTransform::scale (scale));
    repaint();
}
