/*
 * Tests the header buttons (undo/redo pair, power, back) and my::ButtonBase as drawn and as used.
 * Each test builds the widget, renders it to an image and checks chosen pixels for face, icon and
 * text colours by toggle and hover state. Buttons bound to a processor's parameter tree are
 * clicked, the tree is flushed or the message loop pumped, and the parameter value, undo and the
 * hint string are checked. Pixel positions assume the sizes set at the start of each test.
 */
#include "plugin/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/Render.h"
#include "widgets/HeaderButtons.h"
#include "widgets/IconPaths.h"
#include "widgets/TextInk.h"

#include <gtest/gtest.h>

TEST (HeaderButtons, UndoRedoGroupSplitsIntoTwoSquares)
{
    zyl::ButtonUndoRedo group;
    group.setSize (41, 20);
    // 41 px wide gives two 20 px squares with a 1 px gap, so redo starts at x 21.
    EXPECT_EQ (group.undoButton.getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (group.redoButton.getBounds(), juce::Rectangle<int> (21, 0, 20, 20));
    EXPECT_EQ (group.undoButton.getComponentID(), "undo");
    EXPECT_EQ (group.redoButton.getComponentID(), "redo");
}

TEST (HeaderButtons, IconsAreFittedIntoTheCentralTwelvePixels)
{
    zyl::ButtonHeaderPower power;
    zyl::ButtonBack back;
    power.setSize (20, 20);
    back.setSize (20, 20);
    // Icon bounds are read only after a render, and the second render below must leave them
    // unchanged.
    test::render (power);
    test::render (back);

    // A 4 px margin on each side of a 20 px button leaves the central 12 px.
    EXPECT_EQ (power.icon.getBounds(), juce::Rectangle<float> (4, 4, 12, 12));
    // The arrow's 16 x 16 box scales by 3/4 to 12 x 12; the power icon's 18 x 18 by 2/3.
    EXPECT_NEAR (back.icon.getBounds().getWidth(), 12.0f, 1e-4f);
    EXPECT_NEAR (back.icon.getBounds().getX(), 4.0f, 1e-4f);
    EXPECT_NEAR (IconPaths().power.getBounds().getWidth() * 2.0f / 3.0f, 12.0f, 1e-4f);

    // Fitting again changes nothing.
    const auto before = power.icon.getBounds();
    test::render (power);
    EXPECT_EQ (power.icon.getBounds(), before);
}

TEST (HeaderButtons, PowerButtonFollowsActiveAndUndo)
{
    ThisPluginAudioProcessor p;
    zyl::ButtonHeaderPower power;
    power.setSize (20, 20);
    // With an id the processor does not have, the button would stay unbound, as the last test
    // shows.
    power.attachToParameter (p.apvts, "active");
    power.setComponentID ("active");

    auto image = test::render (power);
    EXPECT_EQ (test::argb (image, 1, 10), 0xFF5FB4FFu) << "face when on";
    // The bar is 4/3 pixels wide, so its pixels are blends: dark on the blue face.
    EXPECT_LT (image.getPixelAt (10, 6).getBlue(), 0xA0) << "icon bar when on";

    // Flushing the tree writes the click's value at once, so it can be read here and undone below.
    power.triggerClick();
    test::flushParameterTree (p.apvts);
    EXPECT_EQ (p.apvts.getRawParameterValue ("active")->load(), 0.0f);
    // Over black, a red channel well above the 0x23 face can only come from the icon's lighter
    // ink.
    image = test::render (power, juce::Colour (0xFF000000));
    EXPECT_EQ (test::argb (image, 1, 10), 0xFF232323u) << "face when off";
    EXPECT_GT (image.getPixelAt (10, 6).getRed(), 0x23 + 0x10) << "lighter half-alpha icon when off";

    p.undoManager.undo();
    // Pumping the message loop lets the attachment carry the undone value back to the button's
    // toggle state.
    test::pump();
    EXPECT_TRUE (power.getToggleState());
    EXPECT_EQ (p.apvts.getRawParameterValue ("active")->load(), 1.0f);
}

TEST (HeaderButtons, UndoRedoLookTheSameAfterClicksAndLightenOnHover)
{
    ThisPluginAudioProcessor p;
    zyl::ButtonUndoRedo group;
    group.setSize (41, 20);
    group.setUndoManager (&p.undoManager);
    juce::String hint;
    group.setHintTarget (&hint);

    // The squares must draw the same whatever the undo history is, so after three clicks every
    // pixel has to match.
    const auto before = test::render (group);
    group.undoButton.triggerClick();
    group.redoButton.triggerClick();
    group.undoButton.triggerClick();
    test::pump();
    const auto after = test::render (group);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 41; ++x)
            ASSERT_EQ (test::argb (before, x, y), test::argb (after, x, y)) << x << "," << y;

    auto& undo = group.undoButton;
    // Hover is driven by calling mouseEnter directly, and it writes the button's component ID into
    // the hint.
    undo.mouseEnter (test::mouseEvent (undo, { 3, 3 }, { 3, 3 }));
    EXPECT_EQ (hint, "undo");
    const auto hovered = test::render (group);
    // Only the hovered square lightens, by a 0x1A white overlay; the redo square at x 22 keeps the
    // plain face.
    EXPECT_TRUE (test::near (hovered.getPixelAt (1, 10),
                             juce::Colour (0xFF232323).overlaidWith (juce::Colour (0x1AFFFFFF))));
    EXPECT_EQ (test::argb (hovered, 22, 10), 0xFF232323u);
    undo.mouseExit (test::mouseEvent (undo, { 30, 3 }, { 30, 3 }));
    EXPECT_EQ (hint, "");
}

