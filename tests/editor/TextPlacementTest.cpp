// Where the window's texts sit, measured on the pixels. Run with no system fonts at all (tests/CMakeLists.txt
// points JUCE's font search at an empty folder for this suite): every text must come from the embedded face and
// sit where a vertically centred line of Arial-metric text sits in its box, at any scale.

#include "support/Render.h"
#include "support/Window.h"
#include "widgets/TextInk.h"

#include <gtest/gtest.h>

namespace
{
struct TextCase
{
    const char* what;
    juce::Component* component;
    juce::String text;
    /** The text's box in the component: its top and height; the line is centred in it. */
    float boxTop, boxHeight;
    float fontHeight;
    /** The part of the component the text may occupy, in the component's coordinates. */
    juce::Rectangle<int> inkArea;
};

// JUCE's point height of a font is its ascent: 15 points are a height (ascent plus descent) of 15 / ascent.
constexpr float fifteenPoints = 15.0f / test::arialAscent;

std::vector<TextCase> textsOf (test::Window& w)
{
    auto& c = w.content();
    auto& type = c.scope.typeSelector.box;
    auto& boost = c.control.boostSelector;
    auto& oversampling = c.footer.oversamplingSelector;
    auto& gain = c.control.dials[0];
    auto& mix = c.control.dials[2];
    auto& output = c.control.dials[3];
    const auto comboText = [] (juce::ComboBox& box)
    {
        // Inside the 1 px frame and left of the arrow, which stands in the right 15 px.
        return juce::Rectangle<int> (1, 1, box.getWidth() - 17, box.getHeight() - 2);
    };
    // Value texts stand at 56, 50 or 45 px by the dial's size class.
    const auto dialValue = [] (int top) { return juce::Rectangle<int> (0, top, 50, 12); };
    const auto whole = [] (juce::Component& component) { return component.getLocalBounds(); };
    auto& inCaption = c.meter.captions[0];
    auto& inPeak = c.meter.peakLabels[0].label;

    return {
        { "type selector", &type, type.getText(), 0, 20, 12.5f, comboText (type) },
        { "boost selector", &boost, boost.getText(), 0, 20, 12.5f, comboText (boost) },
        { "oversampling selector", &oversampling, oversampling.getText(), 0, 19, 12.5f,
          comboText (oversampling) },
        { "gain caption", &gain, gain.getName(), 0, 12, 13.5f, { 0, 0, 50, 12 } },
        { "gain value (large dial)", &gain, gain.valueText(), 56, 12, 13.5f, dialValue (56) },
        { "mix value (small dial)", &mix, mix.valueText(), 45, 12, 13.5f, dialValue (45) },
        { "output value (medium dial)", &output, output.valueText(), 50, 12, 13.5f, dialValue (50) },
        { "boost label", &c.control.boostLabel, c.control.boostLabel.getText(), 1, 18, 13.5f,
          whole (c.control.boostLabel) },
        { "oversampling label", &c.footer.oversamplingLabel, c.footer.oversamplingLabel.getText(), 1, 17,
          12.5f, whole (c.footer.oversamplingLabel) },
        // The readout's box and the caption's overlap by 5 rows and reach 2 px left into the scope section: look
        // at the upper rows of the readout and the lower rows of the caption, inside the meter section.
        { "meter caption", &inCaption, inCaption.getText(), 1, 17, 10.5f, { 3, 3, 29, 16 } },
        { "meter readout", &inPeak, inPeak.getText(), 1, 17, 10.5f, { 3, 0, 29, 16 } },
        // The caption's box reaches one row into the scope below the 32 px header, which draws over it.
        { "header caption", &c.header.bar.captionLabel, c.header.bar.captionLabel.getText(), 1, 30,
          fifteenPoints, whole (c.header.bar.captionLabel).withHeight (31) },
    };
}

class TextPlacement : public ::testing::TestWithParam<float>
{
};
} // namespace

TEST_P (TextPlacement, EveryTextSitsCentredInItsBoxInTheEmbeddedFace)
{
    const float scale = GetParam();
    test::Window w (scale);
    // The meters' readouts show numbers only after a signal.
    w.processor.prepareToPlay (48000.0, 512);
    w.playAndRefresh();

    const auto image = w.snapshot();
    test::dump (image, "text-placement-" + juce::String (scale));
    ASSERT_EQ (image.getWidth(), juce::roundToInt (399 * scale));

    for (const auto& k : textsOf (w))
    {
        SCOPED_TRACE (k.what);
        ASSERT_TRUE (k.text.isNotEmpty());
        const auto origin = w.boundsOf (*k.component).getPosition().toFloat();
        const auto designArea = k.inkArea.translated ((int) origin.x, (int) origin.y);
        const auto measured = (designArea.toFloat() * scale).getSmallestIntegerContainer();

        const float baseline = test::centredBaseline (origin.y + k.boxTop, k.boxHeight, k.fontHeight);
        const auto expected = test::referenceInk (image.getBounds(), scale, k.text, k.fontHeight,
                                                  { origin.x + 5.0f, baseline }, measured);
        const auto actual = test::inkRows (image, measured);

        ASSERT_GT (expected.extent, 5.0 * scale) << "the reference drew nothing";
        EXPECT_NEAR (actual.centre, expected.centre, 0.25 * scale) << "'" << k.text << "': mean row of ink";
        EXPECT_NEAR (actual.extent, expected.extent, 0.75 * scale) << "'" << k.text << "': height of the ink";
    }
}

INSTANTIATE_TEST_SUITE_P (AtScale, TextPlacement, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& testInfo) { return testInfo.param == 1.0f ? "One" : "Two"; });
