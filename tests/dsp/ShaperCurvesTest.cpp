/*
 * Checks the waveshaping curves and curveForType, both against values worked out in double
 * precision and against plain float std:: versions of each formula. Fixed cases pin individual
 * outputs, the knee of softClip is checked for continuity and unit slope, and sinClip is checked
 * for flatness past pi/2. A dense sweep, with extra points packed around every knee, bounds the
 * fast tanh, soft and sin evaluations to within 1e-6 of the references and requires hardClip to
 * equal std::clamp exactly.
 */
#include "dsp/ShaperCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// One fixed point on a curve: a label for failure messages, the curve, a float input and the
// expected output in double.
struct CurveCase
{
    const char* name;
    th::CurveFunction curve;
    float input;
    double expected;
};

// Values from the curve definitions, computed independently in double precision.
const CurveCase curveCases[] = {
    { "hard clip passes 0.5", th::hardClip, 0.5f, 0.5 },
    { "hard clip passes 1", th::hardClip, 1.0f, 1.0 },
    { "hard clip limits 1.5", th::hardClip, 1.5f, 1.0 },
    { "hard clip limits -7", th::hardClip, -7.0f, -1.0 },
    { "soft clip identity at 0.5", th::softClip, 0.5f, 0.5 },
    { "soft clip identity at 0.8", th::softClip, 0.8f, 0.8 },
    { "soft clip identity at -0.8", th::softClip, -0.8f, -0.8 },
    { "soft clip knee at 2", th::softClip, 2.0f, 0.8 + 0.2 * std::tanh (6.0) },
    { "soft clip knee at -2", th::softClip, -2.0f, -(0.8 + 0.2 * std::tanh (6.0)) },
    { "soft clip knee at 0.9", th::softClip, 0.9f, 0.8 + 0.2 * std::tanh (0.5) },
    { "soft clip approaches 1", th::softClip, 100.0f, 1.0 },
    { "sin clip at 1", th::sinClip, 1.0f, std::sin (1.0) },
    { "sin clip flat at 2", th::sinClip, 2.0f, 1.0 },
    { "sin clip flat at -2", th::sinClip, -2.0f, -1.0 },
    { "sin clip at -0.5", th::sinClip, -0.5f, std::sin (-0.5) },
    { "tanh at 0.5", th::tanhClip, 0.5f, std::tanh (0.5) },
    { "tanh at -3", th::tanhClip, -3.0f, std::tanh (-3.0) },
};
} // namespace

TEST (ShaperCurves, MapSamplesAsDefined)
{
    for (const auto& c : curveCases)
        EXPECT_NEAR (c.curve (c.input), c.expected, 1e-6) << c.name;
}

TEST (ShaperCurves, SoftClipIsContinuousWithSlopeOneAtTheKnee)
{
    // below is the largest float under 0.8, so the two sides of the knee are compared with no gap
    // between them.
    const float below = std::nextafter (0.8f, 0.0f);
    EXPECT_NEAR (th::softClip (0.8f), th::softClip (below), 1e-6);

    const float h = 1e-3f;
    // A forward difference with h = 1e-3 just above the knee must give a slope of 1 within 1e-2; a
    // huge input must saturate without passing 1.
    EXPECT_NEAR ((th::softClip (0.8f + h) - th::softClip (0.8f)) / h, 1.0f, 1e-2f);
    EXPECT_LT (th::softClip (1e6f), 1.0f + 1e-7f);
}

TEST (ShaperCurves, SoftKneeWithThresholdOneIsHardClip)
{
    for (const float x : { -3.0f, -1.0f, -0.3f, 0.999f, 1.0f, 2.5f })
        EXPECT_EQ (th::softKnee (x, 1.0f), th::hardClip (x)) << x;
}

TEST (ShaperCurves, SinClipIsFlatBeyondHalfPi)
{
    // Just above the threshold of 1.5707964 the output must be exactly ±1; at the threshold itself
    // sin is within 1e-7 of 1.
    EXPECT_EQ (th::sinClip (1.5707965f), 1.0f);
    EXPECT_NEAR (th::sinClip (1.5707964f), 1.0f, 1e-7f);
    EXPECT_EQ (th::sinClip (-1.5707965f), -1.0f);
}

