/*
 * Renders measurement plots into images and saves them as PNG. drawPlot paints a white image with
 * a title band, then hands each panel to drawPanel with the cell and data area that PlotLayout
 * gives for its index. drawPanel maps grid ticks and data points alike through PlotPanel::toPixel,
 * so lines and grid share one linear or logarithmic scale. It draws the title, grid, frame, axis
 * labels, lines and legend in that order, later ones on top, all in the typeface from
 * fonts::arialTypeface.
 */
#include "measure/Plot.h"

#include "widgets/Fonts.h"

namespace vexa
{

namespace
{
juce::Font font (float height)
{
    return juce::Font (fonts::arialTypeface()).withHeight (height);
}

// From 1000 up, values are shown in thousands with a k, with one decimal only below 10000 and off
// whole thousands: 2000 gives 2k, 2500 gives 2.5k, 20000 gives 20k.
juce::String tickText (double value)
{
    const auto magnitude = std::abs (value);
    if (magnitude >= 1000.0)
        return juce::String (value / 1000.0,
                             magnitude >= 10000.0 || std::fmod (magnitude, 1000.0) == 0.0 ? 0 : 1)
               + "k";
    if (value == std::floor (value))
        return juce::String ((int) value);
    return juce::String (value); // the shortest text that reads back as the value: 0.5, 2.5
}

void drawPanel (juce::Graphics& g, const PlotPanel& panel, juce::Rectangle<float> cell,
                juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black);
    g.setFont (font (15.0f));
    g.drawText (panel.title, cell.withHeight (26.0f).withTrimmedLeft (area.getX() - cell.getX()),
                juce::Justification::centredLeft);

    // Grid and tick labels.
    g.setFont (font (12.0f));
    for (const double tick : panel.xTicks)
    {
        // toPixel needs both coordinates, but only x is used here, so the grid follows the same
        // log or linear spacing as the data.
        const float x = panel.toPixel (area, tick, panel.y.getStart()).x;
        g.setColour (juce::Colour (0xFFE4E4E4));
        g.drawVerticalLine ((int) std::round (x), area.getY(), area.getBottom());
        g.setColour (juce::Colours::black);
        g.drawText (tickText (tick),
                    juce::Rectangle<float> (x - 30.0f, area.getBottom() + 4.0f, 60.0f, 16.0f),
                    juce::Justification::centredTop);
    }
    for (const double tick : panel.yTicks)
    {
        const float y = panel.toPixel (area, panel.x.getStart(), tick).y;
        g.setColour (juce::Colour (0xFFE4E4E4));
        g.drawHorizontalLine ((int) std::round (y), area.getX(), area.getRight());
        g.setColour (juce::Colours::black);
        g.drawText (tickText (tick), juce::Rectangle<float> (area.getX() - 50.0f, y - 8.0f, 44.0f, 16.0f),
                    juce::Justification::centredRight);
    }
    g.setColour (juce::Colours::black);
    g.drawRect (area, 1.0f);

    // Axis labels.
    g.setFont (font (13.0f));
    g.drawText (panel.xLabel,
                juce::Rectangle<float> (area.getX(), area.getBottom() + 22.0f, area.getWidth(), 18.0f),
                juce::Justification::centred);
    {
        juce::Graphics::ScopedSaveState state (g);
        // The y label turns a quarter turn anticlockwise about a point 14 px in from the cell's
        // left edge, at the data area's mid-height. Its box, as long as the data area is high, is
        // centred on that point before the turn, and the saved state undoes the transform
        // afterwards.
        const auto centre = juce::Point<float> (cell.getX() + 14.0f, area.getCentreY());
        g.addTransform (
            juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
        g.drawText (panel.yLabel,
                    juce::Rectangle<float> (centre.x - area.getHeight() / 2.0f, centre.y - 9.0f,
                                            area.getHeight(), 18.0f),
                    juce::Justification::centred);
    }

    // The lines, inside the data area.
    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping to the data area, rounded to whole pixels, cuts lines that run past the x range
        // at the frame.
        g.reduceClipRegion (area.toNearestInt());
        for (const auto& series : panel.series)
        {
            juce::Path path;
            bool started = false;
            for (const auto& point : series.points)
            {
                const auto p = panel.toPixel (area, point.x, point.y);
                // Points that map to infinity or NaN are skipped, e.g. x at or below zero on a log
                // axis or a level of -inf dB. started is left as is, so the line joins the points
                // either side of the gap.
                if (! std::isfinite (p.x) || ! std::isfinite (p.y))
                    continue;
                // Only y is held to 2 px outside the frame, so huge values give no huge
                // coordinates; the clip still hides anything outside.
                const auto clamped =
                    juce::Point<float> (p.x, juce::jlimit (area.getY() - 2.0f, area.getBottom() + 2.0f, p.y));
                if (started)
                    path.lineTo (clamped);
                else
                    path.startNewSubPath (clamped);
                started = true;
            }
            g.setColour (series.colour);
            g.strokePath (path, juce::PathStrokeType (1.6f));
        }
    }

    // Legend, bottom right of the data area, where none of these plots has much to show.
    g.setFont (font (12.5f));
    float longest = 0.0f;
    for (const auto& series : panel.series)
        longest = std::max (longest, g.getCurrentFont().getStringWidthFloat (series.label));
    // 17 px per series plus 6, e.g. 57 px for three lines. The box is as wide as the longest label
    // plus 38 px and ends 6 px inside the frame's right and bottom edges.
    const float legendHeight = 6.0f + 17.0f * (float) panel.series.size();
    auto legend =
        juce::Rectangle<float> (area.getRight() - longest - 44.0f, area.getBottom() - legendHeight - 6.0f,
                                longest + 38.0f, legendHeight);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.fillRect (legend);
    g.setColour (juce::Colour (0xFFB0B0B0));
    g.drawRect (legend, 1.0f);
    for (size_t i = 0; i < panel.series.size(); ++i)
    {
        // Row centres start 11.5 px below the legend's top; each row has a 20 px colour sample,
        // then its label from 32 px in.
        const float y = legend.getY() + 11.5f + 17.0f * (float) i;
        g.setColour (panel.series[i].colour);
        g.drawLine (legend.getX() + 6.0f, y, legend.getX() + 26.0f, y, 2.5f);
        g.setColour (juce::Colours::black);
        g.drawText (panel.series[i].label,
                    juce::Rectangle<float> (legend.getX() + 32.0f, y - 8.0f, longest + 4.0f, 16.0f),
                    juce::Justification::centredLeft);
    }
}
} // namespace

juce::Image drawPlot (const juce::String& title, const std::vector<PlotPanel>& panels,
                      const PlotLayout& layout)
{
    juce::Image image (juce::Image::RGB, layout.width, layout.height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (font (18.0f));
    g.drawText (title, juce::Rectangle<float> (0.0f, 0.0f, (float) layout.width, PlotLayout::titleHeight),
                juce::Justification::centred);
    for (size_t i = 0; i < panels.size(); ++i)
        drawPanel (g, panels[i], layout.cell ((int) i), layout.dataArea ((int) i));
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A juce::FileOutputStream on an existing file writes at its end, so the old file is removed
    // to start from empty. The result is false when the stream does not open or the encoding
    // fails.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace vexa
