#pragma once

#include "dsp/LevelMeterSource.h"
#include "widgets/ColourTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace my
{

/** One vertical bar meter of one level-meter source: the fast peak as a dark bar, the RMS level as a brighter
    bar over it and the held peak as a 2-pixel line; red once the held peak is above 0 dB. Copies the source's
    published levels every 100 ms. */
class LevelMeterGui : public juce::Component, private juce::Timer
{
public:
    enum ColourSlot
    {
        background = 0,
        rmsAndHeld = 1,
        fastPeak = 2,
        unused = 3,
        zeroLine = 4
    };

    explicit LevelMeterGui (const LevelMeterSource* source);
    ~LevelMeterGui() override;

    /** Copies the source's levels and repaints; the timer calls this every 100 ms. */
    void refresh();

    void paint (juce::Graphics& g) override;
    /** A read-only image for screen readers, titled by the meter section ("Input level, left", …). */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    ColourTable colours;
    const LevelMeterSource* source;
    float minDb = -72.0f;
    float maxDb = 0.0f;
    bool active = true;
    float fastPeakDb = -72.0f;
    float heldPeakDb = -72.0f;
    float rmsLevelDb = -72.0f;

private:
    void timerCallback() override { refresh(); }
};

} // namespace my

namespace zyl
{

/** The kit's bar meter: accent-blue bars on a dark track. */
class LevelMeter : public my::LevelMeterGui
{
public:
    explicit LevelMeter (const LevelMeterSource* source);
};

} // namespace zyl
