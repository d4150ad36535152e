#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ThisPluginAudioProcessor;

/** The plug-in's window. For now it shows JUCE's generic controls for the nine parameters. */
class ThisPluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit ThisPluginAudioProcessorEditor (ThisPluginAudioProcessor& owner);
    ~ThisPluginAudioProcessorEditor() override;

    void resized() override;

private:
    ThisPluginAudioProcessor& processor;
    juce::GenericAudioProcessorEditor controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThisPluginAudioProcessorEditor)
};
