#pragma once

#include <juce_graphics/juce_graphics.h>

/** The shared colours of the maker's dark look (ARGB). */
namespace palette
{
inline const juce::Colour window { 0xFF232323 };  // window, header and footer background
inline const juce::Colour scope { 0xFF141414 };   // scope background
inline const juce::Colour control { 0xFF323232 }; // control section background
inline const juce::Colour grey37 { 0xFF373737 };
inline const juce::Colour grey46 { 0xFF464646 };
inline const juce::Colour grey50 { 0xFF505050 };
inline const juce::Colour grey55 { 0xFF555555 };
inline const juce::Colour grey78 { 0xFF787878 };
inline const juce::Colour grey80 { 0xFF808080 };
inline const juce::Colour grey8C { 0xFF8C8C8C };
inline const juce::Colour greyA0 { 0xFFA0A0A0 }; // footer caption
inline const juce::Colour greyAF { 0xFFAFAFAF };
inline const juce::Colour light { 0xFFCDCDCD };   // light text and logo
inline const juce::Colour caption { 0xFFDCDCDC }; // header caption
inline const juce::Colour black { 0xFF000000 };
inline const juce::Colour white { 0xFFFFFFFF };
inline const juce::Colour accent { 0xFF5FB4FF }; // power on, value arcs, meter bars, the curve

/** Red, green and blue halved and truncated, alpha opaque: the accent's is 0xFF2F5A7F. */
inline juce::Colour halfBrightness (juce::Colour c)
{
    return juce::Colour ((juce::uint8) (c.getRed() / 2), (juce::uint8) (c.getGreen() / 2),
                         (juce::uint8) (c.getBlue() / 2), (juce::uint8) 0xFF);
}

/** The colour at half alpha (alpha byte 0x80): the look of inactive parts. */
inline juce::Colour halfAlpha (juce::Colour c)
{
    return c.withAlpha ((juce::uint8) 0x80);
}

/** Hover lightening: white at alpha 0x0D over text buttons, 0x1A over header and menu buttons. */
inline const juce::Colour hoverText { 0x0DFFFFFF };
inline const juce::Colour hoverHeader { 0x1AFFFFFF };
} // namespace palette
