/*
 * Helpers shared by the processor tests: set and read parameters in plain units, build a test
 * sine, and run blocks through processBlock with an empty MIDI buffer. setPlain goes through
 * setValueNotifyingHost, so listeners are told of the change as they would be by a host.
 */
#pragma once

#include "plugin/PluginProcessor.h"

#include <cmath>

namespace test
{

inline void setPlain (ThisPluginAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    // The plain value is normalised through the parameter's range first: gain 7.5 in 0..10 is sent
    // as 0.75.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float getPlain (ThisPluginAudioProcessor& processor, const char* id)
{
    // The raw value is already in plain units, so no conversion back is needed.
    return processor.apvts.getRawParameterValue (id)->load();
}

/** A stereo sine (right channel at half amplitude, inverted). */
inline juce::AudioBuffer<float> sine (int numSamples, double frequency, double sampleRate, float amplitude,
                                      int startSample = 0)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int n = 0; n < numSamples; ++n)
    {
        // startSample shifts the phase, so consecutive calls continue one sine across blocks.
        const auto phase = 2.0 * 3.14159265358979323846 * frequency * (n + startSample) / sampleRate;
        const auto v = static_cast<float> (amplitude * std::sin (phase));
        buffer.setSample (0, n, v);
        buffer.setSample (1, n, -0.5f * v);
    }
    return buffer;
}

inline void process (ThisPluginAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

/** Runs `numSamples` of silence through the processor in blocks of `blockSize`. */
inline void runSilence (ThisPluginAudioProcessor& processor, int numSamples, int blockSize)
{
    for (int done = 0; done < numSamples; done += blockSize)
    {
        // Every pass processes a full blockSize, so a numSamples that is not a multiple of it is
        // rounded up: 100 samples in blocks of 64 runs 128.
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        process (processor, buffer);
    }
}

} // namespace test
