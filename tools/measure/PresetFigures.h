#pragma once

#include <string>

namespace vexa
{

/** What each factory preset does, measured through the processor, as a Markdown table: the peak and the change
    of level on the built-in signal, the harmonics of a 100 Hz sine, and how far its sound lies from the
    nearest other preset's. */
std::string measurePresets();

} // namespace vexa
