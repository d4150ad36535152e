#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace vexa
{

/** What a value typed by a user means for a parameter, seen as a host sees it: the normalised value for a plain
    number within the parameter's range (read from its value texts at both ends), or for one of its value texts
    (case-insensitive) or choice indices. Returns nothing and sets `error` when the text is neither. */
std::optional<float> normalisedValueFor (juce::AudioProcessorParameter& parameter, const juce::String& text,
                                         juce::String& error);

} // namespace vexa
