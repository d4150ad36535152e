#pragma once

#include "displays/LevelMeterGui.h"
#include "displays/LevelMeterPeakLabel.h"
#include "dsp/MeterFeed.h"

namespace th
{

/** Input and output meters (left and right each) with a peak readout and a caption under each pair. */
class SectionLevelMeter : public juce::Component, private juce::Timer
{
public:
    explicit SectionLevelMeter (MeterFeed feed);
    ~SectionLevelMeter() override;

    /** Follows the "active" parameter; the timer calls this every 100 ms. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    MeterFeed feed;
    ColourTable colours;
    std::array<zyl::LevelMeter, 4> meters;
    std::array<zyl::LevelMeterPeakLabel, 2> peakLabels;
    std::array<zyl::Label, 2> captions;

private:
    void timerCallback() override { refresh(); }
};

} // namespace th
