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

/** The parameters of zyl Vexa, in the order the host lists them. */
class Parameters final : public my::Parameters
{
public:
    Parameters();

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() override;

    /** The ids in the order the host lists them. */
    static juce::StringArray ids();

    /** Calls `visit` with each definition in the order the host lists the parameters (the order of ids::all):
        the one list the parameter tree, the LV2 ports and the tools' value texts are built from. */
    template <typename Visit>
    void forEach (Visit&& visit) const
    {
        visit (active);
        visit (type);
        visit (gain);
        visit (boost);
        visit (offset);
        visit (mix);
        visit (output);
        visit (autoGain);
        visit (oversampling);
    }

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
