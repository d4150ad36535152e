#pragma once

#include <juce_core/juce_core.h>

namespace vexa::measure
{

/** Draws the transfer curves, the aliasing spectra and the low-frequency response as PNG files into `folder`;
    false with `error` set when a file cannot be written. */
bool writePlots (const juce::File& folder, juce::String& error);

} // namespace vexa::measure
