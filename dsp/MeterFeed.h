#pragma once

#include "dsp/LevelMeterSource.h"

#include <array>
#include <functional>

namespace th
{

/** What the level-meter display reads from the processor, and nothing more: the input and output sources for
    channels 0 and 1 (measured on the audio thread, read on the message thread) and whether the shaper is
    switched on. */
struct MeterFeed
{
    std::array<const LevelMeterSource*, 2> input {};
    std::array<const LevelMeterSource*, 2> output {};
    std::function<bool()> shaperActive;
};

} // namespace th
