/*
 * Checks formatNumber against a table of input values and the exact text each one must produce.
 */
#include "plugin/FormatNumber.h"

#include <gtest/gtest.h>

TEST (FormatNumber, FollowsTheDecimalRules)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The number of decimals follows the band of the unrounded value, so 9.999 stays in the
    // two-decimal band as "10.00" and 99.96 gives "100.0"; a tiny negative such as -0.004 prints
    // without a minus sign.
    const Case cases[] = {
        { 0.0f, "0.00" },     { 0.004f, "0.00" },     { -0.004f, "0.00" },   { 0.006f, "0.01" },
        { -0.006f, "-0.01" }, { -0.5f, "-0.50" },     { 5.5f, "5.50" },      { -3.25f, "-3.25" },
        { 7.5f, "7.50" },     { 9.999f, "10.00" },    { 10.0f, "10.0" },     { -20.0f, "-20.0" },
        { 50.0f, "50.0" },    { 42.25f, "42.3" },     { 99.96f, "100.0" },   { 100.0f, "100" },
        { 150.7f, "150" },    { -150.5f, "-151" },    { 999.9f, "999" },     { 1000.0f, "1.00k" },
        { 1500.0f, "1.50k" }, { -2345.0f, "-2.35k" }, { 12500.0f, "12.5k" }, { 22050.0f, "22.1k" },
    };

    // Streaming c.value after the check names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ (my::formatNumber (c.value), juce::String (c.text)) << c.value;
}
