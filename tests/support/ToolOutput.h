#pragma once

// Reading what the render tool prints: its summary's lines (a setting as the host shows it, the latency), compared
// between two builds of it.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace test
{
/** The first line of `output` that starts with `start` (leading spaces ignored), trimmed; empty when none does. */
inline juce::String lineStarting (const juce::String& output, const juce::String& start)
{
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.trimStart().startsWith (start))
            return line.trim();
    return {};
}

/** The line starting with `start` is there in `expectedOutput` and reads the same in `output`. */
inline void expectSameLine (const juce::String& expectedOutput, const juce::String& output,
                            const juce::String& start, const juce::String& what)
{
    const auto expected = lineStarting (expectedOutput, start);
    ASSERT_TRUE (expected.isNotEmpty()) << what << ": no line '" << start << "' in " << expectedOutput;
    EXPECT_EQ (lineStarting (output, start), expected) << what;
}
} // namespace test
