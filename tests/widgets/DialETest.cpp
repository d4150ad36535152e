/*
 * Tests the parameter dial by attaching it to a real processor's parameter tree, setting values
 * through that tree and reading back geometry, texts and rendered pixel colours. Each case builds
 * a fresh Dial, which owns the processor, the definitions and the dial, so no state carries over
 * between cases. Colours are read at points on the arc's centre line, and drags are replayed as
 * mouse events and then undone and redone through the undo buttons.
 */
#include "widgets/DialE.h"
#include "support/MessagePump.h"
#include "support/ProcessorFixture.h"
#include "support/Render.h"
#include "widgets/HeaderButtons.h"
#include "widgets/TextInk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr juce::uint32 accent = 0xFF5FB4FF, trackGrey = 0xFF555555, light = 0xFFCDCDCD, grey = 0xFF8C8C8C;

// Members are destroyed in reverse order, so the dial and its attachment go before the processor
// whose parameter tree they point into.
struct Dial
{
    ThisPluginAudioProcessor processor;
    th::Parameters defs;
    zyl::DialE dial;

    Dial (const my::FloatParamDef& (*pick) (th::Parameters&), float origin, int sizeType)
    {
        // pick is called twice on the same defs, so the definition and its id come from one
        // object. The origin is a normalised position, as the cases use 0, 0.5 and 1.
        dial.attach (processor.apvts, pick (defs), pick (defs).id, origin, sizeType);
    }

    // Reaches the parameter through the dial's component ID, which attach sets to the parameter
    // id.
    void setPlain (float value) { test::setPlain (processor, dial.getComponentID().toRawUTF8(), value); }

    // The pixel on the arc's centre line at a clock angle (radians clockwise from 12 o'clock).
    juce::Point<int> onArc (float angle) const
    {
        // Sine gives x and minus cosine gives y because screen y grows downward. For a small dial
        // (centre 25, 28.5, radius 12), angle 0 gives (25, 16) and pi/2 gives (37, 28) after
        // flooring.
        const auto c = dial.centre();
        return { (int) std::floor (c.x + dial.radius * std::sin (angle)),
                 (int) std::floor (c.y - dial.radius * std::cos (angle)) };
    }

    // Renders the dial afresh on each call, so a colour read after setPlain shows the new value.
    juce::uint32 colourAt (juce::Point<int> p) { return test::argb (test::render (dial), p.x, p.y); }
};

const my::FloatParamDef& gainDef (th::Parameters& d)
{
    return d.gain;
}
const my::FloatParamDef& offsetDef (th::Parameters& d)
{
    return d.offset;
}
const my::FloatParamDef& autoGainDef (th::Parameters& d)
{
    return d.autoGain;
}
const my::FloatParamDef& mixDef (th::Parameters& d)
{
    return d.mix;
}

constexpr float pi = 3.14159265f;
} // namespace

TEST (DialE, SizeClassesGiveTheirGeometry)
{
    struct Case
    {
        int sizeType, height;
        float radius, centreY;
    };
    // The width is fixed at 50, and the centre y is half the height: 57 high gives a centre at
    // 28.5 with radius 12.
    for (const auto& c :
         { Case { 0, 57, 12.0f, 28.5f }, Case { 1, 62, 15.0f, 31.5f }, Case { 2, 68, 18.0f, 34.5f } })
    {
        Dial d (gainDef, 0.0f, c.sizeType);
        EXPECT_EQ (d.dial.getWidth(), 50);
        EXPECT_EQ (d.dial.getHeight(), c.height);
        EXPECT_EQ (d.dial.radius, c.radius);
        EXPECT_EQ (d.dial.centre(), juce::Point<float> (25.0f, c.centreY));
    }

    // A size class outside 0 to 2 leaves the width at 0 but still gives radius 15.
    Dial unknown (gainDef, 0.0f, 7);
    EXPECT_EQ (unknown.dial.getWidth(), 0);
    EXPECT_EQ (unknown.dial.radius, 15.0f);
}

TEST (DialE, BindsCaptionRangeUnitAndId)
{
    Dial d (gainDef, 0.0f, 2);
    EXPECT_EQ (d.dial.getName(), "Gain");
    EXPECT_EQ (d.dial.getComponentID(), "gain");
    EXPECT_EQ (d.dial.getMaximum(), 10.0);
    d.setPlain (7.5f);
    EXPECT_EQ (d.dial.valueText(), "7.50 dB");

    Dial mix (mixDef, 0.0f, 0);
    EXPECT_EQ (mix.dial.valueText(), "100 %");
    Dial offset (offsetDef, 0.5f, 0);
    offset.setPlain (-0.5f);
    EXPECT_EQ (offset.dial.valueText(), "-0.50");
}

