#include "dsp/ShaperCurves.h"

namespace th
{

CurveFunction curveForType (int typeIndex) noexcept
{
    switch (typeIndex)
    {
        case 0: return hardClip;
        case 1: return softClip;
        case 2: return sinClip;
        case 3: return tanhClip;
        default: return nullptr;
    }
}

} // namespace th
