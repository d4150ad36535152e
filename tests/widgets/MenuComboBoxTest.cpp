/*
 * Renders the menu button, draws popup items and the popup background through its look-and-feel,
 * and checks single pixels. A green backdrop under the button shows through where the square's
 * corners are rounded.
 */
#include "widgets/MenuComboBox.h"
#include "support/Render.h"

#include <gtest/gtest.h>

TEST (MenuComboBox, ThreeBarsOnADarkSquare)
{
    zyl::MenuComboBox menu;
    menu.setSize (20, 20);
    const auto image = test::render (menu, juce::Colour (0xFF00FF00));

    // Bars 12 wide between y = 6 and 14: 4/3 high with 2-pixel gaps.
    EXPECT_EQ (test::argb (image, 10, 6), 0xFFA0A0A0u);
    EXPECT_EQ (test::argb (image, 10, 13), 0xFFA0A0A0u);
    // With bars 4/3 high and 2-pixel gaps starting at y 6, the bars cover 6 to 7.33, 9.33 to 10.67
    // and 12.67 to 14, so rows 8 and 11 fall in gaps.
    EXPECT_EQ (test::argb (image, 10, 8), 0xFF232323u);
    EXPECT_EQ (test::argb (image, 10, 11), 0xFF232323u);
    // Columns 3 and 16 lie outside the 12-pixel bars, so the bars span x 4 to 15.
    EXPECT_EQ (test::argb (image, 3, 6), 0xFF232323u);
    EXPECT_EQ (test::argb (image, 16, 6), 0xFF232323u);
    EXPECT_EQ (test::argb (image, 10, 4), 0xFF232323u);
    EXPECT_GT (image.getPixelAt (0, 0).getGreen(), 0xB0) << "rounded corner";

    // Hovering lays a faint white over the square, checked at a point above the bars.
    menu.hovered = true;
    const auto hovered = test::render (menu, juce::Colour (0xFF00FF00));
    EXPECT_TRUE (test::near (hovered.getPixelAt (10, 4),
                             juce::Colour (0xFF232323).overlaidWith (juce::Colour (0x1AFFFFFF))));
}

TEST (MenuComboBoxLf, RowsSeparatorsAndFrame)
{
    zyl::MenuComboBoxLf lf;

    juce::Image row (juce::Image::ARGB, 100, 18, true);
    {
        juce::Graphics g (row);
        g.fillAll (juce::Colour (0xFF232323));
        // The flags mark an active, highlighted, ticked item. The highlight fills from x 1 to 98
        // and down to y 16 in the 100 by 18 row, leaving column 0 as background.
        lf.drawPopupMenuItem (g, { 0, 0, 100, 18 }, false, true, true, true, false, "Web", {}, nullptr,
                              nullptr);
    }
    EXPECT_EQ (row.getPixelAt (0, 9).getARGB(), 0xFF232323u) << "highlight is inset by 1";
    EXPECT_EQ (row.getPixelAt (1, 9).getARGB(), 0xFF464646u);
    EXPECT_EQ (row.getPixelAt (98, 16).getARGB(), 0xFF464646u);

    juce::Image separator (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (separator);
        lf.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, false, false, false, {}, {}, nullptr,
                              nullptr);
    }
    // The separator is a single row at y 4 in the 10-pixel item, inset 5 pixels from each side.
    EXPECT_TRUE (test::near (separator.getPixelAt (50, 4), juce::Colour (0x80CDCDCD)));
    EXPECT_EQ (separator.getPixelAt (50, 5).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (4, 4).getAlpha(), 0);
    EXPECT_TRUE (test::near (separator.getPixelAt (5, 4), juce::Colour (0x80CDCDCD)));
    EXPECT_EQ (separator.getPixelAt (95, 4).getAlpha(), 0);

    juce::Image background (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (background);
        lf.drawPopupMenuBackground (g, 60, 40);
    }
    // The frame colour is the background with two translucent colours stacked over it, while the
    // inside stays plain background.
    const auto frame = juce::Colour (0xFF232323)
                           .overlaidWith (juce::Colour (0x80CDCDCD))
                           .overlaidWith (juce::Colour (0x99FFFFFF));
    EXPECT_TRUE (test::near (background.getPixelAt (0, 20), frame));
    EXPECT_EQ (background.getPixelAt (30, 20).getARGB(), 0xFF232323u);
}
