#pragma once

namespace th
{

/** The four transfer curves of the shaper, in the order of the "type" choice. Each maps a driven sample
    (any finite float) to the shaped sample; all are odd functions bounded by ±1. */
float hardClip (float x) noexcept;
float softClip (float x) noexcept;
float sinClip (float x) noexcept;
float tanhClip (float x) noexcept;

/** Identity below |x| < threshold, then a tanh knee that approaches ±1 with slope 1 at the threshold.
    A threshold of exactly 1 degenerates to the hard clip. */
float softKnee (float x, float threshold) noexcept;

using CurveFunction = float (*) (float);

/** The curve for a "type" choice index 0 to 3, or nullptr for any other index. */
CurveFunction curveForType (int typeIndex) noexcept;

} // namespace th
