#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

/** The parameter's own value for `text` (its unit, a choice's index, 0 or 1), as the plug-in denormalises what a
    host sets, or its default for an empty text: what an LV2 port takes. Nothing and `error` as above. */
std::optional<float> plainValueFor (const juce::String& id, const juce::String& text, juce::String& error);

/** Every parameter's own value, in the host's order, for a list of settings (id, text); the parameters they do
    not name at their defaults. */
std::optional<std::vector<std::pair<juce::String, float>>>
plainValuesFor (const std::vector<std::pair<juce::String, juce::String>>& settings, juce::String& error);

} // namespace vexa
