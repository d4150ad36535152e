#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace vexa
{

/** One of the factory presets of presets/factory.json: its settings are the parameters it changes from their
    defaults, by id, as value texts or plain numbers (what vexa-render --set takes). */
struct FactoryPreset
{
    juce::String name;
    juce::String description;
    std::vector<std::pair<juce::String, juce::String>> settings;
};

/** The factory presets in the table's order (the table is compiled in). Empty if the table does not read as
    one: the build checks it when it generates the preset files. */
const std::vector<FactoryPreset>& factoryPresets();

/** The factory preset of that name (any case), or nullptr. */
const FactoryPreset* findFactoryPreset (const juce::String& name);

/** A name made for URIs and file names: lower case, runs of other characters as one '-'. */
juce::String presetSlug (const juce::String& name);

} // namespace vexa
