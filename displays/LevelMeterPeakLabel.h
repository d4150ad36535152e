#pragma once

#include "dsp/LevelMeterSource.h"
#include "widgets/Labels.h"

namespace my
{

/** A numeric peak readout: the higher of the held peaks of the primary and the secondary source; "-Inf" at
    the floor or when inactive. Polls every 100 ms. */
class LevelMeterPeakLabel : public juce::Component, private juce::Timer
{
public:
    enum ColourSlot
    {
        text = 0,
        textOver = 1,
        textInactive = 2
    };

    LevelMeterPeakLabel();
    ~LevelMeterPeakLabel() override;

    /** Reads the sources and updates the text and its colour; the timer calls this every 100 ms. */
    void refresh();

    void paint (juce::Graphics&) override {}
    void resized() override;
    /** Read-only text for screen readers: the readout's title and its value as shown ("-6.02", "-Inf"). */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    ColourTable colours;
    bool active = true;
    const LevelMeterSource* primarySource = nullptr;
    const LevelMeterSource* secondarySource = nullptr;
    zyl::Label label;
    float floorDb = -72.0f;

private:
    void timerCallback() override { refresh(); }
};

} // namespace my

namespace zyl
{

class LevelMeterPeakLabel : public my::LevelMeterPeakLabel
{
public:
    LevelMeterPeakLabel();
};

} // namespace zyl
