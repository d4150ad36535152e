#pragma once

// What the host-level tests do to a plug-in loaded through JUCE's plug-in hosting, whatever its format.

#include "hosting/HostedVexa.h"

#include <gtest/gtest.h>

namespace host
{

inline std::unique_ptr<juce::AudioPluginInstance>
load (const char* bundle, double sampleRate, int blockSize,
      vexa::TrackChannels channels = vexa::TrackChannels::stereo)
{
    juce::String error;
    auto plugin = vexa::loadPlugin (juce::File (bundle), sampleRate, blockSize, error, channels);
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
    vexa::setNormalisedValue (plugin, id, *value);
}

inline juce::String text (juce::AudioPluginInstance& plugin, const char* id)
{
    auto* parameter = vexa::findParameter (plugin, id);
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String ("(missing)");
}

/** The same samples in both buffers' channels (the first two at most), bit for bit. */
inline ::testing::AssertionResult identical (const juce::AudioBuffer<float>& a,
                                             const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return ::testing::AssertionFailure() << a.getNumSamples() << " samples against " << b.getNumSamples();
    if (juce::jmin (2, a.getNumChannels()) != juce::jmin (2, b.getNumChannels()))
        return ::testing::AssertionFailure()
               << a.getNumChannels() << " channels against " << b.getNumChannels();
    for (int ch = 0; ch < juce::jmin (2, a.getNumChannels()); ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
            if (a.getSample (ch, n) != b.getSample (ch, n))
                return ::testing::AssertionFailure()
                       << "channel " << ch << " sample " << n << ": " << a.getSample (ch, n) << " against "
                       << b.getSample (ch, n);
    return ::testing::AssertionSuccess();
}

/** One channel of `a` against one of `b`, bit for bit. */
inline ::testing::AssertionResult identicalChannel (const juce::AudioBuffer<float>& a, int channelOfA,
                                                    const juce::AudioBuffer<float>& b, int channelOfB)
{
    if (a.getNumSamples() != b.getNumSamples())
        return ::testing::AssertionFailure() << a.getNumSamples() << " samples against " << b.getNumSamples();
    for (int n = 0; n < a.getNumSamples(); ++n)
        if (a.getSample (channelOfA, n) != b.getSample (channelOfB, n))
            return ::testing::AssertionFailure() << "sample " << n << ": " << a.getSample (channelOfA, n)
                                                 << " against " << b.getSample (channelOfB, n);
    return ::testing::AssertionSuccess();
}

/** Runs `input`'s channel 0 through the plug-in in blocks, fed to every input channel it has; returns what comes
    out on every output channel. */
inline juce::AudioBuffer<float> renderChannel0 (juce::AudioPluginInstance& plugin,
                                                const juce::AudioBuffer<float>& input, int blockSize)
{
    const int ins = plugin.getTotalNumInputChannels(), outs = plugin.getTotalNumOutputChannels();
    juce::AudioBuffer<float> output (outs, input.getNumSamples());
    juce::AudioBuffer<float> block (juce::jmax (ins, outs), blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
    {
        block.clear();
        for (int ch = 0; ch < ins; ++ch)
            block.copyFrom (ch, 0, input, 0, start, blockSize);
        plugin.processBlock (block, midi);
        for (int ch = 0; ch < outs; ++ch)
            output.copyFrom (ch, start, block, ch, 0, blockSize);
    }
    return output;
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
