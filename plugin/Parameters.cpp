/*
 * Sets up zyl Vexa's nine parameter definitions, with their ranges, defaults and choice lists, and
 * turns them into the processor's parameter layout. forEach fixes the order in which the
 * parameters enter the layout.
 */
#include "plugin/Parameters.h"

#include "dsp/ParameterIds.h"

#include <iterator>

namespace th
{

using my::makeFloatDef;
using my::ParamUnit;

// versionHint is declared before the definitions in the class, so it is already set when these
// initialisers read it.
Parameters::Parameters()
    : active { ids::active, versionHint, "Active", "On", "Off", true }
    , type { ids::type, versionHint, "Type", { "Hard Clip", "Soft Clip", "Sin Clip", "Tanh" }, 0 }
    , gain (makeFloatDef (ids::gain, versionHint, "Gain", 0.0f, 10.0f, 0.0f, ParamUnit::decibels))
    , boost { ids::boost, versionHint, "Boost", { "Off", "x2", "x3", "x5", "x10" }, 0 }
    , offset (makeFloatDef (ids::offset, versionHint, "Offset", -1.0f, 1.0f, 0.0f, ParamUnit::none))
    , mix (makeFloatDef (ids::mix, versionHint, "Mix", 0.0f, 100.0f, 100.0f, ParamUnit::percent))
    , output (makeFloatDef (ids::output, versionHint, "Output", -20.0f, 0.0f, 0.0f, ParamUnit::decibels))
    , autoGain (makeFloatDef (ids::autoGain, versionHint, "Auto", -20.0f, 0.0f, 0.0f, ParamUnit::decibels))
    , oversampling { ids::oversampling, versionHint, "Oversampling", { "Off", "x2", "x4", "x8", "x16" }, 0 }
{
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The generic lambda picks the createParameter overload by the definition's type, and
    // layout.add takes ownership of each object.
    forEach ([&layout] (const auto& def) { layout.add (my::createParameter (def)); });
    return layout;
}

juce::StringArray Parameters::ids()
{
    // The list is built from ids::all, not from the definitions, so it matches forEach only while
    // both keep the same parameters in the same order.
    return juce::StringArray (ids::all, (int) std::size (ids::all));
}

} // namespace th
