#pragma once

#include "displays/ShaperScope.h"
#include "plugin/Parameters.h"
#include "widgets/ComboBoxCPreNext.h"

class ThisPluginAudioProcessor;

namespace my
{

/** The transfer-curve display with the shaper type selector under it; follows the power switch. */
class SectionScope : public juce::Component, private juce::Timer
{
public:
    SectionScope (ThisPluginAudioProcessor& processor, InputRange& inputRange);
    ~SectionScope() override;

    /** Follows the "active" parameter; the timer calls this every 100 ms. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    ThisPluginAudioProcessor* processor;
    th::Parameters parameters;
    th::ShaperScope shaperScope;
    zyl::ComboBoxCWithPreNextButton typeSelector;

private:
    void timerCallback() override { refresh(); }
};

} // namespace my
