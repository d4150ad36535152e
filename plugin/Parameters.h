#pragma once

#include "plugin/ParameterDefs.h"

namespace my
{

/** A plug-in's parameter set: plain definition records that both the processor (for its parameter tree) and
    the editor's sections (for captions, ranges and choice lists) read. */
class Parameters
{
public:
    virtual juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() = 0;

protected:
    ~Parameters() = default;
};

} // namespace my

namespace th
{

/** The nine parameters of zyl Vexa, in the order the host lists them. */
class Parameters final : public my::Parameters
{
public:
    Parameters();

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() override;

    /** The ids in declaration order. */
    static juce::StringArray ids();

    const int versionHint = 1;
    my::BoolParamDef active;
    my::ChoiceParamDef type;
    my::FloatParamDef gain;
    my::ChoiceParamDef boost;
    my::FloatParamDef offset;
    my::FloatParamDef mix;
    my::FloatParamDef output;
    my::FloatParamDef autoGain;
    my::ChoiceParamDef oversampling;
};

} // namespace th
