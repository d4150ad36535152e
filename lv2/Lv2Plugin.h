#pragma once

#include "lv2/ControlPorts.h"
#include "lv2/JuceRuntime.h"
#include "plugin/PluginProcessor.h"

#include <lv2/core/lv2.h>

#include <array>
#include <atomic>
#include <memory>

namespace vexa::lv2
{

/** The DSP part of the LV2 plug-in: the same processor as the VST3, driven through LV2 ports. The control
    ports are the parameters: each run() reads them and hands a changed value to its parameter as a VST3 host's
    automation does (the processor ramps it in the same way); the latency port always holds the processor's
    latency. Nothing here starts a thread or needs a message loop.

    run() is the host's audio thread: it only stores a changed value in its parameter (an atomic) and marks it.
    The parameter's listeners (the window's attachments, the parameter tree and its undo history) take locks,
    allocate and post messages, so they hear of the change on the message thread, from tellListenersOfHostChanges()
    (the window calls it from its idle calls; with no window there is no one to tell). */
class Lv2Plugin
{
public:
    /** A block size for hosts that give none (or give it in a form that cannot be read). */
    static constexpr int defaultBlockSize = 4096;

    /** Reads the host's features: the maximum (or nominal) block size from the options, when the host gives
        the options and urid:map, in any integer atom type and size. `channels` is 2 for the stereo plug-in
        and 1 for the mono one, whose processor then runs its mono layout. */
    Lv2Plugin (double sampleRate, const LV2_Feature* const* features, uint32_t channels = 2);

    void connect (uint32_t portIndex, void* data) noexcept;
    void activate();
    void deactivate();
    void run (uint32_t numSamples) noexcept;

    ThisPluginAudioProcessor& processor() noexcept { return *audioProcessor; }

    /** Message thread: tells each parameter's listeners of the values the host changed since the last call. */
    void tellListenersOfHostChanges();

    /** The normalised value run() last took from control port `control` for its parameter (NaN before the host
        wrote one): the window tells the host only of values that did not come from it. */
    float lastValueFromHost (size_t control) const noexcept
    {
        return takenFromHost[control].load (std::memory_order_relaxed);
    }

    /** The parameter of control port `control` (0 to 8), looked up once. */
    juce::RangedAudioParameter& parameter (size_t control) const noexcept { return *parameters[control]; }

private:
    void applyControls() noexcept;
    void reportComingLatency() noexcept;

    // First, so that it outlives the processor: see JuceRuntime.
    std::shared_ptr<JuceRuntime> runtime = JuceRuntime::get();
    double rate;
    int blockSize = defaultBlockSize;
    uint32_t channels = 2;
    std::unique_ptr<ThisPluginAudioProcessor> audioProcessor;
    std::array<juce::RangedAudioParameter*, port::controlCount> parameters {};
    size_t oversamplingControl = 0;

    std::array<const float*, port::controlCount> controls {};
    std::array<float, port::controlCount> lastControlValue {};
    std::array<std::atomic<bool>, port::controlCount> changedByHost {};
    std::array<std::atomic<float>, port::controlCount> takenFromHost {};
    float* latencyOut = nullptr;
    std::array<const float*, 2> inputs {};
    std::array<float*, 2> outputs {};

    // The host may process in place, leave ports unconnected or send more samples than it announced: the audio
    // goes through this buffer, a prepared block at a time.
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer noMidi;
};

} // namespace vexa::lv2
