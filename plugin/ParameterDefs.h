#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace my
{

/** Unit of a float parameter: a short label for widgets and a suffix for the host's value texts. */
enum class ParamUnit
{
    none = 0,
    decibels = 1,
    hertz = 2,
    milliseconds = 3,
    percent = 4
};

juce::String unitLabel (ParamUnit unit);
juce::String valueTextSuffix (ParamUnit unit);

struct BoolParamDef
{
    juce::String id;
    int versionHint = 1;
    juce::String name;
    juce::String onText;
    juce::String offText;
    bool defaultValue = false;
};

struct ChoiceParamDef
{
    juce::String id;
    int versionHint = 1;
    juce::String name;
    juce::StringArray choices;
    int defaultIndex = 0;
};

struct FloatParamDef
{
    juce::String id;
    int versionHint = 1;
    juce::String name;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    ParamUnit unit = ParamUnit::none;
    juce::String unitLabel;
};

FloatParamDef makeFloatDef (juce::String id, int versionHint, juce::String name, float minValue,
                            float maxValue, float defaultValue, ParamUnit unit);

/** The JUCE parameter objects for the definitions. */
std::unique_ptr<juce::AudioParameterBool> createParameter (const BoolParamDef& def);
std::unique_ptr<juce::AudioParameterChoice> createParameter (const ChoiceParamDef& def);
std::unique_ptr<juce::AudioParameterFloat> createParameter (const FloatParamDef& def);

} // namespace my
