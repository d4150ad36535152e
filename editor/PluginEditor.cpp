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
    // A click anywhere in the window gives it the keyboard (a click on a control, that control), so that Tab, the
    // arrow keys and typed values work at once; keys it does not use still go on to the host.
    setWantsKeyboardFocus (true);
    // Tab and Shift+Tab go through the controls in reading order (header, the scope's type selector, the control
    // section, the footer: JUCE orders them by position, the control section by explicit order) and stay in
    // the window.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    startTimer (100);

    // Metering runs only while an editor exists.
    processor.editorOpen.store (true, std::memory_order_relaxed);
    // The first frame shows the current state (the curve for the current settings, the meters' readouts):
    // the displays' timers would bring them up to date only after it.
    content.refreshDisplays();
    refresh();
}

bool ThisPluginAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::tabKey || ! hasKeyboardFocus (false))
        return false;
    const auto traverser = createKeyboardFocusTraverser();
    const auto controls =
        traverser != nullptr ? traverser->getAllComponents (this) : std::vector<juce::Component*>();
    if (controls.empty())
        return false;
    (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
    return true;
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
