#pragma once

#include "editor/ComponentWrapper.h"
#include "editor/SettingsFile.h"
#include "widgets/EmbeddedFontLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ThisPluginAudioProcessor;

/** The plug-in's window: the root content at its design size, scaled by one transform to the window's size.
    The scale is remembered per user in the settings file. */
class ThisPluginAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    /** A stored scale outside these limits (or not a positive number) opens the window at 1.0 or at the
        nearest limit. At the lower limit the window is the smallest that the corner allows. */
    static constexpr float minimumScale = 0.5f;
    static constexpr float maximumScale = 4.0f;

    explicit ThisPluginAudioProcessorEditor (ThisPluginAudioProcessor& owner);
    ~ThisPluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Tab and Shift+Tab while the window itself has the keyboard (after a click on no control) go to the first
        and the last control. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The current window scale: width / the design width. */
    float getScale() const noexcept { return scale; }

    /** The root content, for tests and tools that look inside the window. */
    my::ComponentWrapper& getContent() noexcept { return content; }

    /** Applies the scale transform and repaints, as the 100 ms timer does. */
    void refresh() { timerCallback(); }

private:
    void timerCallback() override;
    static float sanitiseScale (const juce::var& stored);

    ThisPluginAudioProcessor& processor;
    // Before the content: every text its widgets draw resolves to the embedded face from the start.
    juce::SharedResourcePointer<fonts::EmbeddedFontLookAndFeel> embeddedFonts;
    my::ComponentWrapper content;
    SettingsFile settings;
    int baseWidth = my::ComponentWrapper::designWidth;
    int baseHeight = my::ComponentWrapper::designHeight;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThisPluginAudioProcessorEditor)
};
