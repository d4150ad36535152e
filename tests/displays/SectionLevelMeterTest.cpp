/*
 * Builds the plugin's processor and a SectionLevelMeter fed from its meterFeed. It pushes constant
 * or single-sample levels into individual input and output meter sources, then calls tick to
 * refresh the section, its meters and its peak labels before checking bounds, readout texts, text
 * colours and rendered pixels. Input meters drive readout 0 and meters 0 and 1, and output meters
 * drive readout 1 and meter 2. Each test builds its own Meters, so no held peak or parameter value
 * carries from one case to the next.
 */
#include "displays/SectionLevelMeter.h"
#include "plugin/PluginProcessor.h"
#include "support/Render.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Meters
{
    ThisPluginAudioProcessor processor;
    // Declared after processor, so the processor already exists when its meterFeed is taken during
    // construction.
    th::SectionLevelMeter section { processor.meterFeed() };

    Meters()
    {
        // Prepares at 44.1 kHz, the rate the tests' timings assume: 3969 samples are 90 ms, and
        // 14000 samples about 317 ms.
        processor.prepareToPlay (44100.0, 512);
        section.setSize (60, 180);
    }

    // Feeds a constant level to a source long enough for its peaks and its RMS to settle at `db`.
    void level (LevelMeterSource& source, float db)
    {
        // 14000 samples exceed the 220 × 60 = 13200 samples the reference meter in the fast-path
        // test averages its RMS over, so the RMS reflects only this level.
        juce::AudioBuffer<float> buffer (2, 14000);
        // Only source.channel is written below, so the other channel stays silent.
        buffer.clear();
        // Decibels to linear gain, e.g. -6 dB gives about 0.501 and +1.2 dB about 1.148.
        const float v = std::pow (10.0f, db / 20.0f);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (source.channel, n, v);
        source.process (buffer);
    }

    // The tests read texts and pixels only after this, which refreshes the section first and then
    // every meter and peak label.
    void tick()
    {
        section.refresh();
        for (auto& m : section.meters)
            m.refresh();
        for (auto& p : section.peakLabels)
            p.refresh();
    }

    juce::String readout (int i) { return section.peakLabels[(size_t) i].label.getText(); }
    juce::uint32 readoutColour (int i)
    {
        return section.peakLabels[(size_t) i].label.findColour (juce::Label::textColourId).getARGB();
    }
};
} // namespace

