/*
 * Plots the shaper's transfer curve over a window of inputs centred on the offset and highlights
 * the stretch that recent input levels reach. A 50 ms timer calls refresh, which reads type, gain,
 * boost and offset from the parameter tree and the input range's extremes. It repaints only when
 * the Drawn state has changed. paint strokes the whole curve and, when active, the highlighted run
 * over it, each outline cached under a key of everything that shapes it. forEachPoint places the
 * points for both pointsWithin and curvePath, so their indices agree.
 */
#include "displays/ShaperScope.h"

#include "widgets/ReadOnlyAccessibility.h"

#include "dsp/ParameterIds.h"
#include "dsp/ShaperCurves.h"
#include "widgets/Palette.h"

namespace th
{

ShaperScope::ShaperScope (juce::AudioProcessorValueTreeState* tree, InputRange* range)
    : valueTree (tree)
    , inputRange (range)
    , colours ({ { unusedBackground, palette::scope },
                 { axis, palette::grey50 },
                 { frame, palette::grey37 },
                 { curve, palette::accent },
                 { curveInactive, palette::grey78 },
                 { unusedCurveHalf, palette::halfAlpha (palette::accent) } })
{
    setTitle ("Transfer curve");
    setDescription ("The shaper's curve for the current settings, with the range of input levels in use.");
    if (valueTree != nullptr)
    {
        // The raw atomics are kept so each tick reads values without an ID lookup. Without a tree
        // they stay null, and raw() then reads 0.
        typeValue = valueTree->getRawParameterValue (ids::type);
        gainValue = valueTree->getRawParameterValue (ids::gain);
        boostValue = valueTree->getRawParameterValue (ids::boost);
        offsetValue = valueTree->getRawParameterValue (ids::offset);
    }
    startTimer (50);
}

ShaperScope::~ShaperScope()
{
    stopTimer();
}

float ShaperScope::driveGain() const
{
    return juce::Decibels::decibelsToGain (driveDb);
}

void ShaperScope::refresh()
{
    const auto raw = [] (const std::atomic<float>* value) { return value != nullptr ? value->load() : 0.0f; };

    if (valueTree != nullptr)
    {
        // The boost value is truncated and clamped to an index, so a value past either end uses
        // the first or the last factor.
        const int boost =
            juce::jlimit (0, (int) boostFactors.size() - 1, static_cast<int> (raw (boostValue)));
        driveDb = raw (gainValue) * boostFactors[(size_t) boost];
        type = static_cast<int> (raw (typeValue));
        offset = raw (offsetValue);
    }

    // A drive of -100 dB or less counts as silence and scales the range to 0. Otherwise this is
    // 10^(dB / 20); 6 dB gives about 1.995.
    const float g = driveDb > -100.0f ? std::pow (10.0f, driveDb * 0.05f) : 0.0f;
    if (inputRange != nullptr)
    {
        // Scaled by the drive gain, the range is in the curve's input units; drawn() and paint
        // then shift it by the offset.
        rangeHigh = inputRange->takeMax() * g;
        rangeLow = inputRange->takeMin() * g;
    }

    const auto now = drawn();
    // The highlight run is part of the drawn state, so a range change that moves no point boundary
    // causes no repaint.
    if (now == lastRefresh)
        return;
    lastRefresh = now;
    repaint();
}

ShaperScope::Drawn ShaperScope::drawn() const
{
    Drawn d;
    d.type = type;
    d.driveDb = driveDb;
    d.offset = offset;
    d.active = active;
    if (active)
        d.highlight = pointsWithin (offset + rangeLow, offset + rangeHigh);
    return d;
}

float ShaperScope::xFor (float input) const
{
    // The window spans offset ± spanFactor × gain, mapped onto the frame inset 6.5 px on each
    // side. With width 213, offset 0 and halfSpan 2, input 0 maps to 0.5 × 200 + 6.5 = 106.5, the
    // centre.
    const float halfSpan = spanFactor * driveGain();
    return ((input - offset + halfSpan) / (2.0f * halfSpan)) * (static_cast<float> (getWidth()) - 13.0f)
           + 6.5f;
}

float ShaperScope::yFor (float output) const
{
    // Output +1 maps to the top edge at 6.5, -1 to h - 6.5, and 0 to h / 2.
    return (1.0f - output) / 2.0f * (static_cast<float> (getHeight()) - 13.0f) + 6.5f;
}

float ShaperScope::shape (float input) const
{
    // Another index draws a flat line at 0.
    const auto curveFunction = curveForType (type);
    return curveFunction != nullptr ? curveFunction (input) : 0.0f;
}

template <typename Visit>
void ShaperScope::forEachPoint (Visit visit) const
{
    // Accumulated float steps, not i * step: the curve's points have always been placed this way.
    const float g = driveGain();
    const float halfSpan = spanFactor * g;
    // The span is cut into 1000 steps, giving about 1001 points; whether the end point is reached
    // depends on float rounding.
    const float step = (2.0f * spanFactor * g) / 1000.0f;
    int i = 0;
    for (float e = offset - halfSpan; e <= offset + halfSpan; e += step, ++i)
        visit (i, e);
}

ShaperScope::PointRun ShaperScope::pointsWithin (float low, float high) const
{
    // {0, -1} is the empty run (last < first). curvePath then keeps no point and returns an empty
    // path.
    PointRun run { 0, -1 };
    forEachPoint (
        [&] (int i, float e)
        {
            if (low <= e && e <= high)
            {
                // The inputs only rise, so the matching points are consecutive: the first match
                // opens the run and each later one moves its end.
                if (run.last < run.first)
                    run.first = i;
                run.last = i;
            }
        });
    return run;
}

juce::Path ShaperScope::curvePath (PointRun run) const
{
    juce::Path path;
    bool started = false;
    forEachPoint (
        [&] (int i, float e)
        {
            if (i < run.first || i > run.last)
                return;
            const juce::Point<float> point (xFor (e), yFor (shape (e)));
            if (! started)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
            started = true;
        });
    return path;
}

const juce::Path& ShaperScope::stroked (StrokedCurve& cache, const CurveKey& key)
{
    // The outline is stroked again only when something that shapes it changes. The curve and the
    // highlight keep separate caches, so neither evicts the other.
    if (! cache.valid || ! (cache.key == key))
    {
        const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        cache.outline.clear();
        // The pixel scale sets the stroker's accuracy, as in Graphics::strokePath.
        stroke.createStrokedPath (cache.outline, curvePath (key.points), {}, key.pixelScale);
        cache.key = key;
        cache.valid = true;
    }
    return cache.outline;
}

void ShaperScope::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const juce::PathStrokeType stroke1 (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (colours[frame]);
    g.drawRect (juce::Rectangle<float> (6.5f, 6.5f, w - 13.0f, h - 13.0f), 1.0f);

    g.setColour (colours[axis]);
    juce::Path horizontal;
    horizontal.startNewSubPath (6.5f, h / 2.0f);
    horizontal.lineTo (w - 6.5f, h / 2.0f);
    g.strokePath (horizontal, stroke1);

    juce::Path vertical;
    const float zeroX = xFor (0.0f);
    vertical.startNewSubPath (zeroX, 6.5f);
    vertical.lineTo (zeroX, h - 6.5f);
    g.strokePath (vertical, stroke1);

    // xFor(offset) is w / 2, so the dashed line marks the input equal to the offset. It is drawn
    // only when that differs from the zero axis.
    if (offset != 0.0f)
    {
        const float dashes[] = { 6.0f, 6.0f };
        g.drawDashedLine ({ w / 2.0f, 6.5f, w / 2.0f, h - 6.5f }, dashes, 2, 1.0f);
    }

    CurveKey key {
        type,     driveDb, offset, spanFactor, w, h, g.getInternalContext().getPhysicalPixelScaleFactor(),
        allPoints
    };
    // When active, the whole curve is drawn at half alpha and the used range over it at full
    // colour. When inactive, one colour is used and there is no highlight.
    g.setColour (active ? palette::halfAlpha (colours[curve]) : colours[curveInactive]);
    g.fillPath (stroked (curveCache, key));

    if (active)
    {
        // Only the point run differs from the full curve's key, so the highlight cache is rebuilt
        // when the range moves even if the curve stays the same.
        key.points = pointsWithin (offset + rangeLow, offset + rangeHigh);
        g.setColour (colours[curve]);
        g.fillPath (stroked (highlightCache, key));
    }
}

std::unique_ptr<juce::AccessibilityHandler> ShaperScope::createAccessibilityHandler()
{
    return my::readOnlyAccessibility (*this, juce::AccessibilityRole::image);
}

} // namespace th
