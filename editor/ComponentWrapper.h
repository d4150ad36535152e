#pragma once

#include "editor/HintRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ThisPluginAudioProcessor;

namespace my
{

/** The root content of the window, always laid out at the 399 x 350 design size; the editor scales it as a
    whole. Owns the help-text registry and the sections. */
class ComponentWrapper : public juce::Component
{
public:
    static constexpr int designWidth = 399;
    static constexpr int designHeight = 350;

    explicit ComponentWrapper (ThisPluginAudioProcessor& processor);
    ~ComponentWrapper() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    ThisPluginAudioProcessor* processor;
    HintRegistry hints;

private:
    void registerHelpTexts();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentWrapper)
};

} // namespace my
