/*
 * Parses the compiled-in preset table once into FactoryPreset records and offers lookup by name
 * and a slug maker for names. readTable() accepts the table only when every entry is well formed:
 * one bad entry, or a bad top level, leaves the list empty.
 */
#include "common/FactoryPresets.h"

#include <nlohmann/json.hpp>

namespace vexa
{

// The text of presets/factory.json, compiled in by the build.
extern const char* const factoryPresetsJson;

namespace
{
std::vector<FactoryPreset> readTable()
{
    std::vector<FactoryPreset> presets;
    // ordered_json keeps the settings in the order the table gives them.
    const auto table = nlohmann::ordered_json::parse (factoryPresetsJson, nullptr, false);
    if (table.is_discarded() || ! table.is_object() || ! table.contains ("presets")
        || ! table["presets"].is_array())
        return presets;

    for (const auto& entry : table["presets"])
    {
        if (! entry.is_object() || ! entry.value ("name", nlohmann::ordered_json()).is_string()
            || ! entry.value ("description", nlohmann::ordered_json()).is_string()
            || ! entry.value ("settings", nlohmann::ordered_json()).is_object())
            return {};

        FactoryPreset preset;
        preset.name = juce::String::fromUTF8 (entry["name"].get<std::string>().c_str());
        preset.description = juce::String::fromUTF8 (entry["description"].get<std::string>().c_str());
        // Settings keep the table's order, and each value must be a JSON string; an unquoted
        // number rejects the whole table.
        for (const auto& [id, value] : entry["settings"].items())
        {
            if (! value.is_string())
                return {};
            preset.settings.emplace_back (juce::String::fromUTF8 (id.c_str()),
                                          juce::String::fromUTF8 (value.get<std::string>().c_str()));
        }
        presets.push_back (std::move (preset));
    }
    return presets;
}
} // namespace

const std::vector<FactoryPreset>& factoryPresets()
{
    // A function-local static, so the table is parsed on the first call only and later calls
    // return the same vector.
    static const auto presets = readTable();
    return presets;
}

const FactoryPreset* findFactoryPreset (const juce::String& name)
{
    // Only the searched-for name is trimmed; the first preset whose name matches it ignoring case
    // is returned.
    for (const auto& preset : factoryPresets())
        if (preset.name.equalsIgnoreCase (name.trim()))
            return &preset;
    return nullptr;
}

juce::String presetSlug (const juce::String& name)
{
    juce::String slug;
    bool gap = false;
    for (const auto c : name.toLowerCase())
    {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        {
            // A dash is written only before a letter or digit that follows a gap, and only once
            // the slug has something, so leading and trailing punctuation vanish: " Warm Tape
            // (Live)!" gives "warm-tape-live". Letters outside a to z count as gaps.
            if (gap && slug.isNotEmpty())
                slug << '-';
            slug << juce::String::charToString (c);
            gap = false;
        }
        else
        {
            gap = true;
        }
    }
    return slug;
}

} // namespace vexa
