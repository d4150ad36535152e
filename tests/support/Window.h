#pragma once

#include "editor/PluginEditor.h"
#include "editor/SettingsFile.h"
#include "plugin/PluginProcessor.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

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
        refreshDisplays();
    }

    /** Brings every display up to date at once, in the order their timers would. */
    void refreshDisplays()
    {
        content().refreshDisplays();
        editor->refresh();
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }
};

/** The scales of the window's reference images (tests/editor/reference). 1.3 stands for a window dragged to any
    size: its edges fall between physical pixels. */
inline const std::array<float, 3> referenceScales { 1.0f, 2.0f, 1.3f };

/** A reference scale as a test's name. */
inline std::string scaleTestName (float scale)
{
    return scale == 1.0f ? "One" : scale == 2.0f ? "Two" : "OnePointThree";
}

/** The values the "changed" reference images show, as parameter IDs and plain values: a change of curve,
    gain, boost, offset and mix. */
inline const std::array<std::pair<const char*, float>, 5> changedValues {
    { { "type", 3.0f }, { "gain", 6.0f }, { "boost", 1.0f }, { "offset", 0.25f }, { "mix", 80.0f } }
};

/** Whether the reference pictures are taken after a signal went through the processor. */
enum class Signal
{
    played, // a 440 Hz sine at half scale: "window-default-…" and "window-changed-…"
    none,   // nothing played yet, as a host that just opened the window shows it: "window-silent-…"
};

/** How the reference images are made: the window at `scale` at the defaults ("window-default-scale<scale>"),
    then after `changedValues` ("window-changed-scale<scale>"). Each picture is handed to `check` with its
    reference's name. */
inline void
snapshotAsTheReferences (float scale,
                         const std::function<void (const juce::Image&, const juce::String&)>& check,
                         Signal signal = Signal::played)
{
    const juce::String suffix = "scale" + juce::String (scale, scale == std::floor (scale) ? 0 : 1);
    const juce::String prefix = signal == Signal::played ? "window-" : "window-silent-";
    Window w (scale);
    w.processor.prepareToPlay (48000.0, 512);
    const auto update = [&] { signal == Signal::played ? w.playAndRefresh() : w.refreshDisplays(); };

    update();
    check (w.snapshot(), prefix + "default-" + suffix);

    const auto set = [&] (const char* id, float plain)
    {
        auto* parameter = w.processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    for (const auto& [id, value] : changedValues)
        set (id, value);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    update();
    check (w.snapshot(), prefix + "changed-" + suffix);
}

} // namespace test
