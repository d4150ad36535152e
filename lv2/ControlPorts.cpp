/*
 * Builds the LV2 control port list from the parameter definitions. makePorts walks the definitions
 * in their own order, portFor turns each kind (bool, choice, float) into a port, and named fills
 * in what all three share. Each port then gets its index from firstControl on. controlPorts keeps
 * the list in a function-local static, so it is built once and every caller shares the same
 * vector.
 */
#include "lv2/ControlPorts.h"

#include "plugin/Parameters.h"

#include <cmath>

namespace vexa::lv2
{

float ControlPort::constrain (float value) const noexcept
{
    if (std::isnan (value))
        return value;
    const float limited = juce::jlimit (minimum, maximum, value);
    // Toggles and choices are rounded to whole values: a host's 1.6 on a choice with three entries
    // becomes 2.
    return kind == Kind::number ? limited : std::round (limited);
}

namespace
{
// What every kind of definition gives alike.
template <typename Definition>
ControlPort named (const Definition& def, ControlPort::Kind kind, float minimum, float maximum,
                   float defaultValue)
{
    ControlPort port;
    port.symbol = def.id;
    port.name = def.name;
    port.kind = kind;
    port.minimum = minimum;
    port.maximum = maximum;
    port.defaultValue = defaultValue;
    return port;
}

ControlPort portFor (const my::BoolParamDef& def)
{
    auto port = named (def, ControlPort::Kind::toggle, 0.0f, 1.0f, def.defaultValue ? 1.0f : 0.0f);
    port.labels = { def.offText, def.onText };
    return port;
}

ControlPort portFor (const my::ChoiceParamDef& def)
{
    auto port = named (def, ControlPort::Kind::choice, 0.0f, (float) (def.choices.size() - 1),
                       (float) def.defaultIndex);
    port.labels = def.choices;
    return port;
}

ControlPort portFor (const my::FloatParamDef& def)
{
    auto port = named (def, ControlPort::Kind::number, def.minValue, def.maxValue, def.defaultValue);
    port.unit = def.unit;
    return port;
}

std::vector<ControlPort> makePorts()
{
    const th::Parameters p;
    std::vector<ControlPort> ports;
    p.forEach ([&ports] (const auto& def) { ports.push_back (portFor (def)); });
    // Indices follow the order in which ports were pushed, so a port's index is its parameter's
    // position plus firstControl.
    for (size_t i = 0; i < ports.size(); ++i)
        ports[i].index = port::firstControl + (uint32_t) i;
    return ports;
}
} // namespace

const std::vector<ControlPort>& controlPorts()
{
    static const auto ports = makePorts();
    return ports;
}

} // namespace vexa::lv2
