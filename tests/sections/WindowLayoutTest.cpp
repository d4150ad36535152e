/*
 * Checks the full editor window against the design: each element's bounds in window coordinates;
 * sampled pixel colours of the section backgrounds, separator and hint box frame; a scaled window,
 * where the drawing grows but child bounds stay put; the power parameter greying the sections; and
 * the help text shown on hover. Each test builds its own test::Window and reaches components
 * through its content.
 */
#include "support/MessagePump.h"
#include "support/Render.h"
#include "support/Window.h"

#include <gtest/gtest.h>

namespace
{
using test::Window;
using R = juce::Rectangle<int>;
} // namespace

TEST (WindowLayout, EveryElementStandsWhereTheDesignPutsIt)
{
    Window w;
    auto& c = w.content();
    struct Case
    {
        const char* what;
        juce::Component& component;
        R expected;
    };
    // Sections stack down the window: header 0 to 32, scope and meter side by side from 32 to 212
    // (339 plus 60 is 399 wide), control 212 to 302, and footer from 302. Child elements use the
    // same window coordinates, not positions relative to their section.
    const Case cases[] = {
        { "header", c.header, { 0, 0, 399, 32 } },
        { "scope section", c.scope, { 0, 32, 339, 180 } },
        { "shaper scope", c.scope.shaperScope, { 0, 32, 339, 150 } },
        { "type selector", c.scope.typeSelector, { 99, 184, 140, 20 } },
        { "meter section", c.meter, { 339, 32, 60, 180 } },
        { "control section", c.control, { 0, 212, 399, 90 } },
        { "boost label", c.control.boostLabel, { 12, 231, 60, 20 } },
        { "boost selector", c.control.boostSelector, { 12, 251, 60, 20 } },
        { "gain dial", c.control.dials[0], { 84, 224, 50, 68 } },
        { "offset dial", c.control.dials[1], { 144, 235, 50, 57 } },
        { "separator", c.control.separator, { 204, 224, 1, 52 } },
        { "mix dial", c.control.dials[2], { 217, 235, 50, 57 } },
        { "output dial", c.control.dials[3], { 277, 230, 50, 62 } },
        { "autoGain dial", c.control.dials[4], { 337, 235, 50, 57 } },
        { "footer", c.footer, { 0, 302, 399, 50 } },
        { "oversampling label", c.footer.oversamplingLabel, { 2, 307, 88, 19 } },
        { "oversampling selector", c.footer.oversamplingSelector, { 90, 306, 50, 19 } },
        { "hint box", c.footer.hintBox, { 2, 329, 395, 19 } },
        { "power button", c.header.bar.powerButton, { 5, 6, 20, 20 } },
        { "caption", c.header.bar.captionLabel, { 26, 1, 150, 32 } },
        { "undo and redo", c.header.bar.undoRedo, { 274, 6, 41, 20 } },
        { "menu", c.header.bar.menu, { 325, 6, 20, 20 } },
        { "logo", c.header.bar.logo, { 355, 11, 37, 9 } },
    };
    for (const auto& k : cases)
        EXPECT_EQ (w.boundsOf (k.component), k.expected) << k.what;
}

TEST (WindowLayout, SectionBackgroundsSeparatorAndHintBoxFrame)
{
    Window w;
    const auto image = w.snapshot();
    ASSERT_EQ (image.getWidth(), 399);
    ASSERT_EQ (image.getHeight(), 350);

    struct Pixel
    {
        const char* what;
        int x, y;
        juce::uint32 expected;
    };
    // The points sit away from edges and text, so each one sees a single section's plain fill. 203
    // and 205 flank the separator at x 204, and y 276 is the first row below it (224 + 52).
    const Pixel pixels[] = {
        { "header", 200, 3, 0xFF232323 },
        { "header, right", 320, 28, 0xFF232323 },
        { "scope section", 2, 34, 0xFF141414 },
        { "scope under the selector", 60, 206, 0xFF141414 },
        { "meter section", 369, 35, 0xFF141414 },
        { "meter separator", 339, 100, 0xFF373737 },
        { "control section", 5, 215, 0xFF323232 },
        { "control, right", 395, 298, 0xFF323232 },
        { "left of separator", 203, 250, 0xFF323232 },
        { "right of separator", 205, 250, 0xFF323232 },
        { "below separator", 204, 276, 0xFF323232 },
        { "footer", 200, 304, 0xFF232323 },
        { "footer left of hint box", 1, 338, 0xFF232323 },
        { "footer right of hint box", 398, 331, 0xFF232323 },
        { "hint box inside", 200, 338, 0xFF232323 },
    };
    for (const auto& p : pixels)
        EXPECT_EQ (test::argb (image, p.x, p.y), p.expected) << p.what;

    // The 1-pixel separator is filled as two half-pixel quadrants, which edge blending may darken by a level.
    EXPECT_TRUE (test::near (image.getPixelAt (204, 250), juce::Colour (0xFF232323))) << "separator";

    // The hint box frame is a line at alpha 0x80 drawn over the footer colour, so the expected
    // value is that blend. The four points sit on the box's left (x 2), right (2 + 395 - 1 = 396),
    // top (y 329) and bottom (329 + 19 - 1 = 347) edges.
    const auto frame = juce::Colour (0xFF232323).overlaidWith (juce::Colour (0x80A0A0A0));
    EXPECT_TRUE (test::near (image.getPixelAt (2, 338), frame));
    EXPECT_TRUE (test::near (image.getPixelAt (396, 331), frame));
    EXPECT_TRUE (test::near (image.getPixelAt (200, 329), frame));
    EXPECT_TRUE (test::near (image.getPixelAt (200, 347), frame));
}

