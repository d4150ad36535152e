#include "common/ParameterText.h"

namespace vexa
{

namespace
{
bool isNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE");
}
} // namespace

std::optional<float> normalisedValueFor (juce::AudioProcessorParameter& parameter, const juce::String& text,
                                         juce::String& error)
{
    const int steps = parameter.getNumSteps();
    const bool discrete = parameter.isDiscrete() || parameter.isBoolean();

    if (discrete && steps > 1 && steps < 1000)
    {
        juce::StringArray texts;
        for (int i = 0; i < steps; ++i)
        {
            const float normalised = (float) i / (float) (steps - 1);
            texts.add (parameter.getText (normalised, 100));
            if (texts[i].equalsIgnoreCase (text.trim()))
                return normalised;
        }

        if (isNumber (text))
        {
            const int index = text.getIntValue();
            if (text.trim() == juce::String (index) && index >= 0 && index < steps)
                return (float) index / (float) (steps - 1);
        }

        error = "'" + text + "' is not one of " + texts.joinIntoString (", ");
        return std::nullopt;
    }

    if (! isNumber (text))
    {
        error = "'" + text + "' is not a number";
        return std::nullopt;
    }

    // The host knows a float parameter's range only through its value texts at both ends.
    const double lo = parameter.getText (0.0f, 100).getDoubleValue();
    const double hi = parameter.getText (1.0f, 100).getDoubleValue();
    const double value = text.getDoubleValue();

    if (value < lo || value > hi || hi <= lo)
    {
        error = "'" + text + "' is outside " + juce::String (lo) + " to " + juce::String (hi);
        return std::nullopt;
    }

    return static_cast<float> ((value - lo) / (hi - lo));
}

} // namespace vexa