TEST (DialE, ValueArcRunsFromTheOrigin)
{
    const float top = 0.0f, left = -pi / 2, right = pi / 2;
    struct Case
    {
        const char* what;
        const my::FloatParamDef& (*def) (th::Parameters&);
        float origin, value, angle;
        juce::uint32 expected;
    };
    // Left is 9 o'clock and right is 3 o'clock. The value arc runs from the origin to the value:
    // gain at 5 from origin 0 colours 9 o'clock but not 3 o'clock, and offset at 0 from origin 0.5
    // colours neither.
    const Case cases[] = {
        { "gain at 0: no value arc", gainDef, 0.0f, 0.0f, top, trackGrey },
        { "gain at 10: all coloured", gainDef, 0.0f, 10.0f, right, accent },
        { "gain at 10: left too", gainDef, 0.0f, 10.0f, left, accent },
        { "gain at 5: left half", gainDef, 0.0f, 5.0f, left, accent },
        { "gain at 5: not the right", gainDef, 0.0f, 5.0f, right, trackGrey },
        { "offset at 0: nothing left", offsetDef, 0.5f, 0.0f, left, trackGrey },
        { "offset at 0: nothing right", offsetDef, 0.5f, 0.0f, right, trackGrey },
        { "offset at -1: back to the start", offsetDef, 0.5f, -1.0f, left, accent },
        { "offset at -1: right stays", offsetDef, 0.5f, -1.0f, right, trackGrey },
        { "autoGain at -20: all", autoGainDef, 1.0f, -20.0f, left, accent },
        { "autoGain at 0: none", autoGainDef, 1.0f, 0.0f, right, trackGrey },
    };

    for (const auto& c : cases)
    {
        Dial d (c.def, c.origin, 0);
        d.setPlain (c.value);
        EXPECT_EQ (d.colourAt (d.onArc (c.angle)), c.expected) << c.what;
    }
}

TEST (DialE, PointerShowsTheValue)
{
    Dial offset (offsetDef, 0.5f, 0); // small: centre (25, 28.5), radius 12
    const auto pointerPixel = juce::Point<int> (24, 22);
    EXPECT_EQ (offset.colourAt (pointerPixel), light) << "at 0 the pointer points straight up";

    // At 1 the pointer has left (24, 22), which then reads as 0xFF000000, and it crosses (28, 33),
    // below and right of the centre.
    offset.setPlain (1.0f);
    EXPECT_EQ (offset.colourAt (pointerPixel), 0xFF000000u) << "at 1 it points to 5 o'clock";
    EXPECT_EQ (offset.colourAt ({ 28, 33 }), light);
}

TEST (DialE, InactiveLookGreysTextAndPointerAndHidesTheValueArc)
{
    Dial d (gainDef, 0.0f, 2);
    d.setPlain (10.0f);

    auto image = test::render (d.dial);
    EXPECT_TRUE (test::containsColour (image, { 0, 0, 50, 12 }, light)) << "caption";
    EXPECT_TRUE (test::containsColour (image, { 0, 56, 50, 12 }, 0xFFAFAFAF)) << "value";

    // Once the dial is inactive, caption and value text turn grey, no accent pixel remains, and 9
    // o'clock shows the track colour even at full value.
    d.dial.active = false;
    image = test::render (d.dial);
    EXPECT_TRUE (test::containsColour (image, { 0, 0, 50, 12 }, grey));
    EXPECT_FALSE (test::containsColour (image, { 0, 0, 50, 12 }, light));
    EXPECT_TRUE (test::containsColour (image, { 0, 56, 50, 12 }, grey));
    EXPECT_FALSE (test::containsColour (image, image.getBounds(), accent));
    EXPECT_EQ (d.colourAt (d.onArc (-pi / 2)), trackGrey);
}

TEST (DialE, LongTextsEndInAnEllipsis)
{
    th::Parameters defs;
    auto def = defs.gain;
    def.name = "A caption far too wide for fifty pixels";
    ThisPluginAudioProcessor p;
    zyl::DialE dial;
    dial.attach (p.apvts, def, "gain", 0.0f, 2);

    // Cut text leaves the strip's last columns empty rather than running to the edges, and ends in dots.
    const auto image = test::render (dial);
    // Finds the rightmost column in the caption strip with any pixel brighter than 0.3. It must
    // lie between 41 and 49.
    int rightmost = -1;
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 12; ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                rightmost = std::max (rightmost, x);
    EXPECT_GT (rightmost, 40);
    EXPECT_LT (rightmost, 50);
    EXPECT_TRUE (test::endsInEllipsis (image, { 0, 0, 50, 12 }));
}

