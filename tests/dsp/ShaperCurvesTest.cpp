#include "dsp/ShaperCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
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
    const float below = std::nextafter (0.8f, 0.0f);
    EXPECT_NEAR (th::softClip (0.8f), th::softClip (below), 1e-6);

    const float h = 1e-3f;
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
    EXPECT_EQ (th::curveForType (4), nullptr);
    EXPECT_EQ (th::curveForType (-1), nullptr);
}
