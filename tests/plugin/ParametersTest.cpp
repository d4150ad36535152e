/*
 * Checks the plug-in's parameters as a host and the editor see them: IDs, names, order, defaults,
 * linear ranges, the text shown for values and the values read from typed text, and the definition
 * objects the editor reads. Each test builds a fresh processor and reaches parameters by ID
 * through the two helpers in the anonymous namespace. A missing ID throws, so gtest fails the test
 * with the ID in its message.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Looks a parameter up by ID in the processor's value tree state. The throw turns a mistyped or
// removed ID into a failing test that names it.
juce::RangedAudioParameter& param (ThisPluginAudioProcessor& p, const char* id)
{
    auto* parameter = p.apvts.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *parameter;
}

// Formats a plain value the way a host would. The value is mapped into 0..1 through the
// parameter's range, then getText turns it back into text of at most 100 characters. For example,
// gain 7.5 in 0..10 maps to 0.75 and reads "7.50 dB".
juce::String textAt (ThisPluginAudioProcessor& p, const char* id, float plainValue)
{
    auto& parameter = param (p, id);
    return parameter.getText (parameter.convertTo0to1 (plainValue), 100);
}
} // namespace

TEST (Parameters, HostSeesNineParametersInOrderWithNamesAndDefaults)
{
    ThisPluginAudioProcessor processor;
    struct Expected
    {
        const char* id;
        const char* name;
        float defaultPlain;
        const char* defaultText;
    };
    // Listed in host order: entry i must match getParameters()[i], so reordering either the table
    // or the tree fails the test.
    const Expected expected[] = {
        { "active", "Active", 1.0f, "On" },
        { "type", "Type", 0.0f, "Hard Clip" },
        { "gain", "Gain", 0.0f, "0.00 dB" },
        { "boost", "Boost", 0.0f, "Off" },
        { "offset", "Offset", 0.0f, "0.00" },
        { "mix", "Mix", 100.0f, "100 %" },
        { "output", "Output", 0.0f, "0.00 dB" },
        { "autoGain", "Auto", 0.0f, "0.00 dB" },
        { "oversampling", "Oversampling", 0.0f, "Off" },
    };

    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), 9);

    for (int i = 0; i < 9; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (expected[i].id));
        EXPECT_EQ (ranged->getName (100), juce::String (expected[i].name));
        EXPECT_EQ (ranged->getVersionHint(), 1);
        // An empty label means units appear only inside value texts such as "0.00 dB", not as a
        // separate host label.
        EXPECT_EQ (ranged->getLabel(), juce::String());
        // getValue is normalised, so the default is converted back to plain units before
        // comparing. For example, mix's 1.0 becomes 100 through its 0..100 range.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getValue()), expected[i].defaultPlain)
            << expected[i].id;
        EXPECT_EQ (ranged->getCurrentValueAsText(), juce::String (expected[i].defaultText)) << expected[i].id;
    }
}

TEST (Parameters, RangesAreLinearWithoutSteps)
{
    ThisPluginAudioProcessor processor;
    struct Range
    {
        const char* id;
        float lo, hi;
    };
    for (const auto& r : { Range { "gain", 0, 10 }, Range { "offset", -1, 1 }, Range { "mix", 0, 100 },
                           Range { "output", -20, 0 }, Range { "autoGain", -20, 0 } })
    {
        auto& parameter = param (processor, r.id);
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (0.0f), r.lo) << r.id;
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (1.0f), r.hi) << r.id;
        // A quarter of the normalised range must land a quarter of the way between the ends, which
        // rules out skewed ranges. For example, output -20..0 at 0.25 gives -15.
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (0.25f), r.lo + 0.25f * (r.hi - r.lo)) << r.id;
        // Interval 0 means the range is continuous, with no snapping to steps.
        EXPECT_EQ (parameter.getNormalisableRange().interval, 0.0f) << r.id;
    }
}

TEST (Parameters, ValueTextsAsHostsShowThem)
{
    ThisPluginAudioProcessor processor;
    struct Case
    {
        const char* id;
        float plain;
        const char* text;
    };
    // The precision changes with magnitude. Gain 7.5 shows two decimals and 10 shows one. Mix
    // 99.96 rounds to "100.0 %", while exactly 100 prints "100 %". Choice parameters map plain
    // indices to names: boost 4 is "x10".
    const Case cases[] = {
        { "gain", 0.004f, "0.00 dB" },    { "gain", 7.5f, "7.50 dB" },       { "gain", 10.0f, "10.0 dB" },
        { "mix", 100.0f, "100 %" },       { "mix", 99.96f, "100.0 %" },      { "mix", 42.25f, "42.3 %" },
        { "output", -20.0f, "-20.0 dB" }, { "autoGain", -6.0f, "-6.00 dB" }, { "offset", -0.5f, "-0.50" },
        { "active", 0.0f, "Off" },        { "active", 1.0f, "On" },          { "type", 1.0f, "Soft Clip" },
        { "type", 2.0f, "Sin Clip" },     { "type", 3.0f, "Tanh" },          { "boost", 4.0f, "x10" },
        { "boost", 2.0f, "x3" },          { "oversampling", 4.0f, "x16" },   { "oversampling", 2.0f, "x4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textAt (processor, c.id, c.plain), juce::String (c.text)) << c.id << " " << c.plain;
}

TEST (Parameters, TypedTextIgnoresTheUnit)
{
    ThisPluginAudioProcessor processor;
    auto& gain = param (processor, "gain");
    // getValueForText returns a normalised value; converting it back shows that the unit suffix is
    // dropped when parsing, so "3 dB" means 3.
    EXPECT_FLOAT_EQ (gain.convertFrom0to1 (gain.getValueForText ("3 dB")), 3.0f);
    auto& mix = param (processor, "mix");
    EXPECT_FLOAT_EQ (mix.convertFrom0to1 (mix.getValueForText ("25 %")), 25.0f);
}

TEST (Parameters, DefinitionsCarryWidgetData)
{
    // The definitions are built on their own, with no processor, as the editor widgets would read
    // them.
    th::Parameters defs;
    EXPECT_EQ (defs.gain.unitLabel, "dB");
    EXPECT_EQ (defs.mix.unitLabel, "%");
    EXPECT_EQ (defs.offset.unitLabel, "");
    EXPECT_EQ (defs.boost.choices, juce::StringArray ({ "Off", "x2", "x3", "x5", "x10" }));
    EXPECT_EQ (defs.oversampling.choices.size(), 5);
    EXPECT_EQ (defs.type.defaultIndex, 0);
    EXPECT_EQ (th::Parameters::ids().joinIntoString (","),
               "active,type,gain,boost,offset,mix,output,autoGain,oversampling");

    // The definitions' own walk, which the parameter tree, the LV2 ports and the tools use, in the same order.
    juce::StringArray walked;
    defs.forEach ([&walked] (const auto& def) { walked.add (def.id); });
    // Comparing whole arrays checks the count as well as the order, so a definition missing from
    // forEach or from ids() fails here.
    EXPECT_EQ (walked, th::Parameters::ids());
}
