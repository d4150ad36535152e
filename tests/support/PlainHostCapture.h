#pragma once

// What the plain hosts (tests/host/Plain*Host.cpp) report: what they saw on the screen, written as binary PPM
// files, and what the plug-in's view sent them, printed.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace test
{

// A binary PPM (P6), as the host writes what its window showed.
inline juce::Image readPpm (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};
    juce::MemoryInputStream in (data, false);
    juce::StringArray header;
    juce::String token;
    while (header.size() < 4 && ! in.isExhausted())
    {
        const char c = in.readByte();
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            if (token.isNotEmpty())
                header.add (token);
            token.clear();
        }
        else
            token += c;
    }
    if (header.size() < 4 || header[0] != "P6")
        return {};
    const int width = header[1].getIntValue(), height = header[2].getIntValue();
    if (width <= 0 || height <= 0 || in.getNumBytesRemaining() < (juce::int64) width * height * 3)
        return {};
    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto r = (juce::uint8) in.readByte(), g = (juce::uint8) in.readByte(),
                       b = (juce::uint8) in.readByte();
            image.setPixelAt (x, y, juce::Colour (r, g, b));
        }
    return image;
}

// The values the view sent an instance's host ("edit INSTANCE ID VALUE" lines), in order.
inline std::vector<double> editsOf (const juce::String& output, int instance)
{
    std::vector<double> values;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("edit " + juce::String (instance) + " "))
            values.push_back (line.fromLastOccurrenceOf (" ", false, false).getDoubleValue());
    return values;
}

} // namespace test
