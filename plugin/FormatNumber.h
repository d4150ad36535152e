#pragma once

#include <juce_core/juce_core.h>

namespace my
{

/** The maker's number-to-text rule, shared by parameter value texts, dial values and meter readouts:
    "0.00" below 0.005 in magnitude, two decimals below 10, one below 100, whole numbers (floor) below 1000,
    then thousands with "k" (two decimals below 10 000, one above). Decimals round half up on the magnitude
    with the sign written in front. */
juce::String formatNumber (float x);

} // namespace my
