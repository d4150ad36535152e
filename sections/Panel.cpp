/*
 * Paints a panel as a border-coloured rounded rectangle with a background-coloured one inset by
 * the border thickness. It then squares off chosen corners. squareCorners turns cornerStyle into a
 * set of corner bits. For each set bit, that corner's quarter is painted over with the full
 * quarter in the border colour, then the inset quarter in the background colour, which hides the
 * rounding there.
 */
#include "sections/Panel.h"
#include "widgets/Palette.h"

namespace my
{

namespace
{
enum Corner
{
    topRight = 1,
    bottomRight = 2,
    bottomLeft = 4,
    topLeft = 8
};

// Any style not listed, including 0 and 6, gives no bits, so every corner stays rounded.
int squareCorners (int cornerStyle)
{
    switch (cornerStyle)
    {
        case 1: return topRight | bottomRight | bottomLeft | topLeft;
        case 2: return bottomRight | bottomLeft;
        case 3: return bottomLeft | topLeft;
        case 4: return topRight | topLeft;
        case 5: return topRight | bottomRight;
        case 7: return bottomRight | bottomLeft | topLeft;
        case 8: return topRight | bottomLeft | topLeft;
        case 9: return topRight | bottomRight | topLeft;
        case 10: return topRight | bottomRight | bottomLeft;
        default: return 0;
    }
}
} // namespace

Panel::Panel()
    : colours ({ { background, palette::black }, { border, palette::black } })
{
}

void Panel::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float t = borderThickness;
    const float r = cornerSize;

    g.setColour (colours[border]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, r);
    g.setColour (colours[background]);
    g.fillRoundedRectangle (t, t, w - 2.0f * t, h - 2.0f * t, r);

    const int corners = squareCorners (cornerStyle);
    // Right quarters start at w/2 and left ones at t, each innerW wide, so each inset quarter
    // stops at the border's inner edge and the border strip stays visible.
    const float innerW = (w - 2.0f * t) / 2.0f;
    // The extra pixel, with the bottom quarters starting one pixel above the middle, makes top and
    // bottom fills overlap at the centre line. For example, h 40 and t 1 give innerH 20, so the
    // top fill covers y 1 to 21 and the bottom fill covers 19 to 39.
    const float innerH = (h - 2.0f * t) / 2.0f + 1.0f;

    struct Quadrants
    {
        Corner corner;
        juce::Rectangle<float> outer, inner;
    };
    const Quadrants quadrants[] = {
        { topRight, { w / 2, 0, w / 2, h / 2 }, { w / 2, t, innerW, innerH } },
        { bottomRight, { w / 2, h / 2, w / 2, h / 2 }, { w / 2, h / 2 - 1, innerW, innerH } },
        { bottomLeft, { 0, h / 2, w / 2, h / 2 }, { t, h / 2 - 1, innerW, innerH } },
        { topLeft, { 0, 0, w / 2, h / 2 }, { t, t, innerW, innerH } },
    };

    // All border quarters go down before any inset quarter, because a bottom inset quarter reaches
    // one pixel into the top outer quarter and would be painted over if the outer quarter came
    // later.
    g.setColour (colours[border]);
    for (const auto& q : quadrants)
        if ((corners & q.corner) != 0)
            g.fillRect (q.outer);

    g.setColour (colours[background]);
    for (const auto& q : quadrants)
        if ((corners & q.corner) != 0)
            g.fillRect (q.inner);
}

} // namespace my
