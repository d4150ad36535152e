#pragma once

#include <string>

namespace vexa::measure
{

/** The sound-quality tables as Markdown: aliasing per curve and factor, latency measured against reported, the
    mix's level, DC at the output and the low-frequency response per sample rate. */
std::string measureQuality();

} // namespace vexa::measure
