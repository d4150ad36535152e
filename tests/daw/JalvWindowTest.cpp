// The LV2's own window in jalv, lilv's reference host, with its GTK and its Qt window: suil embeds it, and only
// suil's idle calls run it. On an X server of the test's own (no window manager), with JACK's dummy
// backend, the test looks at what the screen shows, drags a dial with the mouse and closes the host's window.

#include "support/BackgroundProcess.h"
#include "support/ReferenceImages.h"
#include "support/Render.h"
#include "support/RunTool.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

namespace
{
// The design's size, and the gain dial's centre in it (scale 1, as the reference images show it).
constexpr int windowWidth = 399, windowHeight = 350;

const juce::File referenceFolder = juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/editor/reference");

// The port index of a control in the bundle's Turtle, as a host reads it.
int portIndexOf (const juce::String& symbol)
{
    const auto ttl = juce::File (VEXA_LV2_BUNDLE).getChildFile ("zyl-vexa.ttl").loadFileAsString();
    const auto at = ttl.indexOf ("lv2:symbol \"" + symbol + "\"");
    const auto index = ttl.substring (0, at).lastIndexOf ("lv2:index ");
    return at < 0 || index < 0 ? -1 : ttl.substring (index + 10).getIntValue();
}

// The last value the window wrote to a port, as the host received it.
std::optional<float> lastWrite (const juce::String& hostOutput, int port)
{
    std::optional<float> value;
    for (const auto& line : juce::StringArray::fromLines (hostOutput))
        if (line.startsWith ("ui-write " + juce::String (port) + " "))
            value = line.fromLastOccurrenceOf (" ", false, false).getFloatValue();
    return value;
}

// The level meters' section (the design's coordinates): it shows what the host's audio does.
const juce::Rectangle<int> meterSection { 339, 32, 60, 180 };

// The picture with the meters' section blacked out.
juce::Image withoutMeters (const juce::Image& image)
{
    auto copy = image.createCopy();
    juce::Graphics (copy).fillRect (meterSection);
    return copy;
}

} // namespace

struct JalvFrontEnd
{
    const char* program;
    bool
        setsValues; // jalv.gtk3 takes "-c SYMBOL=VALUE"; jalv.qt5 1.6.6 ignores it and starts at the defaults
};

void PrintTo (const JalvFrontEnd& frontEnd, std::ostream* out)
{
    *out << frontEnd.program;
}

class JalvWindow : public ::testing::TestWithParam<JalvFrontEnd>
{
};

