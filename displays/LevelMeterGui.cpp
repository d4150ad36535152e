/*
 * Draws one vertical bar meter from three dB levels that a 100 ms timer copies from a
 * LevelMeterSource. refresh reads the source and repaints, and paint maps each level onto the
 * height between minDb and maxDb. The zyl::LevelMeter subclass keeps the drawing and only
 * overwrites the colour slots after the base constructor has filled them.
 */
#include "displays/LevelMeterGui.h"

#include "widgets/Palette.h"
#include "widgets/ReadOnlyAccessibility.h"

namespace my
{

LevelMeterGui::LevelMeterGui (const LevelMeterSource* meterSource)
    : colours ({ { background, palette::grey55 },
                 { rmsAndHeld, juce::Colour (0xFFFFA500) },
                 { fastPeak, juce::Colour (0xFF800080) },
                 { unused, juce::Colour (0xFFFF0000) },
                 { zeroLine, palette::grey80 } })
    , source (meterSource)
{
    startTimer (100);
}

LevelMeterGui::~LevelMeterGui()
{
    stopTimer();
}

void LevelMeterGui::refresh()
{
    // With a null source the levels keep their last values, which start at -72 dB, and the meter
    // still repaints.
    if (source != nullptr)
    {
        fastPeakDb = source->fastPeak();
        heldPeakDb = source->heldPeak();
        rmsLevelDb = source->rmsLevel();
    }
    repaint();
}

void LevelMeterGui::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float lo = minDb;
    const float hi = maxDb;
    // Only the held peak decides this, so both bars and the line stay red while it is above 0 dB,
    // even after the fast peak has fallen.
    const bool over = heldPeakDb > 0.0f;
    const juce::Colour red (0xFFFF0000);

    g.fillAll (colours[background]);

    const auto bar = [&] (float db, juce::Colour colour)
    {
        // The level is clamped to the range and turned into a 0 to 1 fraction. With lo -60, hi 6
        // and db -27, p is 33 / 66 = 0.5, so the bar fills the lower half.
        const float p = (juce::jlimit (lo, hi, db) - lo) / (hi - lo);
        juce::Path rect;
        rect.addRectangle (0.0f, (1.0f - p) * h, w, p * h);
        g.setColour (colour);
        g.fillPath (rect);
    };

    if (active)
    {
        // The fast peak is filled first, so the RMS bar paints over it wherever the two overlap.
        bar (fastPeakDb, over ? juce::Colour (0x80FF0000) : colours[fastPeak]);
        bar (rmsLevelDb, over ? red : colours[rmsAndHeld]);

        // Unlike the bars, p is not clamped here, so a held peak above maxDb puts the line above
        // the top edge.
        const float p = (heldPeakDb - lo) / (hi - lo);
        g.setColour (over ? red : colours[rmsAndHeld]);
        g.fillRect (juce::Rectangle<float> (0.0f, (1.0f - p) * h, w, 2.0f));
    }

    // The 0 dB line lies hi dB below the top. With lo -60 and hi 6 it sits at 6 / 66 of the
    // height, about 0.09 h. With maxDb at 0 it would sit on the top edge, so it is skipped.
    if (hi > 0.0f)
    {
        g.setColour (colours[zeroLine]);
        g.fillRect (juce::Rectangle<float> (0.0f, hi / (hi - lo) * h, w, 1.0f));
    }
}

std::unique_ptr<juce::AccessibilityHandler> LevelMeterGui::createAccessibilityHandler()
{
    return readOnlyAccessibility (*this, juce::AccessibilityRole::image);
}

} // namespace my

namespace zyl
{

LevelMeter::LevelMeter (const LevelMeterSource* meterSource)
    : my::LevelMeterGui (meterSource)
{
    // These run after the base constructor and replace its entries slot by slot.
    colours.set (background, palette::grey37);
    colours.set (rmsAndHeld, palette::accent);
    colours.set (fastPeak, palette::halfBrightness (palette::accent));
    colours.set (unused, juce::Colour (0xFFFF0000));
    colours.set (zeroLine, palette::grey50);
}

} // namespace zyl
