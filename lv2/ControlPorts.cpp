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
    return kind == Kind::number ? limited : std::round (limited);
}

namespace
{
ControlPort portFor (const my::BoolParamDef& def)
{
    ControlPort port;
    port.symbol = def.id;
    port.name = def.name;
    port.kind = ControlPort::Kind::toggle;
    port.minimum = 0.0f;
    port.maximum = 1.0f;
    port.defaultValue = def.defaultValue ? 1.0f : 0.0f;
    port.labels = { def.offText, def.onText };
    return port;
}

ControlPort portFor (const my::ChoiceParamDef& def)
{
    ControlPort port;
    port.symbol = def.id;
    port.name = def.name;
    port.kind = ControlPort::Kind::choice;
    port.minimum = 0.0f;
    port.maximum = (float) (def.choices.size() - 1);
    port.defaultValue = (float) def.defaultIndex;
    port.labels = def.choices;
    return port;
}

ControlPort portFor (const my::FloatParamDef& def)
{
    ControlPort port;
    port.symbol = def.id;
    port.name = def.name;
    port.kind = ControlPort::Kind::number;
    port.minimum = def.minValue;
    port.maximum = def.maxValue;
    port.defaultValue = def.defaultValue;
    port.unit = def.unit;
    return port;
}

std::vector<ControlPort> makePorts()
{
    const th::Parameters p;
    std::vector<ControlPort> ports { portFor (p.active), portFor (p.type),     portFor (p.gain),
                                     portFor (p.boost),  portFor (p.offset),   portFor (p.mix),
                                     portFor (p.output), portFor (p.autoGain), portFor (p.oversampling) };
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
