#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vexa
{

/** A few seconds of music-like stereo material: a sustained A-minor chord with a few harmonics and a
    decaying kick-like drum hit on every beat, peaking near -3 dBFS. Deterministic. */
juce::AudioBuffer<float> makeDefaultSignal (double sampleRate, double seconds = 4.0);

} // namespace vexa
