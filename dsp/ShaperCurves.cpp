/*
 * Maps a "type" choice index 0 to 3 to its transfer curve through ShaperType, and any other index
 * to nullptr.
 */
#include "dsp/ShaperCurves.h"

namespace th
{

CurveFunction curveForType (int typeIndex) noexcept
{
    switch (static_cast<ShaperType> (typeIndex))
    {
        case ShaperType::hardClip: return hardClip;
        case ShaperType::softClip: return softClip;
        case ShaperType::sinClip: return sinClip;
        case ShaperType::tanh: return tanhClip;
        default: return nullptr;
    }
}

} // namespace th
