#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vexa::lv2
{

/** JUCE's message manager (and, once a window opens, its GUI), shared by every instance and every window of
    this module, and shut down with the last of them.

    The DSP part holds it too, although a host without windows never dispatches its messages. The processor
    starts a JUCE timer while it is built (its parameter state's), and the first timer starts JUCE's timer
    thread through a message: made before any message manager exists, that message is dropped, the thread
    never starts, and no timer of a window opened later ever fires (no repaint, no meter). With the manager
    there first, the message waits until a window's idle calls dispatch it. Nothing here starts a thread. */
class JuceRuntime
{
public:
    /** The module's runtime, made when none is alive. Safe to call from any host thread. */
    static std::shared_ptr<JuceRuntime> get();

private:
    JuceRuntime() = default;

    juce::ScopedJuceInitialiser_GUI juce;
};

} // namespace vexa::lv2
