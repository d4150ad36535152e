#pragma once

// Running the message thread's queue from a test: asynchronous clicks, parameter-tree writes and timers.

#include <juce_audio_processors/juce_audio_processors.h>

namespace test
{

/** Lets asynchronous clicks, parameter-tree writes and timers run. */
inline void pump (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Lets asynchronous clicks run, then writes the parameter tree's pending values into its state, which records
    them in its undo manager: what the tree's own timer does, but at once instead of up to half a second later,
    however busy the machine. */
inline void flushParameterTree (juce::AudioProcessorValueTreeState& tree)
{
    pump();
    tree.copyState();
}

} // namespace test
