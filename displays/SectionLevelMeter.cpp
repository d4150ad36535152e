/*
 * Lays out four bar meters (input left and right, output left and right), with a peak readout and
 * a caption centred under each pair, all fed by the sources in one MeterFeed. Each meter and
 * readout polls its own source on its own timer. This component's 100 ms timer only passes the
 * shaper's active state to all of them, so they grey out together. Because feed is declared first,
 * it is moved in before the meters read their source pointers from it.
 */
#include "displays/SectionLevelMeter.h"
#include "widgets/Palette.h"

namespace th
{

SectionLevelMeter::SectionLevelMeter (MeterFeed meterFeed)
    : feed (std::move (meterFeed))
    , colours ({ { 0, palette::scope } })
    , meters { zyl::LevelMeter (feed.input[0]), zyl::LevelMeter (feed.input[1]),
               zyl::LevelMeter (feed.output[0]), zyl::LevelMeter (feed.output[1]) }
{
    // Fills its whole area, so the window behind it is not painted there.
    setOpaque (colours[0].isOpaque());
    for (auto& meter : meters)
        addAndMakeVisible (meter);

    for (auto& meter : meters)
    {
        // A range of -60 to +6 dB leaves headroom above 0 dB, so each meter draws its 0 dB line at
        // 6 / 66 of the bar's height from the top.
        meter.minDb = -60.0f;
        meter.maxDb = 6.0f;
    }

    for (auto& readout : peakLabels)
    {
        addAndMakeVisible (readout);
        readout.label.setFontHeight (10.5f);
    }

    // Each readout shows the higher held peak of its pair's two channels.
    peakLabels[0].primarySource = feed.input[0];
    peakLabels[0].secondarySource = feed.input[1];
    peakLabels[1].primarySource = feed.output[0];
    peakLabels[1].secondarySource = feed.output[1];

    for (auto& caption : captions)
    {
        addAndMakeVisible (caption);
        caption.setJustificationType (juce::Justification::centred);
        caption.setFontHeight (10.5f);
    }
    captions[0].setText ("In", juce::dontSendNotification);
    captions[1].setText ("Out", juce::dontSendNotification);

    // For screen readers: the bars and the readouts by name; the captions are said by those.
    const char* const meterTitles[] = { "Input level, left", "Input level, right", "Output level, left",
                                        "Output level, right" };
    for (size_t i = 0; i < meters.size(); ++i)
        meters[i].setTitle (meterTitles[i]);
    peakLabels[0].setTitle ("Input peak");
    peakLabels[1].setTitle ("Output peak");
    for (auto& caption : captions)
        caption.setAccessible (false);

    startTimer (100);
}

SectionLevelMeter::~SectionLevelMeter()
{
    stopTimer();
}

void SectionLevelMeter::refresh()
{
    // When no shaperActive callback is set, the section counts as active.
    const bool active = feed.shaperActive == nullptr || feed.shaperActive();
    for (auto& meter : meters)
        meter.active = active;
    for (auto& readout : peakLabels)
        readout.active = active;
    for (auto& caption : captions)
        caption.setActive (active);
}

void SectionLevelMeter::paint (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());
    g.fillAll (colours[0]);
    g.setColour (palette::grey37);
    // The 2-pixel line is centred on x = 0, so only its right half falls inside the component.
    g.drawLine (0.0f, 0.0f, 0.0f, h, 2.0f);
}

void SectionLevelMeter::resized()
{
    const int H = getHeight();
    // The bars leave 43 px below them. For H = 200, b is 157, so the bars run from y 6 to 163, the
    // readout starts at 167 and the caption at 181.
    const int b = H - 43;
    // Each pair is two 6 px bars 2 px apart. The first pair spans x 8 to 22 and its 34 px readout
    // and caption span -2 to 32, both centred on x 15. The second pair is centred the same way on
    // x 45.
    meters[0].setBounds (8, 6, 6, b);
    meters[1].setBounds (meters[0].getRight() + 2, 6, 6, b);
    peakLabels[0].setBounds (-2, H - 33, 34, 19);
    captions[0].setBounds (-2, H - 19, 34, 19);
    meters[2].setBounds (38, 6, 6, b);
    meters[3].setBounds (meters[2].getRight() + 2, 6, 6, b);
    peakLabels[1].setBounds (28, H - 33, 34, 19);
    captions[1].setBounds (28, H - 19, 34, 19);
}

} // namespace th
