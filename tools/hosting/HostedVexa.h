#pragma once

#include "common/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vexa
{

/** The plug-in formats a bundle can hold, told by the bundle's extension. */
enum class BundleFormat
{
    vst3,
    lv2,
    unknown
};

BundleFormat formatOf (const juce::File& bundle);
juce::String formatName (BundleFormat format);

/** What a host finds in a bundle before it creates an instance: the one plug-in's description. Returns nothing
    and sets `error` when the bundle is missing, of an unknown format or holds no plug-in. */
std::optional<juce::PluginDescription> describeBundle (const juce::File& bundle, juce::String& error,
                                                       int inputChannels = 2);

/** The channels a track gives the plug-in and takes back. */
enum class TrackChannels
{
    stereo,      // stereo in, stereo out
    mono,        // mono in, mono out
    monoToStereo // mono in, stereo out
};

juce::String describe (TrackChannels channels);

/** Loads a ".vst3" bundle with JUCE's VST3 hosting or a ".lv2" bundle with JUCE's LV2 hosting (lilv), as a DAW
    does, and prepares it for the track's channels. From an LV2 bundle it takes the plug-in with the track's
    number of inputs (the mono plug-in for a mono track). Returns nullptr and sets `error` when the file is
    missing, holds no loadable plug-in, or the plug-in refuses the layout. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate,
                                                       int blockSize, juce::String& error,
                                                       TrackChannels channels = TrackChannels::stereo);

/** The hosted parameter for one of our ids, or nullptr. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id);

/** A parameter's normalised value in the plug-in's own sense, and setting it as a host does (notifying the
    host). JUCE's LV2 hosting takes the LV2's designated on/off switch (lv2:enabled: "active") for the plug-in's
    bypass parameter, named "Bypass", whose value is 1 when "active" is off: these turn it back. -1 for an
    unknown id. */
float normalisedValue (juce::AudioPluginInstance& instance, const juce::String& id);
void setNormalisedValue (juce::AudioPluginInstance& instance, const juce::String& id, float value);

/** Sets each parameter (id, value text or plain number) on the hosted plug-in as a host does. False, with the
    reason in `error`, at the first unknown id or value; the settings before it stay set. */
bool applySettings (juce::AudioPluginInstance& instance,
                    const std::vector<std::pair<juce::String, juce::String>>& settings, juce::String& error);

/** The hosted VST3 plug-in's state as a .vstpreset file, written by JUCE's VST3 hosting as a DAW saves a
    preset; empty for a plug-in of another format. */
juce::MemoryBlock vstPresetOf (juce::AudioPluginInstance& instance);

/** Loads a .vstpreset file into the hosted VST3 plug-in through JUCE's VST3 hosting, as a DAW does. False when
    the plug-in is of another format or the hosting refuses the file. */
bool loadVstPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file);

/** Lets the hosted plug-in's messages (latency and parameter updates) arrive. */
void pumpMessages (int milliseconds);

} // namespace vexa
