#pragma once

#include "dsp/ParameterIds.h"
#include "plugin/ParameterDefs.h"

#include <cstdint>
#include <vector>

namespace vexa::lv2
{

/** The LV2 plug-ins' ports, in index order: one control input per parameter (in the parameters' order, so that a
    parameter's index is its port's), the latency output, then the audio inputs and the audio outputs: a left
    and a right each for the stereo plug-in, one each for the mono one. */
namespace port
{
inline constexpr uint32_t firstControl = 0;
inline constexpr uint32_t controlCount = th::ids::count;
inline constexpr uint32_t latency = firstControl + controlCount;
inline constexpr uint32_t firstInput = latency + 1;

/** Where the audio ports of a plug-in with `channels` channels (1 or 2) start, and where its ports end. */
constexpr uint32_t firstOutput (uint32_t channels)
{
    return firstInput + channels;
}
constexpr uint32_t count (uint32_t channels)
{
    return firstOutput (channels) + channels;
}
} // namespace port

/** One parameter as an LV2 control input port: its values are the parameter's own (dB, %, a choice's index,
    0 or 1), not JUCE's normalised ones. */
struct ControlPort
{
    enum class Kind
    {
        toggle,
        choice,
        number
    };

    uint32_t index = 0;
    juce::String symbol; // the parameter id
    juce::String name;
    Kind kind = Kind::number;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    juce::StringArray labels; // a choice's value texts, by index; a toggle's off and on texts
    my::ParamUnit unit = my::ParamUnit::none;

    /** A value a host wrote, as the parameter takes it: within the range, whole for toggles and choices. NaN
        stays NaN (the caller ignores it). */
    float constrain (float value) const noexcept;
};

/** The control ports, made from the parameter definitions: the one description the Turtle files, the DSP
    part and the window part all read. */
const std::vector<ControlPort>& controlPorts();

} // namespace vexa::lv2
