#pragma once

// The standalone application as a user starts it: on a bare display of its own (no window manager, nothing made
// on it beforehand), with a home and settings folder of its own, so that nothing of the user's is touched.

#include "support/RunTool.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace test
{

struct StandaloneOnScreen
{
    /** Starts it with `environment` ("NAME=value") added, and waits for its window to hold the 399 x 350 editor
        (the window gets its title before its size: it is made at 128 x 128 and then sized). What the home should
        hold is written before. */
    ::testing::AssertionResult start (const juce::StringArray& environment = {})
    {
        if (! display.running() || ! screen.connected())
            return ::testing::AssertionFailure() << "no Xvfb";
        auto settings = environment;
        settings.addArray ({ "DISPLAY=" + display.name(), "HOME=" + home.dir.getFullPathName(),
                             "XDG_CONFIG_HOME=" + config.getFullPathName() });
        process = std::make_unique<BackgroundProcess> (juce::StringArray { VEXA_STANDALONE }, settings);
        if (! process->started())
            return ::testing::AssertionFailure() << "it did not start";
        window = screen.waitForWindow ("zyl Vexa", 30000);
        if (! window.has_value())
            return ::testing::AssertionFailure() << "no window titled \"zyl Vexa\" appeared\n"
                                                 << process->output();
        const auto sized = [this]
        {
            const auto bounds = screen.screenBounds (*window);
            return bounds.getWidth() >= 399 && bounds.getHeight() >= 350;
        };
        if (! waitUntil (sized, 10000))
            return ::testing::AssertionFailure() << "the window does not hold the 399 x 350 editor: "
                                                 << screen.screenBounds (*window).toString();
        return ::testing::AssertionSuccess();
    }

    VirtualDisplay display;
    X11Screen screen { display.name() };
    Folder home;
    const juce::File config = home.dir.getChildFile (".config");
    std::unique_ptr<BackgroundProcess> process;
    std::optional<X11Screen::WindowId> window;
};

} // namespace test
