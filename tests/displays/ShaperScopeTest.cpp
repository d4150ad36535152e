/*
 * Drives a ShaperScope bound to a processor's parameter tree and input-range tracker. Parameters
 * are set with test::setPlain, signal extremes are pushed into inputRange with feed, and render
 * calls refresh before painting over a dark background. The tests check the mapping from shaper
 * input and output to pixels, where the curve, grid and dashed offset line fall, and the highlight
 * over the input span the last signal used. They also check grey drawing when inactive, and that
 * refresh asks for a repaint only when what it draws changed. rangeHigh, rangeLow and driveDb are
 * read only after a refresh.
 */
#include "displays/ShaperScope.h"
#include "dsp/ShaperCurves.h"
#include "support/ProcessorFixture.h"
#include "support/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
const juce::Colour background (0xFF141414);

struct Scope
{
    ThisPluginAudioProcessor processor;
    // The scope keeps pointers into processor, which is therefore declared first and outlives it.
    th::ShaperScope scope { &processor.apvts, &processor.inputRange };

    Scope() { scope.setSize (339, 150); }

    void set (const char* id, float plain) { test::setPlain (processor, id, plain); }

    // A four-sample buffer with one positive sample on the left and one negative on the right, the
    // rest zero. After a refresh the scope reports exactly these as rangeHigh and rangeLow.
    void feed (float high, float low)
    {
        juce::AudioBuffer<float> buffer (2, 4);
        buffer.clear();
        buffer.setSample (0, 1, high);
        buffer.setSample (1, 2, low);
        processor.inputRange.update (buffer);
    }

    juce::Image render()
    {
        scope.refresh();
        return test::render (scope, background);
    }

    // The pixel under the curve's centre line at shaper input e.
    juce::Colour curveAt (const juce::Image& image, float e)
    {
        // Type 0 is sampled against the hard clip; every other type used here is sampled against
        // tanhClip.
        const float y = scope.yFor (scope.type == 0 ? th::hardClip (e) : th::tanhClip (e));
        // Flooring picks the pixel that contains the curve's centre point.
        return image.getPixelAt ((int) std::floor (scope.xFor (e)), (int) std::floor (y));
    }
};

// Counts as blue when blue exceeds red by more than 0x30, which tolerates antialiased edges.
bool isBlue (juce::Colour c)
{
    return c.getBlue() > c.getRed() + 0x30;
}

bool isHighlight (juce::Colour c)
{
    return test::near (c, juce::Colour (0xFF5FB4FF), 10);
}
} // namespace

TEST (ShaperScope, HardClipCurveLiesOnTheMappingAndIsFlatBeyondOne)
{
    Scope s;
    s.set ("type", 0.0f);
    const auto image = s.render();

    // With type 0 and no drive, inputs -1.2 to 1.2 span the width inside 6.5 px margins, so one
    // unit is 326 / 2.4 ≈ 135.8 px. Outputs ±1 span the height, 68.5 px per unit around y 75.
    EXPECT_FLOAT_EQ (s.scope.xFor (-1.2f), 6.5f);
    EXPECT_FLOAT_EQ (s.scope.xFor (1.2f), 339.0f - 6.5f);
    EXPECT_FLOAT_EQ (s.scope.yFor (1.0f), 6.5f);
    EXPECT_FLOAT_EQ (s.scope.yFor (-1.0f), 150.0f - 6.5f);

    for (const float e : { -1.15f, -0.6f, -0.3f, 0.3f, 0.6f, 1.15f })
        EXPECT_TRUE (isBlue (s.curveAt (image, e))) << e;

    // Flat beyond +-1: at input 1.1 the curve is at the top edge, not on the line's continuation.
    const int x = (int) std::floor (s.scope.xFor (1.1f));
    EXPECT_FALSE (isBlue (image.getPixelAt (x, 20)));
    EXPECT_FALSE (isBlue (image.getPixelAt ((int) std::floor (s.scope.xFor (-1.1f)), 130)));
    // Without signal, no highlight anywhere.
    EXPECT_FALSE (isHighlight (s.curveAt (image, 0.3f)));
}

TEST (ShaperScope, GridAndTheOffsetsDashedCentreLine)
{
    Scope s;
    s.set ("type", 0.0f);
    auto image = s.render();
    const juce::uint32 axis = 0xFF505050;
    // Column 169 holds xFor(0) = 169.5. Row 15 is lit here by the solid axis, but falls in a gap
    // once the line is dashed.
    EXPECT_EQ (test::argb (image, 169, 15), axis) << "input 0 at the centre";
    // Output 0 at y 75: a 1-pixel line centred on a pixel edge lights rows 74 and 75 half each.
    EXPECT_GT (image.getPixelAt (30, 74).getRed(), 0x25) << "output 0 across";
    EXPECT_GT (image.getPixelAt (30, 75).getRed(), 0x25) << "output 0 across";
    // Row 72 stays background, so the output-0 line spreads no further than rows 74 and 75.
    EXPECT_EQ (test::argb (image, 30, 72), background.getARGB());

    // An offset of 0.5 moves input 0 left by about (169.5 - 101) / 135.8 ≈ 0.5 units. The dashed
    // line stays in column 169.
    s.set ("offset", 0.5f);
    image = s.render();
    EXPECT_EQ (test::argb (image, 169, 9), axis) << "a dash";
    EXPECT_EQ (test::argb (image, 169, 15), background.getARGB()) << "a gap between dashes";
    const int zero = (int) std::floor (s.scope.xFor (0.0f));
    EXPECT_EQ (zero, 101);
    EXPECT_GT (image.getPixelAt (zero, 15).getRed(), 0x20) << "the input-0 axis moved left";
    EXPECT_TRUE (isBlue (s.curveAt (image, 0.5f)));
}