TEST (ShaperCurves, TypeIndexSelectsCurveAndRejectsOthers)
{
    EXPECT_EQ (th::curveForType (0), &th::hardClip);
    EXPECT_EQ (th::curveForType (1), &th::softClip);
    EXPECT_EQ (th::curveForType (2), &th::sinClip);
    EXPECT_EQ (th::curveForType (3), &th::tanhClip);
    // Indexes outside 0 to 3 give nullptr. The processor test relies on this when it keeps its
    // current curve for type 7.
    EXPECT_EQ (th::curveForType (4), nullptr);
    EXPECT_EQ (th::curveForType (-1), nullptr);
}

namespace
{
// The curves as defined, with the float std:: functions: what the fast evaluations must match.
float referenceSoftClip (float x)
{
    // The threshold t is 0.8 and the headroom b is 0.2. Above t, b × tanh((x - t) / b) starts with
    // slope 1 and approaches b, so the output tends to 1. For example, x = 0.9 gives 0.8 + 0.2 ×
    // tanh(0.5), matching the fixed case.
    const float t = 0.8f, b = 1.0f - t;
    if (std::abs (x) < t)
        return x;
    return x > 0.0f ? t + b * std::tanh ((x - t) / b) : -(t + b * std::tanh ((-x - t) / b));
}

float referenceSinClip (float x)
{
    // Beyond ±1.5707964 the output is held at ±1; inside that range it is sin(x).
    return x > 1.5707964f ? 1.0f : (x < -1.5707964f ? -1.0f : std::sin (x));
}

// Where a curve changes its formula: hard clip's and the tanh approximation's limits, sin clip's pi/2, soft clip's
// threshold, and the smallest inputs.
const float knees[] = { 1.0f, 1.5707964f, 0.8f, 0.0004f, 7.9053111f };
// The number of consecutive floats taken on each side of every knee.
constexpr int neighboursPerSide = 4096;

// A dense sweep over -12..12 (every 1e-4), the 4096 floats on each side of every knee (and of its negative),
// then large magnitudes.
std::vector<float> sweep()
{
    std::vector<float> xs;
    // 240001 points from -12 to 12, computed by float multiplication and so not exact decimals.
    for (int i = -120000; i <= 120000; ++i)
        xs.push_back ((float) i * 1e-4f);
    for (const float knee : knees)
    {
        float up = knee, down = knee;
        for (int i = 0; i < neighboursPerSide; ++i)
        {
            // Each step adds the float above and the float below the knee, each with its mirror.
            // The first step adds the knee twice, which does no harm when taking a maximum.
            xs.insert (xs.end(), { up, -up, down, -down });
            up = std::nextafter (up, 100.0f);
            down = std::nextafter (down, -100.0f);
        }
    }
    // Magnitudes growing by 1.7 each step from 12 up to just under 1e30, in both signs, to reach
    // the curves' saturated tails.
    for (float big = 12.0f; big < 1e30f; big *= 1.7f)
        xs.insert (xs.end(), { big, -big });
    return xs;
}
} // namespace

TEST (ShaperCurves, FastEvaluationsStayWithinOneMillionthOfStd)
{
    const auto xs = sweep();

    // Every knee's neighbourhood is in the sweep, as far out as the last float asked for.
    for (const float knee : knees)
    {
        // After 4095 steps these are the last floats the sweep pushed, because each value is
        // pushed before it is stepped.
        float farAbove = knee, farBelow = knee;
        for (int i = 1; i < neighboursPerSide; ++i)
        {
            farAbove = std::nextafter (farAbove, 100.0f);
            farBelow = std::nextafter (farBelow, -100.0f);
        }
        for (const float x : { farAbove, farBelow, -farAbove, -farBelow })
            EXPECT_NE (std::find (xs.begin(), xs.end(), x), xs.end()) << "knee " << knee << ": " << x;
    }

    // The worst absolute errors, held in double so that comparing them with 1e-6 is not rounded.
    double worstTanh = 0, worstSoft = 0, worstSin = 0;
    for (const float x : xs)
    {
        worstTanh = std::max (worstTanh, (double) std::abs (th::tanhClip (x) - std::tanh (x)));
        worstSoft = std::max (worstSoft, (double) std::abs (th::softClip (x) - referenceSoftClip (x)));
        worstSin = std::max (worstSin, (double) std::abs (th::sinClip (x) - referenceSinClip (x)));
        // Hard clip must be exact, not approximate, for every input in the sweep.
        ASSERT_EQ (th::hardClip (x), std::clamp (x, -1.0f, 1.0f)) << x;
    }
    EXPECT_LT (worstTanh, 1e-6);
    EXPECT_LT (worstSoft, 1e-6);
    EXPECT_LT (worstSin, 1e-6);
}