TEST_P (JalvWindow, PaintsAtOnceFollowsTheHostWritesADragAndClosesCleanly)
{
    const juce::String host (GetParam().program);
    const bool setsValues = GetParam().setsValues;
    for (const auto* tool : { "Xvfb", "jackd", "jack_wait", GetParam().program })
        if (test::runCommand ({ "sh", "-c", juce::String ("command -v ") + tool }).exitCode != 0)
            GTEST_FAIL() << tool << " is missing (scripts/install-deps installs it)";
    const auto gainPort = portIndexOf ("gain");
    ASSERT_GE (gainPort, 0);

    test::VirtualDisplay display;
    ASSERT_TRUE (display.running()) << "no Xvfb";
    const juce::String server = "vexa-window-test"; // a fixed name: see scripts/lib/jack-server.sh
    test::BackgroundProcess jack (
        { "jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "512" },
        { "JACK_NO_AUDIO_RESERVATION=1" });
    ASSERT_EQ (
        test::runCommand ({ "env", "JACK_DEFAULT_SERVER=" + server, "jack_wait", "-w", "-t", "10" }).exitCode,
        0)
        << jack.output();

    // A home of its own: the window opens at the scale a new user has (1).
    test::Folder home;
    // The host sets the values the "changed" reference shows before the window opens.
    juce::StringArray command { host };
    if (setsValues)
        command.addArray (
            { "-c", "type=3", "-c", "gain=6", "-c", "boost=1", "-c", "offset=0.25", "-c", "mix=80" });
    command.add (VEXA_LV2_URI);
    test::BackgroundProcess jalv (
        command,
        { "DISPLAY=" + display.name(), "JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1",
          "LV2_PATH=" + juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName(),
          "HOME=" + home.dir.getFullPathName(), "XDG_CONFIG_HOME=" + home.dir.getFullPathName(),
          juce::String ("LD_PRELOAD=") + VEXA_SUIL_WRITE_SPY });

    test::X11Screen screen (display.name());
    ASSERT_TRUE (screen.connected());
    const auto top = screen.waitForWindow ("zyl Vexa", 20000);
    ASSERT_TRUE (top.has_value()) << jalv.output();
    const auto window = screen.findInnermost (*top, windowWidth, windowHeight);
    ASSERT_TRUE (window.has_value()) << "no embedded 399x350 window\n" << jalv.output();

    // Painted at its first open, as it is: the host's values, no signal yet. It is given a few seconds (the
    // host maps it in its own time), but a window that is never painted stays black or shows what was behind.
    const auto reference = test::referenceImage (
        referenceFolder, setsValues ? "window-silent-changed-scale1" : "window-silent-default-scale1");
    const float gainBefore = setsValues ? 6.0f : 0.0f;
    ASSERT_TRUE (reference.isValid());
    juce::Image shown;
    test::waitUntil ([&] { return test::looksLike (shown = screen.capture (*window), reference); }, 10000);
    test::dump (shown, host + "-window-opened");
    // The first painted frame is the current state exactly (the same renderer as the reference's): the curve
    // for the host's values and the meters' readouts, before any display timer has run.
    // jalv runs the plug-in all the time, on silence: with an offset (the "changed" values) that is a level,
    // which the meters show as soon as the plug-in has run, whether before the window opened or after. The
    // meters are live there, and left out of the comparison.
    EXPECT_TRUE (setsValues ? test::identical (withoutMeters (shown), withoutMeters (reference))
                            : test::identical (shown, reference));

    // A drag up the gain dial reaches the host as the port's new value, and the window shows it.
    const auto origin = screen.screenBounds (*window).getPosition();
    screen.drag (origin + test::gainDialCentre, origin + test::gainDialCentre.translated (0, -40));
    EXPECT_TRUE (test::waitUntil (
        [&] { return lastWrite (jalv.output(), gainPort).value_or (-1.0f) > gainBefore + 0.5f; }, 5000))
        << jalv.output();
    const auto dragged = screen.capture (*window);
    test::dump (dragged, host + "-window-dragged");
    EXPECT_GT (test::compare (dragged, shown).largePixels, 100)
        << "the window did not repaint after the drag";

    // The keyboard reaches the window too: the drag's click gave the dial the focus, and Down steps it finely
    // (the drag may have taken it to its maximum).
    const auto afterDrag = lastWrite (jalv.output(), gainPort).value_or (0.0f);
    screen.key (origin + test::gainDialCentre, "Down");
    EXPECT_TRUE (test::waitUntil (
        [&] { return lastWrite (jalv.output(), gainPort).value_or (0.0f) < afterDrag - 0.05f; }, 3000))
        << "an arrow key did not reach the window\n"
        << jalv.output();

    // Closed as a window manager closes it: jalv ends normally, and no X error ended it.
    screen.requestClose (*top);
    EXPECT_EQ (jalv.waitForExit (10000), 0) << jalv.output();
    EXPECT_FALSE (jalv.output().contains ("X Error")) << jalv.output();
}

// jalv's GTK window (suil's X11-in-GTK3 wrapper) and its Qt one (suil's X11-in-Qt5 wrapper, which needs
// libqt5x11extras5).
INSTANTIATE_TEST_SUITE_P (
    Host, JalvWindow,
    ::testing::Values (JalvFrontEnd { "jalv.gtk3", true }, JalvFrontEnd { "jalv.qt5", false }),
    [] (const auto& testInfo)
    { return juce::String (testInfo.param.program).replaceCharacter ('.', '_').toStdString(); });
