#pragma once

// What the host-level tests do to a plug-in loaded through JUCE's plug-in hosting, whatever its format.

#include "hosting/HostedVexa.h"

#include <gtest/gtest.h>

namespace host
{

inline std::unique_ptr<juce::AudioPluginInstance> load (const char* bundle, double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = vexa::loadPlugin (juce::File (bundle), sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** Sets a parameter by a value as a user types it (a plain number or a value text). */
inline void setPlain (juce::AudioPluginInstance& plugin, const char* id, const char* text)
{
    auto* parameter = vexa::findParameter (plugin, id);
    ASSERT_NE (parameter, nullptr) << id;
    juce::String error;
    auto value = vexa::normalisedValueFor (id, text, error);
    ASSERT_TRUE (value.has_value()) << id << ": " << error;
    parameter->setValueNotifyingHost (*value);
}

inline juce::String text (juce::AudioPluginInstance& plugin, const char* id)
{
    auto* parameter = vexa::findParameter (plugin, id);
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String ("(missing)");
}

/** The same samples in both buffers' first two channels, bit for bit. */
inline ::testing::AssertionResult identical (const juce::AudioBuffer<float>& a,
                                             const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return ::testing::AssertionFailure() << a.getNumSamples() << " samples against " << b.getNumSamples();
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
            if (a.getSample (ch, n) != b.getSample (ch, n))
                return ::testing::AssertionFailure()
                       << "channel " << ch << " sample " << n << ": " << a.getSample (ch, n) << " against "
                       << b.getSample (ch, n);
    return ::testing::AssertionSuccess();
}

inline void processSilence (juce::AudioPluginInstance& plugin, int blocks, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

} // namespace host
