#pragma once

// How the LV2 bundle's Turtle writes values, shared by the writer of its description and the writer of its
// presets, so that both give lilv the same exact numbers.

#include <juce_core/juce_core.h>

#include <charconv>
#include <iterator>

namespace vexa::lv2
{

/** A Turtle decimal: the shortest text that reads back as the same float, with a point and no exponent. */
inline juce::String turtleDecimal (float value)
{
    char text[64] {};
    const auto result =
        std::to_chars (std::begin (text), std::end (text) - 1, value, std::chars_format::fixed);
    juce::String decimal (text, (size_t) (result.ptr - text));
    if (! decimal.containsChar ('.'))
        decimal << ".0";
    return decimal == "-0.0" ? juce::String ("0.0") : decimal;
}

/** A Turtle string literal. */
inline juce::String turtleString (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

} // namespace vexa::lv2