TEST (WindowLayout, ScaledWindowScalesTheContentNotTheLayout)
{
    Window w (1.2);
    // 399 by 350 scaled by 1.2 gives 478.8 by 420, and the width comes out as 478. The control
    // section's own bounds stay in design units.
    ASSERT_EQ (w.editor->getWidth(), 478);
    ASSERT_EQ (w.editor->getHeight(), 420);
    EXPECT_EQ (w.content().control.getBounds(), R (0, 212, 399, 90));

    const auto image = w.snapshot();
    // Unscaled y 208 (scope) and 215 (control) appear at 249.6 and 258.
    EXPECT_EQ (test::argb (image, 5, 249), 0xFF141414u);
    EXPECT_EQ (test::argb (image, 5, 258), 0xFF323232u);
    // The separator at x 204 spans 244.8 to 246 when scaled.
    EXPECT_TRUE (test::near (image.getPixelAt (245, 300), juce::Colour (0xFF232323), 3));
    // x 243 and 247 lie just outside the scaled separator span, so they must show the plain
    // control fill.
    EXPECT_EQ (test::argb (image, 243, 300), 0xFF323232u);
    EXPECT_EQ (test::argb (image, 247, 300), 0xFF323232u);
}

TEST (WindowLayout, PowerSwitchGreysTheSectionsWithinATick)
{
    Window w;
    auto& c = w.content();
    w.processor.apvts.getParameter ("active")->setValueNotifyingHost (0.0f);
    // 250 milliseconds of pumping is the allowance for the parameter change to reach every
    // section.
    test::pump (250);

    for (auto& dial : c.control.dials)
        EXPECT_FALSE (dial.active);
    EXPECT_FALSE (c.control.boostSelector.lookAndFeel.active);
    EXPECT_EQ (c.control.boostLabel.findColour (juce::Label::textColourId).getARGB(), 0xFF8C8C8Cu);
    EXPECT_FALSE (c.scope.shaperScope.active);
    EXPECT_FALSE (c.scope.typeSelector.box.lookAndFeel.active);
    EXPECT_FALSE (c.scope.typeSelector.stepButtons.nextButton.active);
    // The footer's oversampling selector is expected to stay active while the power is off.
    EXPECT_TRUE (c.footer.oversamplingSelector.lookAndFeel.active);

    // Turning the power back on must restore the active state; one dial and the scope stand in for
    // the rest.
    w.processor.apvts.getParameter ("active")->setValueNotifyingHost (1.0f);
    test::pump (250);
    EXPECT_TRUE (c.control.dials[0].active);
    EXPECT_TRUE (c.scope.shaperScope.active);
}

TEST (WindowLayout, HoveringAControlShowsItsHelpText)
{
    Window w;
    auto& c = w.content();
    auto& gain = c.control.dials[0];
    // Entering at (5, 5), inside the dial, publishes its hint to the footer's hint box.
    gain.mouseEnter (test::mouseEvent (gain, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (c.footer.hintBox.registry->getCurrentText(), "Set the gain level.");

    auto& power = c.header.bar.powerButton;
    // The exit points lie outside each control: x 60 is past the 50-wide dial and x 30 is past the
    // 20-wide power button. Leaving clears the text to empty.
    gain.mouseExit (test::mouseEvent (gain, { 60, 5 }, { 60, 5 }));
    power.mouseEnter (test::mouseEvent (power, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (c.hints.getCurrentText(), "Enable/disable this device.");
    power.mouseExit (test::mouseEvent (power, { 30, 5 }, { 30, 5 }));
    EXPECT_EQ (c.hints.getCurrentText(), "");

    auto& boost = c.control.boostSelector;
    boost.mouseEnter (test::mouseEvent (boost, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (c.hints.getCurrentText(), "Set the boost rate applied to gain.");
    auto& oversampling = c.footer.oversamplingSelector;
    // Entering the oversampling selector without leaving the boost selector replaces the text, so
    // the control entered last wins.
    oversampling.mouseEnter (test::mouseEvent (oversampling, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (c.hints.getCurrentText(), "Set the oversampling rate.");
}