TEST (ShaperScope, HighlightsExactlyTheInputsTheSignalUsed)
{
    Scope s;
    s.set ("type", 0.0f);
    s.feed (0.5f, -0.25f);
    auto image = s.render();
    // The refresh copied the fed extremes unchanged.
    EXPECT_FLOAT_EQ (s.scope.rangeHigh, 0.5f);
    EXPECT_FLOAT_EQ (s.scope.rangeLow, -0.25f);

    // Inputs inside -0.25 to 0.5 are highlighted; those outside, including 1.0, are not.
    for (const float e : { -0.2f, 0.1f, 0.45f })
        EXPECT_TRUE (isHighlight (s.curveAt (image, e))) << e;
    for (const float e : { -0.4f, 0.65f, 1.0f })
        EXPECT_FALSE (isHighlight (s.curveAt (image, e))) << e;

    // The tick took the range: the next one, without signal, draws no highlight.
    image = s.render();
    EXPECT_FALSE (isHighlight (s.curveAt (image, 0.1f)));
}

TEST (ShaperScope, RangeFollowsDriveAndInactiveIsGreyWithoutHighlight)
{
    Scope s;
    s.set ("type", 3.0f);
    s.set ("gain", 10.0f);
    s.set ("boost", 4.0f);
    s.scope.refresh();
    // Boost 4 multiplies the 10 dB gain by 10, giving 100 dB of drive, a gain of 100000. The input
    // span widens to ±1.2 × 100000, so 120000 maps to the right margin.
    EXPECT_FLOAT_EQ (s.scope.driveDb, 100.0f);
    EXPECT_NEAR (s.scope.xFor (120000.0f), 339.0f - 6.5f, 1e-3f);

    // Gain goes back to 0 and a signal is fed, yet the inactive scope draws a grey curve with no
    // highlight or blue.
    s.set ("gain", 0.0f);
    s.feed (0.9f, -0.9f);
    s.scope.setActive (false);
    const auto image = s.render();
    EXPECT_TRUE (test::near (s.curveAt (image, 0.0f), juce::Colour (0xFF787878), 12));
    EXPECT_FALSE (isBlue (s.curveAt (image, 0.5f)));
}

namespace
{
/** Counts the scope's repaint requests: JUCE hands every repaint of a component to its cached image first. */
struct RepaintCounter : juce::CachedComponentImage
{
    int requests = 0;
    void paint (juce::Graphics&) override {}
    // Counts each invalidation and returns false; paint does nothing, so only the count matters.
    bool invalidateAll() override { return ++requests, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++requests, false; }
    void releaseResources() override {}
};
} // namespace

TEST (ShaperScope, AsksForAPaintOnlyWhenWhatItDrawsChanged)
{
    Scope s;
    // Created with new because setCachedComponentImage takes ownership.
    auto* counter = new RepaintCounter;
    s.scope.setCachedComponentImage (counter); // the scope owns it from here
    // JUCE forwards a repaint to the cached image only while the component is visible.
    s.scope.setVisible (true);
    s.set ("type", 3.0f);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    // Each step makes its change, then one refresh, whose repaint request must match repaints. A
    // peak rise smaller than the spacing of the curve's points gives no request, but 0.51 does.
    // Losing the signal repaints to drop the highlight. A signal while inactive draws no
    // highlight, so it repaints nothing.
    const std::vector<Step> steps {
        { "first refresh", [] {}, true },
        { "nothing changed, no signal", [] {}, false },
        { "a signal", [&] { s.feed (0.5f, -0.25f); }, true },
        { "the same signal", [&] { s.feed (0.5f, -0.25f); }, false },
        { "a peak higher by less than the points' spacing", [&] { s.feed (0.5f + 1e-5f, -0.25f); }, false },
        { "a peak a point higher", [&] { s.feed (0.51f, -0.25f); }, true },
        { "the signal stops", [] {}, true },
        { "the curve", [&] { s.set ("type", 1.0f); }, true },
        { "the drive", [&] { s.set ("gain", 3.0f); }, true },
        { "the offset", [&] { s.set ("offset", 0.1f); }, true },
        { "inactive", [&] { s.scope.setActive (false); }, true },
        { "a signal while inactive (no highlight)", [&] { s.feed (0.5f, -0.25f); }, false },
        { "active again", [&] { s.scope.setActive (true); }, true },
    };
    for (const auto& step : steps)
    {
        step.change();
        // Counted after the change, so only requests made by refresh itself are compared.
        const int before = counter->requests;
        s.scope.refresh();
        EXPECT_EQ (counter->requests > before, step.repaints) << step.what;
    }
}
