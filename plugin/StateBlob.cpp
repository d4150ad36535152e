#include "plugin/StateBlob.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Mirrors what juce::InputStream, juce::var and juce::ValueTree consume, byte for byte.
class Walker
{
public:
    Walker (const std::uint8_t* data, size_t size)
        : p (data)
        , left (size)
    {
    }

    // False when the tree cannot be read safely; `valid` tells whether JUCE would get a tree from it.
    bool tree (int depth, bool& valid)
    {
        valid = false;
        if (depth <= 0)
            return false;

        if (string() == 0)
            return true; // an empty type: JUCE stops here with an invalid tree
        valid = true;

        const int numProps = compressedInt();
        if (numProps < 0)
            return true; // JUCE returns the tree read so far
        if ((size_t) numProps > left)
            return false;

        // A name repeated within one tree makes JUCE compare the two values, and comparing binary values runs
        // memcmp on an empty block's null pointer: such a blob is refused.
        std::vector<std::string> names;
        for (int i = 0; i < numProps; ++i)
        {
            std::string name;
            if (string (&name) == 0)
                continue;
            if (std::find (names.begin(), names.end(), name) != names.end())
                return false;
            names.push_back (std::move (name));
            if (! value (depth - 1))
                return false;
        }

        const int numChildren = compressedInt();
        if (numChildren > 0 && (size_t) numChildren > left)
            return false;
        for (int i = 0; i < numChildren; ++i)
        {
            bool childValid = false;
            if (! tree (depth - 1, childValid))
                return false;
            if (! childValid)
                return true; // an invalid child ends JUCE's reading
        }
        return true;
    }

private:
    enum Marker
    {
        intMarker = 1,
        trueMarker = 2,
        falseMarker = 3,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8,
        undefinedMarker = 9
    };

    std::uint8_t byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *p++;
    }

    void skip (size_t n)
    {
        n = n < left ? n : left;
        p += n;
        left -= n;
    }

    // The length of a zero-terminated string (the end of the data also ends it), kept in `text` if given.
    size_t string (std::string* text = nullptr)
    {
        size_t length = 0;
        while (left > 0)
        {
            const auto c = byte();
            if (c == 0)
                return length;
            if (text != nullptr)
                text->push_back (static_cast<char> (c));
            ++length;
        }
        return length;
    }

    int compressedInt()
    {
        const auto sizeByte = byte();
        if (sizeByte == 0)
            return 0;
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4)
            return 0;
        if ((size_t) numBytes > left)
        {
            skip ((size_t) numBytes);
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < numBytes; ++i)
            value |= (std::uint32_t) byte() << (8 * i);
        const auto number = (int) value;
        return (sizeByte >> 7) != 0 ? -number : number;
    }

    bool value (int depth)
    {
        if (depth <= 0)
            return false;

        const int numBytes = compressedInt();
        if (numBytes <= 0)
            return true;

        switch (byte())
        {
            case intMarker: skip (4); return true;
            case int64Marker:
            case doubleMarker: skip (8); return true;
            case trueMarker:
            case falseMarker: return true;
            case binaryMarker:
                // JUCE reads an empty binary value as a block without data, which it later hands to memcmp.
                if (numBytes == 1)
                    return false;
                [[fallthrough]];
            case stringMarker:
                if ((size_t) numBytes - 1 > left)
                    return false;
                skip ((size_t) numBytes - 1);
                return true;
            case arrayMarker:
            {
                const int count = compressedInt();
                if (count > 0 && (size_t) count > left)
                    return false;
                for (int i = 0; i < count; ++i)
                    if (! value (depth - 1))
                        return false;
                return true;
            }
            default: skip ((size_t) numBytes - 1); return true;
        }
    }

    const std::uint8_t* p;
    size_t left;
};
} // namespace

bool isReadableValueTree (const void* data, size_t sizeInBytes, int maxDepth) noexcept
{
    if (data == nullptr || sizeInBytes == 0)
        return false;

    Walker walker (static_cast<const std::uint8_t*> (data), sizeInBytes);
    bool valid = false;
    return walker.tree (maxDepth, valid) && valid;
}
