/*
 * Pulls the plug-in's own state out of a VST3 preset file, checking each offset and size it reads
 * before touching the bytes they point at. vstPresetClassId reads the header alone.
 * readVstPresetState checks the header and class id, walks the chunk list to the first "Comp"
 * entry, strips JUCE's trailer with pluginStateSize, and accepts the rest only if it reads as a
 * "Parameters" tree.
 */
#include "hosting/VstPresetFile.h"

#include "plugin/StateBlob.h"

#include <cstring>

namespace vexa
{

namespace
{
constexpr size_t headerSize = 48; // "VST3", version, class id, chunk list offset
constexpr size_t classIdOffset = 8;
constexpr size_t classIdSize = 32;
// Each list entry is a 4-byte id, then a 64-bit offset and a 64-bit size.
constexpr size_t listEntrySize = 20;
constexpr const char* privateDataMagic = "JUCEPrivateData";

juce::int64 int64At (const char* data)
{
    return (juce::int64) juce::ByteOrder::littleEndianInt64 (data);
}

// The component state without JUCE's trailer: eight zero bytes, the private data, its size as a 64-bit number
// and the magic text.
size_t pluginStateSize (const char* data, size_t size)
{
    // A state without the magic text at its end is taken whole, and a private size too big for the
    // trailer gives 0, which the caller rejects. Example: 100 bytes ending in the 15-character
    // magic, with a private size of 9, leave 100 - 15 - 16 - 9 = 60 bytes.
    const auto magicSize = std::strlen (privateDataMagic);
    if (size < magicSize + 16 || std::memcmp (data + size - magicSize, privateDataMagic, magicSize) != 0)
        return size;

    const auto privateSize = (juce::uint64) int64At (data + size - magicSize - 8);
    if (privateSize > size - magicSize - 16)
        return 0;
    return size - magicSize - 16 - (size_t) privateSize;
}
} // namespace

juce::String vstPresetClassId (const juce::MemoryBlock& file)
{
    if (file.getSize() < headerSize || std::memcmp (file.getData(), "VST3", 4) != 0)
        return {};
    return juce::String (static_cast<const char*> (file.getData()) + classIdOffset, classIdSize);
}

std::optional<juce::MemoryBlock> readVstPresetState (const juce::MemoryBlock& file,
                                                     const juce::String& classId, juce::String& error)
{
    const auto* data = static_cast<const char*> (file.getData());
    const auto size = file.getSize();

    if (size < headerSize || std::memcmp (data, "VST3", 4) != 0)
    {
        error = "not a VST3 preset file";
        return std::nullopt;
    }
    if (classId.isNotEmpty() && vstPresetClassId (file) != classId)
    {
        error = "a preset of another plug-in";
        return std::nullopt;
    }

    // The header's last 8 bytes, at offset 40, hold the list offset. The list must start past the
    // header and leave room for its "List" tag and count.
    const auto listOffset = int64At (data + 40);
    if (listOffset < (juce::int64) headerSize || (juce::uint64) listOffset > size - 8
        || std::memcmp (data + listOffset, "List", 4) != 0)
    {
        error = "its list of chunks is missing or damaged";
        return std::nullopt;
    }

    const auto entries = (juce::uint32) juce::ByteOrder::littleEndianInt (data + listOffset + 4);
    const auto listEnd = (juce::uint64) listOffset + 8;
    // Comparing the count with the room left, instead of multiplying it out, keeps a huge count
    // from overflowing.
    if (entries > (size - listEnd) / listEntrySize)
    {
        error = "its list of chunks is damaged";
        return std::nullopt;
    }

    for (juce::uint32 i = 0; i < entries; ++i)
    {
        const auto* entry = data + listEnd + i * listEntrySize;
        if (std::memcmp (entry, "Comp", 4) != 0)
            continue;

        const auto offset = int64At (entry + 4), chunkSize = int64At (entry + 12);
        // The offset is checked against size before size - offset is taken, so the unsigned
        // subtraction cannot wrap.
        if (offset < (juce::int64) headerSize || chunkSize <= 0 || (juce::uint64) offset > size
            || (juce::uint64) chunkSize > size - (juce::uint64) offset)
        {
            error = "its component state lies outside the file";
            return std::nullopt;
        }

        const auto* state = data + offset;
        const auto stateSize = pluginStateSize (state, (size_t) chunkSize);
        if (stateSize == 0 || ! isReadableValueTree (state, stateSize)
            || ! juce::ValueTree::readFromData (state, stateSize).hasType ("Parameters"))
        {
            error = "its component state is damaged";
            return std::nullopt;
        }
        return juce::MemoryBlock (state, stateSize);
    }

    error = "it holds no component state";
    return std::nullopt;
}

} // namespace vexa