// At 60 × 180 each meter is a 6 × 137 bar at y 6. The peak labels are 34 wide and overhang the
// section by 2 px at x -2 and at 28 + 34 = 62. Each caption sits 14 px below its label.
TEST (SectionLevelMeter, Layout)
{
    Meters m;
    // Two pairs of bars, 8 px apart within a pair: 8 and 16 under readout 0, and 38 and 46 under
    // readout 1.
    const int xs[] = { 8, 16, 38, 46 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (m.section.meters[(size_t) i].getBounds(), juce::Rectangle<int> (xs[i], 6, 6, 137));
    EXPECT_EQ (m.section.peakLabels[0].getBounds(), juce::Rectangle<int> (-2, 147, 34, 19));
    EXPECT_EQ (m.section.peakLabels[1].getBounds(), juce::Rectangle<int> (28, 147, 34, 19));
    EXPECT_EQ (m.section.captions[0].getBounds(), juce::Rectangle<int> (-2, 161, 34, 19));
    EXPECT_EQ (m.section.captions[1].getText(), "Out");
    EXPECT_FLOAT_EQ (m.section.captions[0].getFont().getHeight(), 10.5f);
}

TEST (SectionLevelMeter, SilenceShowsEmptyBarsTheZeroLineAndMinusInf)
{
    Meters m;
    m.tick();
    EXPECT_EQ (m.readout (0), "-Inf");
    EXPECT_EQ (m.readout (1), "-Inf");

    const auto image = test::render (m.section.meters[0]);
    // 0 dB sits 6/66 of 137 pixels from the top: y 12.45, one pixel high, spread over rows 12 and 13.
    EXPECT_NE (test::argb (image, 3, 12), 0xFF373737u);
    EXPECT_NE (test::argb (image, 3, 13), 0xFF373737u);
    // Every other sampled row, down to the last row 136, shows only the colour of an unlit bar.
    for (const int y : { 0, 11, 14, 70, 136 })
        EXPECT_EQ (test::argb (image, 3, y), 0xFF373737u) << y;
}

// Readout 0 shows the larger held peak of the two input channels, so -20 dB left with -6 dB right
// reads -6.00.
TEST (SectionLevelMeter, ReadoutShowsTheHeldPeakOfEitherChannel)
{
    struct Case
    {
        float left, right;
        const char* text;
        juce::uint32 colour;
    };
    // Values show three significant figures: -3.50, but -12.25 rounds to -12.3. Red appears only
    // above 0 dB, as the 1.2 dB case shows.
    const Case cases[] = {
        { -3.5f, -100.0f, "-3.50", 0xFF5FB4FF }, { -12.25f, -100.0f, "-12.3", 0xFF5FB4FF },
        { -20.0f, -6.0f, "-6.00", 0xFF5FB4FF },  { 1.2f, -100.0f, "1.20", 0xFFFF0000 },
        { 0.0f, -100.0f, "0.00", 0xFF5FB4FF }, // full scale is no over: red only above 0 dB
    };
    for (const auto& c : cases)
    {
        Meters m;
        m.level (m.processor.inputMeters[0], c.left);
        // -100 marks a channel left without signal.
        if (c.right > -100.0f)
            m.level (m.processor.inputMeters[1], c.right);
        m.tick();
        EXPECT_EQ (m.readout (0), c.text) << c.left;
        EXPECT_EQ (m.readoutColour (0), c.colour) << c.left;
        // Only inputs were fed, so the output readout stays at -Inf.
        EXPECT_EQ (m.readout (1), "-Inf");
    }
}

TEST (SectionLevelMeter, ReadoutsHoldAPeakOnTheSecondChannelAlone)
{
    // One sample on the right channel only, read 90 ms later (a readout is polled every 100 ms): the held peak,
    // not what the fast peak has fallen to by then (about 4 dB lower), and red for an over.
    struct Case
    {
        float db;
        const char* text;
        juce::uint32 colour;
    };
    for (const auto& c : { Case { -2.0f, "-2.00", 0xFF5FB4FF }, Case { 0.5f, "0.50", 0xFFFF0000 } })
    {
        Meters m;
        // 3969 samples are 90 ms at 44.1 kHz.
        juce::AudioBuffer<float> buffer (2, 3969);
        buffer.clear();
        buffer.setSample (1, 0, std::pow (10.0f, c.db / 20.0f));
        // Both right-channel sources get the spike, so both readouts can be checked for a peak on
        // the second channel alone.
        for (auto* source : { &m.processor.inputMeters[1], &m.processor.outputMeters[1] })
            source->process (buffer);
        // This guards the test: the fast peak holds 441 samples and then falls by 50/44100 dB per
        // sample. That gives (3969 - 442) × 50 / 44100 ≈ 4.0 dB of fall, so a readout of c.db must
        // come from the held peak.
        ASSERT_LT (m.processor.inputMeters[1].fastPeak(), c.db - 3.0f);
        m.tick();
        for (const int i : { 0, 1 })
        {
            EXPECT_EQ (m.readout (i), c.text) << c.db << " readout " << i;
            EXPECT_EQ (m.readoutColour (i), c.colour) << c.db << " readout " << i;
        }
    }
}

TEST (SectionLevelMeter, OverZeroTurnsThatMeterRed)
{
    Meters m;
    m.level (m.processor.inputMeters[0], 1.2f);
    m.level (m.processor.inputMeters[1], -6.0f);
    m.tick();

    const auto over = test::render (m.section.meters[0]);
    // Row 100 lies far below the 0 dB line near row 12, so the whole RMS bar turns red, not just
    // its part above 0 dB.
    EXPECT_EQ (test::argb (over, 3, 100), 0xFFFF0000u) << "RMS bar";
    const auto normal = test::render (m.section.meters[1]);
    // At -6 dB the bar of meter 1 reaches down to row 130 and is drawn in its normal colour.
    EXPECT_EQ (test::argb (normal, 3, 130), 0xFF5FB4FFu) << "the other meter keeps its colours";
}

TEST (SectionLevelMeter, InactiveEmptiesTheBarsAndGreysTheTexts)
{
    Meters m;
    // A level is fed before switching off, so the empty bar checked below comes from inactivity,
    // not from silence.
    m.level (m.processor.outputMeters[0], -3.0f);
    // Setting the normalised value to 0 switches the "active" parameter off.
    m.processor.apvts.getParameter ("active")->setValueNotifyingHost (0.0f);
    m.tick();

    EXPECT_EQ (m.readout (1), "-Inf");
    EXPECT_EQ (m.readoutColour (1), 0xFF8C8C8Cu);
    EXPECT_EQ (m.section.captions[1].findColour (juce::Label::textColourId).getARGB(), 0xFF8C8C8Cu);
    const auto image = test::render (m.section.meters[2]);
    // Row 130 would be lit at -3 dB on an active meter.
    EXPECT_EQ (test::argb (image, 3, 130), 0xFF373737u);
}
