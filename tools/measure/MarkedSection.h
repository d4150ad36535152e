#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace vexa::measure
{

/** Replaces what lies between `<!-- marker:begin -->` and `<!-- marker:end -->` in a Markdown document with
    `section`; false when the document has no such markers. The figures in the documentation are written so, by the
    tool that measures them. */
bool replaceMarkedSection (const juce::File& document, const juce::String& marker,
                           const std::string& section);

} // namespace vexa::measure
