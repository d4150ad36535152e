/*
 * Loads the embedded face once, in a function-local static, and builds each preset font from it
 * the same way. Every accessor returns a reference to a static, so callers may keep it for the
 * module's lifetime and all presets share one typeface.
 */
#include "widgets/Fonts.h"

#include "BinaryData.h"

namespace fonts
{

juce::Typeface::Ptr arialTypeface()
{
    // Built from the bytes compiled into the binary, so no installed font is needed.
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (BinaryData::Arial_ttf, (size_t) BinaryData::Arial_ttfSize);
    return typeface;
}

const juce::Font& fontArial()
{
    static const juce::Font font (arialTypeface());
    return font;
}

const juce::Font& fontArial15pt()
{
    // Sized by point height, while the other presets use JUCE's plain height.
    static const juce::Font font = juce::Font (arialTypeface()).withPointHeight (15.0f);
    return font;
}

const juce::Font& fontArial13_5()
{
    static const juce::Font font = juce::Font (arialTypeface()).withHeight (13.5f);
    return font;
}

const juce::Font& fontArial12_5()
{
    static const juce::Font font = juce::Font (arialTypeface()).withHeight (12.5f);
    return font;
}

} // namespace fonts
