#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

namespace vexa
{

/** One line of a plot, in data units. */
struct PlotSeries
{
    juce::String label;
    juce::Colour colour;
    std::vector<juce::Point<double>> points;
};

/** One panel: axes with their ranges, ticks and labels, and its lines. */
struct PlotPanel
{
    juce::String title, xLabel, yLabel;
    juce::Range<double> x, y;
    bool logX = false;
    std::vector<double> xTicks, yTicks;
    std::vector<PlotSeries> series;

    /** Where a data point falls in the panel's data area (points beyond the ranges fall outside it). */
    juce::Point<float> toPixel (juce::Rectangle<float> area, double px, double py) const
    {
        const auto fx = logX ? std::log (px / x.getStart()) / std::log (x.getEnd() / x.getStart())
                             : (px - x.getStart()) / x.getLength();
        const auto fy = (py - y.getStart()) / y.getLength();
        return { area.getX() + (float) fx * area.getWidth(),
                 area.getBottom() - (float) fy * area.getHeight() };
    }
};

/** Panels in a grid in an image: the same geometry for drawing and for finding a point again. */
struct PlotLayout
{
    int width = 960, height = 720, columns = 1, rows = 1;
    static constexpr float titleHeight = 34.0f;

    juce::Rectangle<float> cell (int panel) const
    {
        const float w = (float) width / (float) columns, h = ((float) height - titleHeight) / (float) rows;
        return { (float) (panel % columns) * w, titleHeight + (float) (panel / columns) * h, w, h };
    }

    /** The panel's data area: its cell less room for the panel title, tick labels and axis labels. */
    juce::Rectangle<float> dataArea (int panel) const
    {
        return cell (panel)
            .withTrimmedLeft (72.0f)
            .withTrimmedRight (18.0f)
            .withTrimmedTop (28.0f)
            .withTrimmedBottom (52.0f);
    }
};

/** Draws the panels on white, with a title, axes, grid, tick labels, units and a legend per panel, every text in
    the embedded face. */
juce::Image drawPlot (const juce::String& title, const std::vector<PlotPanel>& panels,
                      const PlotLayout& layout);

/** Writes a PNG; false when it cannot. */
bool writePng (const juce::Image& image, const juce::File& file);

} // namespace vexa
