#pragma once

#include "plugin/PluginProcessor.h"
#include "support/Signals.h"

namespace test
{

inline void setPlain (ThisPluginAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float getPlain (ThisPluginAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

inline void process (ThisPluginAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

/** Lets the message thread run for a while: the processor tells the host of a new latency from its timer there,
    as in a host whose message thread runs beside the audio. */
inline void letTheMessageThreadRun (int milliseconds = 80)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs `numSamples` of silence through the processor in blocks of `blockSize`. */
inline void runSilence (ThisPluginAudioProcessor& processor, int numSamples, int blockSize)
{
    for (int done = 0; done < numSamples; done += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        process (processor, buffer);
    }
}

} // namespace test
