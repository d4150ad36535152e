#include "measure/MarkedSection.h"

namespace vexa::measure
{

bool replaceMarkedSection (const juce::File& document, const juce::String& marker, const std::string& section)
{
    const auto text = document.loadFileAsString();
    const juce::String begin = "<!-- " + marker + ":begin -->", end = "<!-- " + marker + ":end -->";
    const int from = text.indexOf (begin), to = text.indexOf (end);
    if (from < 0 || to < from)
        return false;
    // Written as read: JUCE's default would turn every line ending of the file into CRLF.
    return document.replaceWithText (text.substring (0, from + begin.length()) + "\n" + juce::String (section)
                                         + text.substring (to),
                                     false, false, "\n");
}

} // namespace vexa::measure
