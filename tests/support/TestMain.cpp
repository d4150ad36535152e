#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if VEXA_TESTS_HOLD_EMBEDDED_FONTS
#include "widgets/EmbeddedFontLookAndFeel.h"
#endif

#include <cstdlib>
#include <iostream>

#if JUCE_LOG_ASSERTIONS
namespace
{
// JUCE's own assertions that fire in these tests, each for a reason that is JUCE's and harmless, in the tests
// named (all when none is), with a test that pins what happens there.
struct KnownAssertion
{
    const char* where;
    const char* inTests; // the start of "Suite.Test", or empty for any
    const char* why;
};
constexpr KnownAssertion knownAssertions[] = {
    { "juce_VST3PluginFormat.cpp:3635", "",
      "JUCE's VST3 hosting sees a restart request from another thread than its message thread: JUCE's VST3 "
      "client "
      "on Linux runs a message thread of its own while no window is open, and asks from there; the hosting "
      "defers the restart to its own message thread (pinned by AudioThread.*, window closed)" },
    { "juce_ValueTree.cpp:1064", "HostileHost.StateBlobsFromAnywhere",
      "JUCE's reader of a stored tree meets a property with no name in a damaged state and skips it; the "
      "processor then refuses the state (pinned by the test itself)" },
    { "juce_NormalisableRange.h:253", "HostileHost.NonFinite",
      "JUCE's float parameter converts the NaN a host sent before anything of ours sees it; the processor "
      "reads "
      "a value that is not a finite number as the value in use (pinned by the tests themselves)" },
};

// A JUCE assertion that fails while a test runs fails that test, where it fired (the sanitizer builds log them),
// unless it is one of the known ones above.
class AssertionsFailTests : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (! message.startsWith ("JUCE Assertion failure"))
        {
            std::cerr << message << std::endl;
            return;
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto name = test != nullptr ? juce::String (test->test_suite_name()) + "." + test->name() : "";
        for (const auto& known : knownAssertions)
            if (message.endsWith (known.where) && name.startsWith (known.inTests))
            {
                std::cerr << "known JUCE assertion at " << known.where << ": " << known.why << std::endl;
                return;
            }
        std::cerr << message << std::endl;
        ADD_FAILURE() << message;
    }
};
} // namespace
#endif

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
#if JUCE_LOG_ASSERTIONS
        AssertionsFailTests assertions;
        juce::Logger::setCurrentLogger (&assertions);
#endif
        result = RUN_ALL_TESTS();
#if JUCE_LOG_ASSERTIONS
        juce::Logger::setCurrentLogger (nullptr);
#endif
    }

#if ! JUCE_WINDOWS
    scratch.deleteRecursively();
#endif
    return result;
}
