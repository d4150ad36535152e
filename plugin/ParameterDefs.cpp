/*
 * Turns plain parameter definition records into JUCE parameter objects and gives each float unit
 * its widget label and host value-text suffix. makeFloatDef fills a FloatParamDef's unitLabel from
 * unitLabel, so the stored label and the suffix come from the same switch. Each createParameter
 * overload builds its parameter with a ParameterID of the record's id and version hint. The bool
 * and float overloads capture their texts by value in the text function.
 */
#include "plugin/ParameterDefs.h"

#include "plugin/FormatNumber.h"

namespace my
{

juce::String unitLabel (ParamUnit unit)
{
    switch (unit)
    {
        case ParamUnit::decibels: return "dB";
        case ParamUnit::hertz: return "Hz";
        case ParamUnit::milliseconds: return "ms";
        case ParamUnit::percent: return "%";
        // ParamUnit::none leaves the switch and returns an empty label, as any value outside the
        // listed units would.
        case ParamUnit::none: break;
    }
    return {};
}

juce::String valueTextSuffix (ParamUnit unit)
{
    const auto label = unitLabel (unit);
    // An empty label gives no suffix, so a unitless offset of 0.25 reads "0.25" with no trailing
    // space, while decibels gives " dB".
    return label.isEmpty() ? juce::String() : " " + label;
}

FloatParamDef makeFloatDef (juce::String id, int versionHint, juce::String name, float minValue,
                            float maxValue, float defaultValue, ParamUnit unit)
{
    return { std::move (id), versionHint, std::move (name), minValue, maxValue,
             defaultValue,   unit,        unitLabel (unit) };
}

std::unique_ptr<juce::AudioParameterBool> createParameter (const BoolParamDef& def)
{
    // The on and off texts are copied into the lambda, so the parameter keeps no reference to the
    // definition record.
    return std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { def.id, def.versionHint }, def.name, def.defaultValue,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction (
            [onText = def.onText, offText = def.offText] (bool value, int)
            { return value ? onText : offText; }));
}

std::unique_ptr<juce::AudioParameterChoice> createParameter (const ChoiceParamDef& def)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { def.id, def.versionHint },
                                                         def.name, def.choices, def.defaultIndex);
}

std::unique_ptr<juce::AudioParameterFloat> createParameter (const FloatParamDef& def)
{
    // Linear range, no step, no skew: value = min + (max - min) * proportion.
    juce::NormalisableRange<float> range (def.minValue, def.maxValue);

    // The value text is formatNumber plus the suffix: a gain of 3.456 scales to 346 and reads
    // "3.46 dB", and a mix of 100 floors to "100 %".
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { def.id, def.versionHint }, def.name, range, def.defaultValue,
        juce::AudioParameterFloatAttributes()
            .withCategory (juce::AudioProcessorParameter::genericParameter)
            .withStringFromValueFunction ([suffix = valueTextSuffix (def.unit)] (float value, int)
                                          { return formatNumber (value) + suffix; }));
}

} // namespace my
