#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace fonts
{

/** The module's default look-and-feel while a window is open: JUCE's own, except that it resolves the typeface
    names the widgets ask for ("Arial", the default sans-serif and the embedded face's own name) to the
    embedded face.

    JUCE looks typefaces up by name through the default look-and-feel only. Without this, a machine with no
    face called "Arial" (any stock Linux) gets an empty typeface whose metrics place text 2-3 px low, with the
    glyphs borrowed from whatever fallback face it has, and a machine with no fonts at all draws no text.

    Hold one through a juce::SharedResourcePointer for as long as any window exists, from before its first
    component is built: the first holder installs it and clears JUCE's typeface cache, so nothing resolved
    before keeps a fallback face; the last one restores JUCE's default. */
class EmbeddedFontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    EmbeddedFontLookAndFeel();
    ~EmbeddedFontLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** Whether a font of this typeface name is drawn with the embedded face. */
    static bool resolvesToEmbeddedFace (const juce::String& typefaceName);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedFontLookAndFeel)
};

} // namespace fonts
