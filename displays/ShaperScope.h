#pragma once

#include "dsp/InputRange.h"
#include "dsp/ShaperCurves.h"
#include "widgets/ColourTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <limits>

namespace th
{

/** The shaper's transfer curve for the current settings, over the shaper inputs that a full-scale signal
    reaches (times 1.2), with the part the input signal used since the last refresh drawn brighter.

    Polls the parameters and takes the input range every 50 ms; evaluates the same curve functions as the
    shaper, never the audio thread's objects. */
class ShaperScope : public juce::Component, private juce::Timer
{
public:
    enum ColourSlot
    {
        unusedBackground = 0,
        axis = 1,
        frame = 2,
        curve = 3,
        curveInactive = 4,
        unusedCurveHalf = 5
    };

    ShaperScope (juce::AudioProcessorValueTreeState* valueTree, InputRange* inputRange);
    ~ShaperScope() override;

    void setActive (bool isActive) { active = isActive; }

    /** Reads the parameters and takes the input range, then repaints if that changed what the scope draws; the
        timer calls this every 50 ms. */
    void refresh();

    void paint (juce::Graphics& g) override;
    /** A read-only image for screen readers: "Transfer curve". */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Shaper input to x, curve output (-1 to 1) to y, in component pixels. */
    float xFor (float input) const;
    float yFor (float output) const;
    float driveGain() const;

    juce::AudioProcessorValueTreeState* valueTree;
    InputRange* inputRange;
    ColourTable colours;
    std::array<float, 5> boostFactors = boostFactorsByChoice;
    bool active = true;
    int type = 1;
    float driveDb = 0.0f;
    float offset = 0.0f;
    float rangeHigh = 0.0f;
    float rangeLow = 0.0f;
    float spanFactor = 1.2f;

private:
    // Looked up once: the timer reads them twenty times a second.
    std::atomic<float>* typeValue = nullptr;
    std::atomic<float>* gainValue = nullptr;
    std::atomic<float>* boostValue = nullptr;
    std::atomic<float>* offsetValue = nullptr;

    void timerCallback() override { refresh(); }
    float shape (float input) const;

    /** The curve is drawn through 1001 points spaced evenly over the inputs shown; the highlight is the run of
        them that the input range covers. */
    struct PointRun
    {
        int first = 0, last = -1;
        bool operator== (const PointRun& o) const { return first == o.first && last == o.last; }
    };
    static constexpr PointRun allPoints { 0, std::numeric_limits<int>::max() };
    /** Calls visit (index, input) for each of the points, in order. */
    template <typename Visit>
    void forEachPoint (Visit visit) const;
    PointRun pointsWithin (float low, float high) const;
    juce::Path curvePath (PointRun run) const;

    /** Everything the pixels depend on besides the size and the colours, as of the last refresh: a refresh that
        changes none of it (settings untouched, the signal covering the same points) asks for no paint. */
    struct Drawn
    {
        int type = -1;
        float driveDb = 0.0f, offset = 0.0f;
        bool active = false;
        PointRun highlight;
        bool operator== (const Drawn& o) const
        {
            return type == o.type && driveDb == o.driveDb && offset == o.offset && active == o.active
                   && highlight == o.highlight;
        }
    };
    Drawn lastRefresh;
    Drawn drawn() const;

    /** A stroked path (the outline that strokePath would fill) kept between paints: rebuilding the two
        1001-point curves and stroking them 20 times a second was most of the window's drawing time, while
        they change only with the settings, the size, the display scale and (the highlight) the points the input
        range covers. */
    struct CurveKey
    {
        int type = 0;
        float driveDb = 0.0f, offset = 0.0f, spanFactor = 0.0f, width = 0.0f, height = 0.0f,
              pixelScale = 0.0f;
        PointRun points;
        bool operator== (const CurveKey& o) const
        {
            return type == o.type && driveDb == o.driveDb && offset == o.offset && spanFactor == o.spanFactor
                   && width == o.width && height == o.height && pixelScale == o.pixelScale
                   && points == o.points;
        }
    };
    struct StrokedCurve
    {
        CurveKey key;
        bool valid = false;
        juce::Path outline;
    };
    StrokedCurve curveCache, highlightCache;

    const juce::Path& stroked (StrokedCurve& cache, const CurveKey& key);
};

} // namespace th
