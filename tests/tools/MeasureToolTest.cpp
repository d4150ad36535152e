// The quality goals of the chain, read from what vexa-measure prints: a miss means a fault in the chain.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
juce::StringArray measure()
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { VEXA_MEASURE_EXE }))
        return {};
    auto lines = juce::StringArray::fromLines (process.readAllProcessOutput());
    process.waitForProcessToFinish (120000);
    return lines;
}

// The numbers of the table row that starts with "| label |".
std::vector<double> row (const juce::StringArray& lines, const juce::String& label)
{
    for (const auto& line : lines)
        if (line.startsWith ("| " + label + " |"))
        {
            std::vector<double> values;
            auto cells = juce::StringArray::fromTokens (line, "|", "");
            for (int i = 2; i < cells.size(); ++i)
                if (cells[i].trim().isNotEmpty())
                    values.push_back (cells[i].trim().getDoubleValue());
            return values;
        }
    return {};
}
} // namespace

TEST (MeasureTool, QualityGoalsHold)
{
    const auto lines = measure();
    ASSERT_GT (lines.size(), 20) << lines.joinIntoString ("\n");

    const std::vector<double> hardClipLimits { -28, -43, -55, -67, -79 };
    const auto hard = row (lines, "Hard Clip");
    ASSERT_EQ (hard.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_LE (hard[i], hardClipLimits[i]) << "Hard Clip, factor " << i;

    const std::vector<double> tanhLimits { -33, -74, -104, -104, -104 };
    const auto tanh = row (lines, "Tanh");
    ASSERT_EQ (tanh.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_LE (tanh[i], tanhLimits[i]) << "Tanh, factor " << i;

    for (const auto* factor : { "x2", "x4", "x8", "x16" })
    {
        const auto latency = row (lines, factor);
        ASSERT_GE (latency.size(), 1u) << factor;
        if (latency.size() == 2)
            EXPECT_NEAR (latency[0], latency[1], 0.5) << factor;
    }

    for (const auto* factor : { "Off", "x2", "x4", "x8", "x16" })
    {
        // The mix table's rows have one number; the latency table's two.
        bool seen = false;
        for (const auto& line : lines)
            if (line.startsWith (juce::String ("| ") + factor + " |")
                && juce::StringArray::fromTokens (line, "|", "").size() == 4)
            {
                EXPECT_LE (
                    std::abs (juce::StringArray::fromTokens (line, "|", "")[2].trim().getDoubleValue()), 0.1)
                    << factor;
                seen = true;
            }
        EXPECT_TRUE (seen) << factor;
    }

    for (const auto& line : lines)
        if (line.contains ("dBFS |"))
            EXPECT_LE (line.fromFirstOccurrenceOf ("| ", false, false).getDoubleValue(), -80.0);
}
