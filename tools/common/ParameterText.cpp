#include "common/ParameterText.h"

#include "plugin/Parameters.h"

namespace vexa
{

namespace
{
bool isNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE");
}

/** A choice among `texts`, by text (any case) or by index. */
std::optional<float> choiceFor (const juce::RangedAudioParameter& parameter, const juce::StringArray& texts,
                                const juce::String& text, juce::String& error)
{
    const auto trimmed = text.trim();
    int index = -1;
    for (int i = 0; i < texts.size() && index < 0; ++i)
        if (texts[i].equalsIgnoreCase (trimmed))
            index = i;
    if (index < 0 && isNumber (trimmed) && trimmed == juce::String (trimmed.getIntValue()))
        index = trimmed.getIntValue();

    if (index < 0 || index >= texts.size())
    {
        error = "'" + text + "' is not one of " + texts.joinIntoString (", ");
        return std::nullopt;
    }
    return parameter.convertTo0to1 ((float) index);
}
} // namespace

std::optional<float> normalisedValueFor (const juce::String& id, const juce::String& text,
                                         juce::String& error)
{
    const th::Parameters definitions;
    const auto matches = [&] (const auto& def) { return def.id == id; };

    for (const auto* def : { &definitions.active })
        if (matches (*def))
            return choiceFor (*my::createParameter (*def), { def->offText, def->onText }, text, error);

    for (const auto* def : { &definitions.type, &definitions.boost, &definitions.oversampling })
        if (matches (*def))
            return choiceFor (*my::createParameter (*def), def->choices, text, error);

    for (const auto* def : { &definitions.gain, &definitions.offset, &definitions.mix, &definitions.output,
                             &definitions.autoGain })
        if (matches (*def))
        {
            if (! isNumber (text))
            {
                error = "'" + text + "' is not a number";
                return std::nullopt;
            }
            const double value = text.getDoubleValue();
            if (value < def->minValue || value > def->maxValue)
            {
                error = "'" + text + "' is outside " + juce::String (def->minValue) + " to "
                        + juce::String (def->maxValue);
                return std::nullopt;
            }
            return my::createParameter (*def)->convertTo0to1 ((float) value);
        }

    error = "unknown parameter id '" + id + "'";
    return std::nullopt;
}

} // namespace vexa
