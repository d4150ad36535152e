#pragma once

namespace vexa
{

/** Creates the X atoms a window manager would have created, for a display that runs none (a bare Xvfb): JUCE
    looks up several only if they exist and would otherwise set window properties with atom 0, which X rejects
    with a fatal error. Call before JUCE opens the display; keeps its own connection open so that the server
    does not reset them when its last other client leaves. Returns false if there is no display. */
bool prepareDisplayWithoutWindowManager();

} // namespace vexa
