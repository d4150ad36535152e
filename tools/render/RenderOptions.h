#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace vexa
{

/** What the user asked the render tool to do. */
struct RenderOptions
{
    juce::File input;  // empty: the built-in default signal
    juce::File output; // .wav, .aif/.aiff or .flac
    juce::File plugin;
    std::vector<std::pair<juce::String, juce::String>> settings; // id, value text
    juce::String preset;   // a factory preset's name or a .vstpreset file; empty: none
    juce::File savePreset; // where to keep the settings as a .vstpreset; empty: nowhere
    bool render = true;    // false when only a preset is saved
    bool listPresets = false;
    bool quiet = false; // nothing but errors
    bool openEditor = false;
    bool monoToStereo = false; // a mono file through mono in, stereo out (otherwise mono in, mono out)
    bool showHelp = false;
    bool showVersion = false;
    int blockSize = 512;
    double sampleRate = 48000.0; // for the default signal
    double seconds = 4.0;        // length of the default signal
};

/** Parses the command line (without the program name). Returns nothing and sets `error` on a bad argument. */
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args,
                                                 const juce::File& defaultPlugin, juce::String& error);

juce::String renderUsage();
juce::String renderVersion();

} // namespace vexa
