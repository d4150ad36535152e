#pragma once

#include <juce_core/juce_core.h>

/** Checks on JSON text from outside (a settings file anyone may edit) before JUCE's JSON reader sees it: that
    reader recurses per level and keeps numbers in fixed-size integers, so a hostile or damaged file could
    exhaust the stack or overflow (undefined behaviour). Text that fails a check is to be treated as damaged. */
namespace my
{

/** Whether arrays and objects (outside strings) nest no deeper than `maxNesting`. */
bool nestsAtMost (const juce::String& text, int maxNesting);

/** Whether every number outside strings is a JSON number that JUCE 7.0.5's reader holds without overflow and
    reads to the double it means, and no single quote (JUCE reads single-quoted strings) is outside strings. */
bool juceReadsEveryNumber (const juce::String& text);

} // namespace my
