#include "widgets/EmbeddedFontLookAndFeel.h"

#include "widgets/Fonts.h"

namespace fonts
{

EmbeddedFontLookAndFeel::EmbeddedFontLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    juce::Typeface::clearTypefaceCache();
}

EmbeddedFontLookAndFeel::~EmbeddedFontLookAndFeel()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

bool EmbeddedFontLookAndFeel::resolvesToEmbeddedFace (const juce::String& typefaceName)
{
    return typefaceName == "Arial" || typefaceName == juce::Font::getDefaultSansSerifFontName()
           || typefaceName == arialTypeface()->getName();
}

juce::Typeface::Ptr EmbeddedFontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The embedded file holds the regular style only; a bold or italic request still gets its metrics and
    // glyphs rather than a face from the machine.
    if (resolvesToEmbeddedFace (font.getTypefaceName()))
        return arialTypeface();
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

} // namespace fonts
