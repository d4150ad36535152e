#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

/** A widget's colours by small integer slot. Writing a slot inserts or overwrites it; reading a slot that
    holds nothing yields opaque red, so a missing colour is obvious on screen rather than silently black. */
class ColourTable
{
public:
    ColourTable() = default;
    ColourTable (std::initializer_list<std::pair<const int, juce::Colour>> entries)
        : slots (entries)
    {
    }

    void set (int slot, juce::Colour colour) { slots[slot] = colour; }

    juce::Colour get (int slot) const
    {
        const auto found = slots.find (slot);
        return found != slots.end() ? found->second : juce::Colour (0xFFFF0000);
    }

    juce::Colour operator[] (int slot) const { return get (slot); }

private:
    std::map<int, juce::Colour> slots;
};
