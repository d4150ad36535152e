#pragma once

#include "widgets/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>
#include <vector>

namespace test
{

/** Where a line of text put its ink, row by row: the coverage-weighted mean row, and the height the ink spans
    (each row counts with its largest coverage, so antialiased edges count in part). Two renderings of the same
    text at the same baseline agree on both to a fraction of a pixel; the same text 1 px lower, or in a face with
    other metrics, does not. */
struct InkRows
{
    double centre = 0.0;
    double extent = 0.0;
};

/** Coverage of each pixel of an area by ink, from 0 (the area's most frequent colour, the ground) to 1 (the
    colour farthest from it). */
class Coverage
{
public:
    Coverage (const juce::Image& image, juce::Rectangle<int> areaToMeasure)
        : area (areaToMeasure.getIntersection (image.getBounds()))
        , values ((size_t) (area.getWidth() * area.getHeight()))
    {
        std::map<juce::uint32, int> counts;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];
        juce::uint32 groundArgb = 0;
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most)
                std::tie (groundArgb, most) = std::tie (colour, count);

        const juce::Colour ground (groundArgb);
        float full = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const float distance = std::abs (c.getFloatRed() - ground.getFloatRed())
                                       + std::abs (c.getFloatGreen() - ground.getFloatGreen())
                                       + std::abs (c.getFloatBlue() - ground.getFloatBlue());
                at (x, y) = distance;
                full = std::max (full, distance);
            }
        if (full > 0.0f)
            for (auto& v : values)
                v /= full;
    }

    const juce::Rectangle<int> area;

    float operator() (int x, int y) const { return values[index (x, y)]; }

    /** Whether the column holds ink: a pixel covered by at least 30 %. */
    bool inked (int x, int fromRow, int toRow) const
    {
        for (int y = fromRow; y < toRow; ++y)
            if ((*this) (x, y) >= 0.3f)
                return true;
        return false;
    }

private:
    std::vector<float> values;

    size_t index (int x, int y) const
    {
        return (size_t) ((y - area.getY()) * area.getWidth() + (x - area.getX()));
    }
    float& at (int x, int y) { return values[index (x, y)]; }
};

/** Whether a line of text in the area ends in an ellipsis: its last three marks, from the right, are dots,
    each at most 3 px wide and standing in the same band of at most 3 rows at the bottom of the line, while
    the line's other ink stands higher. Text cut without one ends in (part of) a letter. */
inline bool endsInEllipsis (const juce::Image& image, juce::Rectangle<int> area)
{
    const Coverage coverage (image, area);
    const auto& a = coverage.area;
    int x = a.getRight() - 1;
    int bandTop = a.getBottom(), bandBottom = -1;
    for (int mark = 0; mark < 3; ++mark)
    {
        while (x >= a.getX() && ! coverage.inked (x, a.getY(), a.getBottom()))
            --x;
        const int right = x;
        while (x >= a.getX() && coverage.inked (x, a.getY(), a.getBottom()))
            --x;
        if (right < a.getX() || right - x > 3)
            return false;
        for (int col = x + 1; col <= right; ++col)
            for (int y = a.getY(); y < a.getBottom(); ++y)
                if (coverage (col, y) >= 0.3f)
                {
                    bandTop = std::min (bandTop, y);
                    bandBottom = std::max (bandBottom, y);
                }
    }
    if (bandBottom - bandTop + 1 > 3)
        return false;
    // Letters before the dots reach above the band.
    for (int col = a.getX(); col <= x; ++col)
        if (coverage.inked (col, a.getY(), bandTop))
            return true;
    return false;
}

/** Measures the ink in `area`, taking the area's most frequent colour as the ground and the colour farthest
    from it as full coverage. */
inline InkRows inkRows (const juce::Image& image, juce::Rectangle<int> area)
{
    const Coverage coverage (image, area);
    const auto& a = coverage.area;
    InkRows ink;
    double weight = 0.0, weightedRows = 0.0;
    for (int y = a.getY(); y < a.getBottom(); ++y)
    {
        float rowMax = 0.0f;
        for (int x = a.getX(); x < a.getRight(); ++x)
        {
            rowMax = std::max (rowMax, coverage (x, y));
            weight += coverage (x, y);
            weightedRows += coverage (x, y) * y;
        }
        ink.extent += rowMax;
    }
    if (weight > 0.0)
        ink.centre = weightedRows / weight;
    return ink;
}

/** Arial's vertical metrics, which any metric-compatible face shares: ascent 1854 and descent 434 font units. */
constexpr float arialAscent = 1854.0f / 2288.0f;

/** The baseline of a single line of text of font height `height` centred vertically in the box from `top`
    to `top + boxHeight`: the line's ascent-plus-descent box sits in the middle of it. */
inline float centredBaseline (float top, float boxHeight, float height)
{
    return top + (boxHeight - height) / 2.0f + arialAscent * height;
}

/** The ink the text makes at this baseline in the embedded face, in an image of `size` drawn at `scale`: the
    reference a window's text must match. */
inline InkRows referenceInk (juce::Rectangle<int> imageArea, float scale, const juce::String& text,
                             float height, juce::Point<float> baselineStart,
                             juce::Rectangle<int> measuredArea)
{
    juce::Image image (juce::Image::ARGB, imageArea.getRight(), imageArea.getBottom(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.addTransform (juce::AffineTransform::scale (scale));
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (fonts::arialTypeface()).withHeight (height), text, baselineStart.x,
                          baselineStart.y);
    g.setColour (juce::Colours::white);
    glyphs.draw (g);
    return inkRows (image, measuredArea);
}

} // namespace test
