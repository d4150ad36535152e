#include "sections/LogoZylar.h"

namespace zyl
{

void LogoZylar::paint (juce::Graphics& g)
{
    // Unit b: glyphs one unit wide with 0.1 b gaps, standing on the band 0.3 b to 1.3 b; the L's stem reaches
    // the top edge. Five glyphs and four gaps make 5.4 b: 37 pixels at the header's height of 9.
    const float b = static_cast<float> (getHeight()) / 1.3f;
    const float stroke = 0.2f * b;
    const auto at = [b] (float glyph, float x) { return (glyph * 1.1f + x) * b; };
    const auto y = [b] (float v) { return v * b; };

    g.setColour (foregroundColour);

    // Z: two bars and a diagonal.
    g.fillRect (juce::Rectangle<float> (at (0, 0), y (0.3f), b, stroke));
    g.fillRect (juce::Rectangle<float> (at (0, 0), y (1.1f), b, stroke));
    juce::Path diagonal;
    diagonal.addQuadrilateral (at (0, 0.75f), y (0.5f), at (0, 1.0f), y (0.5f), at (0, 0.25f), y (1.1f),
                               at (0, 0.0f), y (1.1f));
    g.fillPath (diagonal);

    // Y: two arms meeting above a stem.
    juce::Path arms;
    arms.addQuadrilateral (at (1, 0.0f), y (0.3f), at (1, 0.22f), y (0.3f), at (1, 0.6f), y (0.85f),
                           at (1, 0.4f), y (0.85f));
    arms.addQuadrilateral (at (1, 0.78f), y (0.3f), at (1, 1.0f), y (0.3f), at (1, 0.6f), y (0.85f),
                           at (1, 0.4f), y (0.85f));
    g.fillPath (arms);
    g.fillRect (juce::Rectangle<float> (at (1, 0.4f), y (0.8f), stroke, y (0.5f)));

    // L: the tall stem and its foot.
    g.fillRect (juce::Rectangle<float> (at (2, 0.0f), 0.0f, stroke, y (1.3f)));
    g.fillRect (juce::Rectangle<float> (at (2, 0.0f), y (1.1f), b, stroke));

    // A: a round bowl with its cut-out and a stem on the right.
    g.fillEllipse (at (3, 0.0f), y (0.3f), b, b);
    g.setColour (backgroundColour);
    g.fillEllipse (at (3, 0.2f), y (0.5f), 0.6f * b, 0.6f * b);
    g.setColour (foregroundColour);
    g.fillRect (juce::Rectangle<float> (at (3, 0.8f), y (0.3f), stroke, b));

    // R: a stem and a shoulder arc.
    g.fillRect (juce::Rectangle<float> (at (4, 0.0f), y (0.3f), stroke, b));
    juce::Path shoulder;
    shoulder.addCentredArc (at (4, 0.6f), y (0.8f), 0.4f * b, 0.4f * b, 0.0f, -pi * 0.5f, 0.0f, true);
    g.strokePath (shoulder,
                  juce::PathStrokeType (stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace zyl