TEST (DialE, UnknownIdLeavesTheDialUnbound)
{
    th::Parameters defs;
    auto def = defs.gain;
    def.id = "drive";
    ThisPluginAudioProcessor p;
    zyl::DialE dial;
    dial.attach (p.apvts, def, "drive", 0.0f, 2);
    // An id missing from the parameter tree leaves no attachment, so setValue must not reach gain,
    // and rendering must still work.
    EXPECT_EQ (dial.attachment, nullptr);
    dial.setValue (0.7);
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("gain")->load(), 0.0f);
    test::render (dial);
}

TEST (DialE, DragIsOneUndoStepAndShiftMakesItTenTimesFiner)
{
    Dial d (gainDef, 0.0f, 2);
    zyl::ButtonUndoRedo undoRedo;
    undoRedo.setUndoManager (&d.processor.undoManager);
    auto& dial = d.dial;

    const auto drag = [&] (float pixelsUp, bool shiftAtStart)
    {
        const juce::Point<float> start (25, 34);
        // Shift is set only for mouseDown. The drag then moves in five steps, and the tree is
        // flushed before any value is read.
        juce::ModifierKeys::currentModifiers = shiftAtStart ? juce::ModifierKeys::shiftModifier : 0;
        dial.mouseDown (test::mouseEvent (dial, start, start));
        juce::ModifierKeys::currentModifiers = {}; // released mid-drag: must not change the sensitivity
        for (int step = 1; step <= 5; ++step)
            dial.mouseDrag (test::mouseEvent (dial, start.translated (0, -pixelsUp * step / 5), start));
        dial.mouseUp (test::mouseEvent (dial, start.translated (0, -pixelsUp), start));
        test::flushParameterTree (d.processor.apvts);
    };

    // Gain spans 10 over 90 pixels, so 45 pixels up adds 5. With Shift, 45 pixels add 0.5. Then 9
    // pixels without Shift add 1, ending at 6.5.
    drag (45.0f, false);
    EXPECT_NEAR (dial.getValue(), 5.0, 1e-3) << "90 pixels for the whole range";

    drag (45.0f, true);
    EXPECT_NEAR (dial.getValue(), 5.5, 1e-3) << "900 pixels with Shift";

    drag (9.0f, false);
    EXPECT_NEAR (dial.getValue(), 6.5, 1e-3) << "back to 90 without Shift";

    // Each drag is one undo step: one undo goes from 6.5 back to 5.5, two more reach 0, and redo
    // restores the first drag's 5.
    undoRedo.undoButton.triggerClick();
    test::pump();
    EXPECT_NEAR (d.processor.apvts.getRawParameterValue ("gain")->load(), 5.5f, 1e-3f);
    undoRedo.undoButton.triggerClick();
    undoRedo.undoButton.triggerClick();
    test::pump();
    EXPECT_NEAR (d.processor.apvts.getRawParameterValue ("gain")->load(), 0.0f, 1e-3f);
    EXPECT_NEAR (dial.getValue(), 0.0, 1e-3) << "the dial follows undo";

    undoRedo.redoButton.triggerClick();
    test::pump();
    EXPECT_NEAR (dial.getValue(), 5.0, 1e-3);
}

TEST (DialE, HoverSetsAndClearsTheHintId)
{
    Dial gain (gainDef, 0.0f, 2);
    Dial mix (mixDef, 0.0f, 0);
    juce::String hint;
    gain.dial.hintTarget = &hint;
    mix.dial.hintTarget = &hint;

    // Entering writes the dial's component ID into the shared hint string, and the last exit
    // leaves it empty.
    gain.dial.mouseEnter (test::mouseEvent (gain.dial, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (hint, "gain");
    gain.dial.mouseExit (test::mouseEvent (gain.dial, { 60, 5 }, { 60, 5 }));
    mix.dial.mouseEnter (test::mouseEvent (mix.dial, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (hint, "mix");
    mix.dial.mouseExit (test::mouseEvent (mix.dial, { 60, 5 }, { 60, 5 }));
    EXPECT_EQ (hint, "");
}
