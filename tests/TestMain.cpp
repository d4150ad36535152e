#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if VEXA_TESTS_HOLD_EMBEDDED_FONTS
#include "widgets/EmbeddedFontLookAndFeel.h"
#endif

#include <cstdlib>

// Parameter trees, attachments, editors and hosted plug-ins need JUCE's message manager on the test's thread.
// Editors read and write the per-user settings file: point it at a scratch folder, never the user's own. (The
// Windows tests run under Wine in a prefix of their own, whose user profile is the scratch.)
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

#if ! JUCE_WINDOWS
    const auto scratch = juce::File::createTempFile ("vexa-test-config");
    scratch.createDirectory();
    setenv ("XDG_CONFIG_HOME", scratch.getFullPathName().toRawUTF8(), 1);
#endif

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
#if VEXA_TESTS_HOLD_EMBEDDED_FONTS
        // Widgets drawn alone resolve "Arial" as they do in a window. Held for the whole run: JUCE's glyph cache
        // keys glyphs by font name and size, so text drawn once without it would stay faceless for later tests.
        juce::SharedResourcePointer<fonts::EmbeddedFontLookAndFeel> embeddedFonts;
#endif
        result = RUN_ALL_TESTS();
    }

#if ! JUCE_WINDOWS
    scratch.deleteRecursively();
#endif
    return result;
}
