#pragma once

// Four floats in one vector register, with the few operations the oversampler's vectorised kernel needs: SSE2 on
// x86-64, NEON on 64-bit ARM. Each operation is exact lane for lane (IEEE single-precision arithmetic, or moves
// that do not touch the bits), so the kernel computes the same samples on both. The build keeps the compiler from
// fusing a multiplication and an addition into one rounding (see the top-level CMakeLists.txt).

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VEXA_FOUR_LANES 1
#include <emmintrin.h>
#elif defined(__aarch64__) || defined(_M_ARM64)
#define VEXA_FOUR_LANES 1
#include <arm_neon.h>
#else
#define VEXA_FOUR_LANES 0
#endif

#if VEXA_FOUR_LANES
namespace vexa::lanes
{
#if defined(__aarch64__) || defined(_M_ARM64)
using Four = float32x4_t;

inline Four load (const float* aligned) noexcept
{
    return vld1q_f32 (aligned);
}
inline void store (float* aligned, Four v) noexcept
{
    vst1q_f32 (aligned, v);
}
inline Four add (Four a, Four b) noexcept
{
    return vaddq_f32 (a, b);
}
inline Four subtract (Four a, Four b) noexcept
{
    return vsubq_f32 (a, b);
}
inline Four multiply (Four a, Four b) noexcept
{
    return vmulq_f32 (a, b);
}
inline Four everywhere (float x) noexcept
{
    return vdupq_n_f32 (x);
}

/** a a b b */
inline Four pairOf (float a, float b) noexcept
{
    return vcombine_f32 (vdup_n_f32 (a), vdup_n_f32 (b));
}
/** v0 v0 v2 v2 */
inline Four evenTwice (Four v) noexcept
{
    return vtrn1q_f32 (v, v);
}
/** v1 v1 v3 v3 */
inline Four oddTwice (Four v) noexcept
{
    return vtrn2q_f32 (v, v);
}
/** v0 v2 v0 v2 */
inline Four evens (Four v) noexcept
{
    return vuzp1q_f32 (v, v);
}
/** v1 v3 v1 v3 */
inline Four odds (Four v) noexcept
{
    return vuzp2q_f32 (v, v);
}
/** a0 b1 a2 b3 */
inline Four evenFromOddFrom (Four a, Four b) noexcept
{
    const uint32x4_t even = { 0xffffffffu, 0, 0xffffffffu, 0 };
    return vbslq_f32 (even, a, b);
}
/** a0 b0 a1 b1 */
inline Four interleaveLow (Four a, Four b) noexcept
{
    return vzip1q_f32 (a, b);
}
/** low[0] low[1] high[0] high[1] */
inline Four loadHalves (const float* low, const float* high) noexcept
{
    return vcombine_f32 (vld1_f32 (low), vld1_f32 (high));
}
/** Lanes 0 and 1 to `low`, lanes 2 and 3 to `high`. */
inline void storeHalves (float* low, float* high, Four v) noexcept
{
    vst1_f32 (low, vget_low_f32 (v));
    vst1_f32 (high, vget_high_f32 (v));
}
/** Lane 0 to `first`, lane 1 to `second`. */
inline void storeFirstTwo (float* first, float* second, Four v) noexcept
{
    vst1q_lane_f32 (first, v, 0);
    vst1q_lane_f32 (second, v, 1);
}
#else
using Four = __m128;

inline Four load (const float* aligned) noexcept
{
    return _mm_load_ps (aligned);
}
inline void store (float* aligned, Four v) noexcept
{
    _mm_store_ps (aligned, v);
}
inline Four add (Four a, Four b) noexcept
{
    return _mm_add_ps (a, b);
}
inline Four subtract (Four a, Four b) noexcept
{
    return _mm_sub_ps (a, b);
}
inline Four multiply (Four a, Four b) noexcept
{
    return _mm_mul_ps (a, b);
}
inline Four everywhere (float x) noexcept
{
    return _mm_set1_ps (x);
}

/** a a b b */
inline Four pairOf (float a, float b) noexcept
{
    const __m128 both = _mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b));
    return _mm_shuffle_ps (both, both, _MM_SHUFFLE (1, 1, 0, 0));
}
/** v0 v0 v2 v2 */
inline Four evenTwice (Four v) noexcept
{
    return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 0, 0));
}
/** v1 v1 v3 v3 */
inline Four oddTwice (Four v) noexcept
{
    return _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 1, 1));
}
/** v0 v2 v0 v2 */
inline Four evens (Four v) noexcept
{
    return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 0, 2, 0));
}
/** v1 v3 v1 v3 */
inline Four odds (Four v) noexcept
{
    return _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 1, 3, 1));
}
/** a0 b1 a2 b3 */
inline Four evenFromOddFrom (Four a, Four b) noexcept
{
    const __m128 gathered = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 2, 0)); // a0 a2 b1 b3
    return _mm_shuffle_ps (gathered, gathered, _MM_SHUFFLE (3, 1, 2, 0));
}
/** a0 b0 a1 b1 */
inline Four interleaveLow (Four a, Four b) noexcept
{
    return _mm_unpacklo_ps (a, b);
}
/** low[0] low[1] high[0] high[1] */
inline Four loadHalves (const float* low, const float* high) noexcept
{
    const __m128 in = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (low));
    return _mm_loadh_pi (in, reinterpret_cast<const __m64*> (high));
}
/** Lanes 0 and 1 to `low`, lanes 2 and 3 to `high`. */
inline void storeHalves (float* low, float* high, Four v) noexcept
{
    _mm_storel_pi (reinterpret_cast<__m64*> (low), v);
    _mm_storeh_pi (reinterpret_cast<__m64*> (high), v);
}
/** Lane 0 to `first`, lane 1 to `second`. */
inline void storeFirstTwo (float* first, float* second, Four v) noexcept
{
    _mm_store_ss (first, v);
    _mm_store_ss (second, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
}
#endif
} // namespace vexa::lanes
#endif