TEST (ButtonBase, DrawsFaceAndTextByToggleStateAndCutsLongText)
{
    my::ButtonBase button;
    button.setComponentID ("textbutton");
    button.setSize (40, 16);
    button.setButtonText ("A label much wider than forty pixels");

    // The green background shows through the rounded corner, which is checked at (0, 0) below.
    auto image = test::render (button, juce::Colour (0xFF00FF00));
    EXPECT_EQ (test::argb (image, 2, 2), 0xFF000000u) << "face off";
    EXPECT_TRUE (test::containsColour (image, image.getBounds(), 0xFFFFFFFF)) << "text off";
    // The label is cut with an ellipsis inside the box inset by 2 px, not drawn past the face.
    EXPECT_TRUE (test::endsInEllipsis (image, { 2, 1, 36, 14 })) << "long text";

    button.setToggleState (true, juce::dontSendNotification);
    image = test::render (button, juce::Colour (0xFF00FF00));
    EXPECT_EQ (test::argb (image, 2, 2), 0xFF969696u) << "face on";

    // The flag is set directly rather than by mouse events; this overlay, 0x0D, is fainter than
    // the header buttons' 0x1A.
    button.hovered = true;
    image = test::render (button, juce::Colour (0xFF00FF00));
    EXPECT_TRUE (test::near (image.getPixelAt (2, 2),
                             juce::Colour (0xFF969696).overlaidWith (juce::Colour (0x0DFFFFFF))));
    EXPECT_GT (image.getPixelAt (0, 0).getGreen(), 0xB0) << "rounded corner";
}

TEST (ButtonBase, TextSitsOnePixelBelowTheCentreAtAnyScale)
{
    my::ButtonBase button;
    button.setSize (40, 20);
    button.setButtonText ("Hold");
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // The image is the scaled size and the transform scales the painting, so the tolerances
        // below scale with it too.
        juce::Image image (juce::Image::ARGB, (int) (40 * scale), (int) (20 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        button.paintEntireComponent (g, true);

        // Arial 11 centred in (0, 1, 40, 20): the face's box moved down by the 1 px text offset.
        const auto expected =
            test::referenceInk (image.getBounds(), scale, "Hold", 11.0f,
                                { 8.0f, test::centredBaseline (1.0f, 20.0f, 11.0f) }, image.getBounds());
        const auto actual = test::inkRows (image, image.getBounds());
        // The ink's vertical centre must be within a quarter pixel of the reference and its extent
        // within three quarters, both times the scale.
        EXPECT_NEAR (actual.centre, expected.centre, 0.25 * scale);
        EXPECT_NEAR (actual.extent, expected.extent, 0.75 * scale);
    }
}

TEST (ButtonBase, UnknownParameterLeavesItUnboundButClickable)
{
    ThisPluginAudioProcessor p;
    my::ButtonBase button;
    // This processor has no "bypass" parameter, so the attachment stays null and a click toggles
    // the button on its own.
    button.attachToParameter (p.apvts, "bypass");
    EXPECT_EQ (button.attachment, nullptr);
    button.triggerClick();
    test::pump();
    EXPECT_TRUE (button.getToggleState());
}
