#pragma once

#include "common/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace vexa
{

/** The plug-in's parameter ids in the order the host lists them. A hosted VST3 module exposes only names and
    indices, so the host side maps our ids to indices through this list. */
const juce::StringArray& parameterIds();

/** Loads a VST3 bundle with JUCE's VST3 hosting, as a DAW does, and prepares it for stereo processing.
    Returns nullptr and sets `error` when the file is missing or holds no loadable plug-in. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate,
                                                     int blockSize, juce::String& error);

/** The hosted parameter for one of our ids, or nullptr. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id);

/** Lets the hosted plug-in's messages (latency and parameter updates) arrive. */
void pumpMessages (int milliseconds);

} // namespace vexa
