#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace vexa
{

/** What a value typed by a user means for the parameter with this id, from the plug-in's own parameter
    definitions: the normalised value (as a host sets it) for a plain number within the parameter's range, or for
    one of its value texts (case-insensitive) or choice indices. Returns nothing and sets `error` for an unknown
    id or a text that is neither. */
std::optional<float> normalisedValueFor (const juce::String& id, const juce::String& text,
                                         juce::String& error);

/** A parameter built from the plug-in's definition for this id (its name, range, default and value texts), or
    nullptr for an unknown id. */
std::unique_ptr<juce::RangedAudioParameter> createParameterFor (const juce::String& id);

} // namespace vexa
