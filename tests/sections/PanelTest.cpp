/*
 * Renders a panel in each corner style and checks which corners are drawn square, with the border
 * colour in the corner pixel, and which are rounded, where the backdrop shows through. The same
 * render also checks the fill and the border ring.
 */
#include "sections/Panel.h"
#include "support/Render.h"

#include <gtest/gtest.h>

TEST (Panel, CornerStylesSquareTheNamedCorners)
{
    // Corners: top-left, top-right, bottom-right, bottom-left; true where the style draws it square.
    struct Case
    {
        int style;
        bool tl, tr, br, bl;
    };
    // Styles 0, 6 and 11 round every corner and style 1 squares all four; the other styles square
    // two or three.
    const Case cases[] = {
        { 1, true, true, true, true },     { 2, false, false, true, true },
        { 3, true, false, false, true },   { 4, true, true, false, false },
        { 5, false, true, true, false },   { 7, true, false, true, true },
        { 8, true, true, false, true },    { 9, true, true, true, false },
        { 10, false, true, true, true },   { 0, false, false, false, false },
        { 6, false, false, false, false }, { 11, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        my::Panel panel;
        panel.setSize (40, 30);
        panel.cornerStyle = c.style;
        panel.cornerSize = 6.0f;
        panel.borderThickness = 2.0f;
        panel.colours.set (my::Panel::background, juce::Colour (0xFF00FF00));
        panel.colours.set (my::Panel::border, juce::Colour (0xFFFF0000));
        const auto image = test::render (panel, juce::Colour (0xFF0000FF));

        const std::pair<juce::Point<int>, bool> corners[] = {
            { { 0, 0 }, c.tl }, { { 39, 0 }, c.tr }, { { 39, 29 }, c.br }, { { 0, 29 }, c.bl }
        };
        // With a 6-pixel corner size, the outermost pixel of a rounded corner lies outside the
        // shape, so it keeps the backdrop colour.
        for (const auto& [p, square] : corners)
        {
            const auto colour = test::argb (image, p.x, p.y);
            if (square)
                EXPECT_EQ (colour, 0xFFFF0000u) << "style " << c.style << " at " << p.x << "," << p.y;
            else
                EXPECT_EQ (colour, 0xFF0000FFu) << "style " << c.style << " at " << p.x << "," << p.y;
        }
        EXPECT_EQ (test::argb (image, 20, 15), 0xFF00FF00u) << "inside";
        // Row 0 at the midpoint of the top edge lies within the 2-pixel border.
        EXPECT_EQ (test::argb (image, 20, 0), 0xFFFF0000u) << "border ring";
    }
}
