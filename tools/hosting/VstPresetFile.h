#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace vexa
{

/** The plug-in state inside a VST3 preset file (.vstpreset), checked before a plug-in sees it.

    The file: "VST3", a version, the 32-character class id of the component it belongs to, the offset of its
    chunk list; the list ("List", a count, then entries of an id, an offset and a size) points at the chunks,
    among them "Comp", the component's state. JUCE's VST3 wrapper writes that state as the plug-in's own state
    followed by a trailer of its own (private data, its size and "JUCEPrivateData").

    Returns the plug-in's own state (the trailer removed) when the file is whole, belongs to `classId` (empty:
    any) and holds a readable parameter tree of type "Parameters"; otherwise nothing, with the reason in
    `error`. */
std::optional<juce::MemoryBlock> readVstPresetState (const juce::MemoryBlock& file,
                                                     const juce::String& classId, juce::String& error);

/** The class id (32 characters) a preset file names, or an empty string when it has none. */
juce::String vstPresetClassId (const juce::MemoryBlock& file);

} // namespace vexa
