#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace th
{
/** A parameter's own value (an atomic), in its units: a host's automation sets it on the audio thread, and the
    parameter tree's copy of it follows only when the parameter's listeners are told, on the message thread. The
    same number as that copy, which is made the same way.

    A host can send anything, and JUCE passes a NaN from automation straight into the value: a value that is not a
    finite number reads as `inUse`. The normalised value is held to 0..1 before it is converted, as JUCE's
    conversion would hold it (which also asserts that it need not). */
inline float plainValueOf (const juce::RangedAudioParameter* parameter, float inUse) noexcept
{
    if (parameter == nullptr)
        return inUse;
    const float normalised = parameter->getValue();
    if (! std::isfinite (normalised))
        return inUse;
    const float value = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
    return std::isfinite (value) ? value : inUse;
}
} // namespace th
