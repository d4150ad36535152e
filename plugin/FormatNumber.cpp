#include "plugin/FormatNumber.h"

#include <cmath>

namespace my
{

namespace
{
// Fixed-point text with the magnitude scaled and rounded half up, the sign written in front: 42.25 with one
// decimal gives "42.3", where printf's correctly rounded binary value would give "42.2".
juce::String withDecimals (double value, int decimals)
{
    const auto scale = static_cast<juce::int64> (decimals == 1 ? 10 : 100);
    const auto scaled = static_cast<juce::int64> (static_cast<double> (scale) * std::abs (value) + 0.5);
    const auto fraction = juce::String (scaled % scale).paddedLeft ('0', decimals);
    return (value < 0.0 ? "-" : "") + juce::String (scaled / scale) + "." + fraction;
}
} // namespace

juce::String formatNumber (float x)
{
    const double value = static_cast<double> (x);
    const double magnitude = std::abs (value);

    if (magnitude < 0.005)
        return "0.00";
    if (magnitude < 10.0)
        return withDecimals (value, 2);
    if (magnitude < 100.0)
        return withDecimals (value, 1);
    if (magnitude < 1000.0)
        return juce::String (static_cast<juce::int64> (std::floor (value)));
    if (magnitude < 10000.0)
        return withDecimals (value / 1000.0, 2) + "k";

    return withDecimals (value / 1000.0, 1) + "k";
}

} // namespace my
