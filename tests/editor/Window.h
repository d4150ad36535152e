#pragma once

#include "editor/PluginEditor.h"
#include "editor/SettingsFile.h"
#include "plugin/PluginProcessor.h"

namespace test
{

/** A processor with its window open at a stored scale, as a host opens it. */
struct Window
{
    ThisPluginAudioProcessor processor;
    std::unique_ptr<ThisPluginAudioProcessorEditor> editor;

    explicit Window (double scale = 1.0)
    {
        const juce::File file (SettingsFile ("Zylar", "zyl Vexa").getFilePath());
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("{\"uiScale\":" + juce::String (scale, 1) + "}");
        editor.reset (dynamic_cast<ThisPluginAudioProcessorEditor*> (processor.createEditor()));
        editor->refresh();
    }

    my::ComponentWrapper& content() { return editor->getContent(); }

    /** A component's bounds in the content's (unscaled) coordinates. */
    juce::Rectangle<int> boundsOf (juce::Component& c)
    {
        return content().getLocalArea (&c, c.getLocalBounds());
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }
};

} // namespace test
