/*
 * Turns value texts, from a user or a preset, into normalised 0 to 1 or plain values of the
 * plug-in's parameters. withDefinition() finds the definition record for an id and hands it to a
 * generic lambda, so overload resolution picks the valueFor() that fits a bool, choice or float
 * definition; each builds a parameter from the definition to convert. plainValuesFor() gives every
 * parameter id a value, using defaults where no setting is given.
 */
#include "common/ParameterText.h"

#include "plugin/Parameters.h"

namespace vexa
{

namespace
{
bool isNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    // A character check only: it accepts signs, digits, points and exponents in any order and
    // leaves conversion to getDoubleValue or getIntValue.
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
    // An index is taken only when the text is exactly its own integer, so "2" selects the third
    // choice while "2.0" or "+2" do not.
    if (index < 0 && isNumber (trimmed) && trimmed == juce::String (trimmed.getIntValue()))
        index = trimmed.getIntValue();

    if (index < 0 || index >= texts.size())
    {
        error = "'" + text + "' is not one of " + texts.joinIntoString (", ");
        return std::nullopt;
    }
    // The index is normalised through the parameter's own range rather than divided here.
    return parameter.convertTo0to1 ((float) index);
}

std::optional<float> valueFor (const my::BoolParamDef& def, const juce::String& text, juce::String& error)
{
    // Off is index 0 and on is index 1, so "0", "1" or either text select it.
    return choiceFor (*my::createParameter (def), { def.offText, def.onText }, text, error);
}

std::optional<float> valueFor (const my::ChoiceParamDef& def, const juce::String& text, juce::String& error)
{
    return choiceFor (*my::createParameter (def), def.choices, text, error);
}

std::optional<float> valueFor (const my::FloatParamDef& def, const juce::String& text, juce::String& error)
{
    if (! isNumber (text))
    {
        error = "'" + text + "' is not a number";
        return std::nullopt;
    }
    const double value = text.getDoubleValue();
    // The range is checked on the plain value, before normalising, against the definition's
    // bounds.
    if (value < def.minValue || value > def.maxValue)
    {
        error =
            "'" + text + "' is outside " + juce::String (def.minValue) + " to " + juce::String (def.maxValue);
        return std::nullopt;
    }
    return my::createParameter (def)->convertTo0to1 ((float) value);
}

// Calls `visit` with the definition record of the parameter with this id; false when there is none.
template <typename Visit>
bool withDefinition (const juce::String& id, Visit&& visit)
{
    const th::Parameters d;
    bool found = false;
    d.forEach (
        [&] (const auto& def)
        {
            // Stops visiting after the first match, so an id defined twice resolves to its first
            // definition.
            if (! found && def.id == id)
            {
                found = true;
                visit (def);
            }
        });
    return found;
}
} // namespace

std::optional<float> normalisedValueFor (const juce::String& id, const juce::String& text,
                                         juce::String& error)
{
    std::optional<float> value;
    if (! withDefinition (id, [&] (const auto& def) { value = valueFor (def, text, error); }))
        error = "unknown parameter id '" + id + "'";
    return value;
}

std::unique_ptr<juce::RangedAudioParameter> createParameterFor (const juce::String& id)
{
    std::unique_ptr<juce::RangedAudioParameter> parameter;
    withDefinition (id, [&] (const auto& def) { parameter = my::createParameter (def); });
    return parameter;
}

std::optional<float> plainValueFor (const juce::String& id, const juce::String& text, juce::String& error)
{
    const auto parameter = createParameterFor (id);
    if (parameter == nullptr)
    {
        error = "unknown parameter id '" + id + "'";
        return std::nullopt;
    }
    const auto normalised =
        text.isEmpty() ? parameter->getDefaultValue() : normalisedValueFor (id, text, error);
    if (! normalised)
        return std::nullopt;
    return parameter->convertFrom0to1 (*normalised);
}

std::optional<std::vector<std::pair<juce::String, float>>>
plainValuesFor (const std::vector<std::pair<juce::String, juce::String>>& settings, juce::String& error)
{
    std::vector<std::pair<juce::String, float>> values;
    for (const auto& id : th::Parameters::ids())
    {
        juce::String text;
        // The last setting for an id wins, and settings whose id is not among the parameters are
        // never read.
        for (const auto& [settingId, settingText] : settings)
            if (settingId == id)
                text = settingText;
        const auto value = plainValueFor (id, text, error);
        // The first id that cannot be converted ends the whole conversion, with error naming that
        // one.
        if (! value)
            return std::nullopt;
        values.emplace_back (id, *value);
    }
    return values;
}

} // namespace vexa
