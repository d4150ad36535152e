/*
 * Checks the hint box and the two label types by rendering them or querying their colours and
 * fonts. The hint box reads its text from a registry under the id the registry holds as current,
 * so the tests change that id between renders.
 */
#include "support/Render.h"
#include "widgets/HintBox.h"
#include "widgets/HintRegistry.h"
#include "widgets/Labels.h"
#include "widgets/TextInk.h"

#include <gtest/gtest.h>

TEST (HintBox, ShowsTheCurrentTextAtFivePixelsIn)
{
    HintRegistry registry;
    registry.setText ("gain", "Set the gain level.");
    zyl::HintBox box;
    box.registry = &registry;
    box.setSize (395, 19);

    auto image = test::render (box);
    // The one-pixel frame is the background with a half-transparent lighter colour laid over it,
    // checked at the left edge and the bottom-right corner.
    const auto frame = juce::Colour (0xFF232323).overlaidWith (juce::Colour (0x80A0A0A0));
    EXPECT_TRUE (test::near (image.getPixelAt (0, 9), frame));
    EXPECT_TRUE (test::near (image.getPixelAt (394, 18), frame));
    EXPECT_EQ (test::argb (image, 200, 9), 0xFF232323u);
    EXPECT_EQ (test::brightest (image, { 1, 1, 393, 17 }).getARGB(), 0xFF232323u) << "no hint, no text";

    registry.currentId = "gain";
    image = test::render (box);
    // Finds the first column within x 1 to 59 that differs from the background. The text must
    // start 5 or 6 pixels in.
    int firstInk = -1;
    for (int x = 1; x < 60 && firstInk < 0; ++x)
        for (int y = 1; y < 18; ++y)
            if (test::argb (image, x, y) != 0xFF232323u)
            {
                firstInk = x;
                break;
            }
    EXPECT_GE (firstInk, 5);
    EXPECT_LE (firstInk, 6);
    EXPECT_TRUE (test::near (test::brightest (image, { 5, 1, 120, 17 }), juce::Colour (0xFFA0A0A0), 8));

    // An id the registry has no text for draws nothing, the same as having no current id.
    registry.currentId = "unknown";
    image = test::render (box);
    EXPECT_EQ (test::brightest (image, { 1, 1, 393, 17 }).getARGB(), 0xFF232323u);
}

TEST (HintBox, LongTextEndsInAnEllipsisOnOneLine)
{
    HintRegistry registry;
    registry.setText ("x", "This help text is far too long to fit into the small box that shows it");
    registry.currentId = "x";
    zyl::HintBox box;
    box.registry = &registry;
    box.setSize (120, 19);
    const auto image = test::render (box);

    // Ink reaches close to the right edge, and nothing wraps onto a line above.
    EXPECT_GT (test::brightest (image, { 100, 1, 19, 17 }).getRed(), 0x60);
    EXPECT_EQ (test::brightest (image, { 1, 1, 118, 2 }).getARGB(), 0xFF232323u);
    EXPECT_TRUE (test::endsInEllipsis (image, { 2, 2, 116, 15 }));
}

TEST (Labels, ActiveAndInactiveColoursAndFontHeight)
{
    zyl::Label label;
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xFFCDCDCDu);
    // setActive switches the text colour in both directions.
    label.setActive (false);
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xFF8C8C8Cu);
    label.setActive (true);
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xFFCDCDCDu);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 13.5f);

    my::LabelStd plain;
    EXPECT_EQ (plain.findColour (juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
    plain.setActive (false);
    EXPECT_EQ (plain.findColour (juce::Label::textColourId).getARGB(), 0xFF808080u);
    EXPECT_FLOAT_EQ (plain.getFont().getHeight(), 11.0f);
    EXPECT_EQ (plain.getMinimumHorizontalScale(), 1.0f);
    EXPECT_EQ (plain.getJustificationType(), juce::Justification (juce::Justification::centredLeft));

    // A height of 0 is raised to 0.1.
    plain.setFontHeight (0.0f);
    EXPECT_FLOAT_EQ (plain.getFont().getHeight(), 0.1f);
    plain.setFontHeight (10.5f);
    EXPECT_FLOAT_EQ (plain.getFont().getHeight(), 10.5f);
    EXPECT_EQ (plain.getFont().getTypefaceName(), juce::Font ("Arial", 11.0f, 0).getTypefaceName());
}
