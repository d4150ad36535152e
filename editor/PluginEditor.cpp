#include "editor/PluginEditor.h"

#include "plugin/PluginProcessor.h"

ThisPluginAudioProcessorEditor::ThisPluginAudioProcessorEditor (ThisPluginAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
    , processor (owner)
    , controls (owner)
{
    addAndMakeVisible (controls);
    setSize (399, 350);

    // Metering runs only while an editor exists.
    processor.editorOpen.store (true, std::memory_order_relaxed);
}

ThisPluginAudioProcessorEditor::~ThisPluginAudioProcessorEditor()
{
    processor.editorOpen.store (false, std::memory_order_relaxed);
}

void ThisPluginAudioProcessorEditor::resized()
{
    controls.setBounds (getLocalBounds());
}
