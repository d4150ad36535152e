#include "editor/JsonGuard.h"
#include "editor/JsonNumberCases.h"

#include <gtest/gtest.h>

TEST (JsonGuard, NumbersJuceHoldsPassAndTheOthersAreRefused)
{
    for (const auto& c : test::jsonNumberCases())
    {
        const auto text = R"({"uiScale":1.5,"x":)" + c.token + "}";
        EXPECT_EQ (my::juceReadsEveryNumber (juce::String::fromUTF8 (text.c_str())),
                   c.readable || c.refusedByTheReader)
            << text;
    }
}

TEST (JsonGuard, NestingIsCountedOutsideStringsOnly)
{
    const auto nested = [] (int depth, const juce::String& inside = {}) {
        return juce::String::repeatedString ("[", depth) + inside + juce::String::repeatedString ("]", depth);
    };
    struct Case
    {
        juce::String text;
        int limit;
        bool within;
    };
    const Case cases[] = {
        { nested (64), 64, true },
        { nested (65), 64, false },
        { "{\"a\":" + nested (3) + "}", 4, true },
        { "{\"a\":" + nested (4) + "}", 4, false },
        // brackets in strings are text, escaped quotes do not end a string
        { nested (2, "\"[[[[[[\""), 2, true },
        { nested (2, R"("\"[[[[")"), 2, true },
        // an escaped backslash does end it: the brackets after it count
        { nested (1, R"("\\",[[)"), 2, false },
        // siblings do not add up
        { "[[],[],[],[]]", 2, true },
        { "", 0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (my::nestsAtMost (c.text, c.limit), c.within) << c.text << " within " << c.limit;
}
