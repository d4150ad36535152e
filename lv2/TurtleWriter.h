#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vexa::lv2
{

/** One plug-in's description in the bundle, written from the control-port table (and so from the parameter
    definitions): its entries in manifest.ttl (the plug-in, its window, the binary) and its own file of ports
    and window (zyl-vexa.ttl for the stereo plug-in, zyl-vexa-mono.ttl for the mono one). The factory presets
    are listed in the manifest later by vexa-presets. */
struct TurtleWriter
{
    juce::String uri;      // the plug-in's URI
    juce::String binary;   // the module's file name inside the bundle
    juce::String name;     // doap:name
    juce::String maker;    // the maker's name
    uint32_t channels = 2; // audio ports each way: 2 (left, right) or 1
    int minorVersion = 0;  // lv2:minorVersion and lv2:microVersion: hosts load the newer of two copies
    int microVersion = 0;

    /** The manifest with this plug-in alone. */
    juce::String manifest() const;
    /** This plug-in's entries of the manifest, without the prefixes. */
    juce::String manifestEntries() const;
    juce::String plugin() const;
    juce::String pluginFile() const;

    /** Writes the manifest of all the plug-ins and each one's own file into the bundle folder; false and the
        reason when it cannot. */
    static bool write (const juce::File& bundle, const std::vector<TurtleWriter>& plugins,
                       juce::String& error);
};

} // namespace vexa::lv2
