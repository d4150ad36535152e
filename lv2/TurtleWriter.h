#pragma once

#include <juce_core/juce_core.h>

namespace vexa::lv2
{

/** The bundle's description, written from the control-port table (and so from the parameter definitions):
    manifest.ttl (the plug-in, its window, the binary) and zyl-vexa.ttl (ports, window). The factory presets are
    listed in the manifest later by vexa-presets. */
struct TurtleWriter
{
    juce::String uri;    // the plug-in's URI
    juce::String binary; // the module's file name inside the bundle
    juce::String name;   // doap:name
    juce::String maker;  // the maker's name

    juce::String manifest() const;
    juce::String plugin() const;

    /** Writes both files into the bundle folder; false and the reason when it cannot. */
    bool write (const juce::File& bundle, juce::String& error) const;

    static constexpr const char* pluginFile = "zyl-vexa.ttl";
};

} // namespace vexa::lv2
