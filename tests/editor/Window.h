#pragma once

#include "editor/PluginEditor.h"
#include "editor/SettingsFile.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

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

    /** Runs a 440 Hz sine at half scale through the processor for 0.2 s, then brings every display up to date at
        once, in the order their timers would, without letting the message loop run in between. */
    void playAndRefresh()
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        int n = 0;
        for (int b = 0; b < 19; ++b)
        {
            for (int i = 0; i < 512; ++i, ++n)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (
                        ch, i,
                        0.5f
                            * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * n / 48000.0));
            processor.processBlock (block, midi);
        }
        auto& c = content();
        c.scope.shaperScope.refresh();
        c.scope.refresh();
        c.control.refresh();
        for (auto& meter : c.meter.meters)
            meter.refresh();
        for (auto& label : c.meter.peakLabels)
            label.refresh();
        c.meter.refresh();
        editor->refresh();
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }
};

} // namespace test
