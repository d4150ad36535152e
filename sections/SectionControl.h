#pragma once

#include "plugin/Parameters.h"
#include "sections/Panel.h"
#include "widgets/ComboBoxC.h"
#include "widgets/DialE.h"
#include "widgets/Labels.h"

#include <array>

class ThisPluginAudioProcessor;

namespace my
{

/** The row of controls: boost selector with its caption, five dials and a separator; follows the power
    switch. */
class SectionControl : public juce::Component, private juce::Timer
{
public:
    enum Dial
    {
        gain = 0,
        offset,
        mix,
        output,
        autoGain
    };

    explicit SectionControl (ThisPluginAudioProcessor& processor);
    ~SectionControl() override;

    /** Follows the "active" parameter; the timer calls this every 100 ms. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    ThisPluginAudioProcessor* processor;
    th::Parameters parameters;
    ColourTable colours;
    std::array<zyl::DialE, 5> dials;
    zyl::ComboBoxC boostSelector;
    zyl::Label boostLabel;
    zyl::PanelBorder separator;

private:
    void timerCallback() override { refresh(); }
};

} // namespace my
