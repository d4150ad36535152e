#pragma once

#include <juce_graphics/juce_graphics.h>

/** The embedded Arial-metric face, loaded once on first use and kept until the module is unloaded. */
namespace fonts
{
juce::Typeface::Ptr arialTypeface();

/** Default height. */
const juce::Font& fontArial();
/** Height 15 points: the header caption. */
const juce::Font& fontArial15pt();
/** Height 13.5: dial captions and values, kit labels, the menu's list. */
const juce::Font& fontArial13_5();
/** Height 12.5: hint box, footer caption, meter texts. */
const juce::Font& fontArial12_5();
} // namespace fonts
