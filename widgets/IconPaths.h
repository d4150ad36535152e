#pragma once

#include <juce_graphics/juce_graphics.h>

/** The built-in vector icons of the header and menu buttons, each a non-zero-winding path. Only their shapes
    and proportions matter: every icon is drawn fitted into a small area. */
struct IconPaths
{
    IconPaths();

    juce::Path power;   // a vertical bar over a ring open at the top, within (3, 3) to (21, 21)
    juce::Path back;    // an arrow pointing left, within (4, 4) to (20, 20)
    juce::Path forward; // an arrow pointing right, within (4, 4) to (20, 20)
    juce::Path menu;    // three horizontal bars, within (120, -720) to (840, -240)
};
