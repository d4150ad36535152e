/*
 * Paints the help strip: a background fill, an optional one-pixel frame, then one line of the
 * registry's current text. The box stores no text itself, so it shows whatever the registry holds
 * at paint time.
 */
#include "widgets/HintBox.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace zyl
{

HintBox::HintBox()
    : colours (
        { { background, palette::window }, { frame, juce::Colour (0x80A0A0A0) }, { text, palette::greyA0 } })
    , font (fonts::fontArial12_5())
{
}

void HintBox::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (colours[background]);

    if (drawFrame)
    {
        juce::Path outline;
        // The half-pixel offset puts the one-pixel stroke on the outermost pixel row and column
        // instead of splitting it across two.
        outline.addRectangle (0.5f, 0.5f, static_cast<float> (w) - 1.0f, static_cast<float> (h) - 1.0f);
        g.setColour (colours[frame]);
        g.strokePath (outline,
                      juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setFont (font);
    g.setColour (colours[text]);
    const auto hint = registry != nullptr ? registry->getCurrentText() : juce::String();
    // Starts 5 px in; text that is too long ends in an ellipsis.
    g.drawText (hint, juce::Rectangle<int> (5, 1, w - 5, h), juce::Justification::centredLeft, true);
}

} // namespace zyl
