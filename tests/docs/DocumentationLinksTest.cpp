// The README and the documents in docs/ link to each other, to pictures and to sections: every link that stays
// inside the repository must reach a file that exists, and a link to a section a heading that exists there.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <regex>
#include <set>
#include <string>

namespace
{
// The repository root, taken from the VEXA_SOURCE_DIR build definition.
const juce::File sourceDir (VEXA_SOURCE_DIR);

// A heading's anchor as GitHub makes it: lower case, punctuation dropped, spaces as hyphens.
std::string anchorOf (const std::string& heading)
{
    std::string anchor;
    for (const unsigned char c : heading)
    {
        // Keeps letters, digits, hyphens, underscores and every byte from 0x80 up, so UTF-8
        // characters pass whole. Spaces become hyphens and everything else is dropped, so "Signal
        // flow & meters" gives "signal-flow--meters".
        if (std::isalnum (c) || c == '-' || c == '_' || c >= 0x80)
            anchor += (char) std::tolower (c);
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

// Collects the anchors of a document's headings. A line starting with ``` toggles a fenced block,
// so a # line inside a fence is not taken as a heading. Identical headings give one entry.
std::set<std::string> anchorsIn (const juce::File& document)
{
    std::set<std::string> anchors;
    juce::StringArray lines;
    lines.addLines (document.loadFileAsString());
    bool inCode = false;
    for (const auto& line : lines)
    {
        if (line.startsWith ("```"))
            inCode = ! inCode;
        else if (! inCode && line.startsWith ("#"))
            anchors.insert (anchorOf (line.trimCharactersAtStart ("#").trim().toStdString()));
    }
    return anchors;
}

juce::Array<juce::File> documents()
{
    // README.md comes first, then the .md files directly inside docs/, without subfolders.
    juce::Array<juce::File> files { sourceDir.getChildFile ("README.md") };
    files.addArray (sourceDir.getChildFile ("docs").findChildFiles (juce::File::findFiles, false, "*.md"));
    return files;
}
} // namespace

TEST (Documentation, EveryLinkInsideTheRepositoryReachesAFileAndASection)
{
    const auto all = documents();
    // Requiring more than one document catches a missing docs/ folder that would otherwise let the
    // test pass with nothing checked.
    ASSERT_GT (all.size(), 1) << "no documents in " << sourceDir.getChildFile ("docs").getFullPathName();

    // Captures the target of a Markdown link up to its closing parenthesis, with no spaces
    // allowed: "[x](docs/a.md#b)" yields "docs/a.md#b".
    const std::regex link (R"(\]\(([^)\s]+)\))");
    int checked = 0;
    for (const auto& document : all)
    {
        const auto text = document.loadFileAsString().toStdString();
        for (std::sregex_iterator it (text.begin(), text.end(), link), end; it != end; ++it)
        {
            const std::string target = (*it)[1];
            // Links to websites and mail addresses are not checked.
            if (target.rfind ("http://", 0) == 0 || target.rfind ("https://", 0) == 0
                || target.rfind ("mailto:", 0) == 0)
                continue;
            const auto hash = target.find ('#');
            const auto path = target.substr (0, hash);
            // A bare "#section" link has an empty path and refers to the document itself. Any
            // other path resolves against the linking document's folder.
            const auto linked = path.empty() ? document : document.getParentDirectory().getChildFile (path);
            const auto where = document.getFileName().toStdString() + ": " + target;
            // Counted before the checks, so failed links still count towards the minimum below.
            ++checked;
            if (! linked.exists())
            {
                ADD_FAILURE() << where << " reaches no file";
                // Without a file there are no headings to check the anchor against.
                continue;
            }
            // Catches paths that climb out of the repository with "..".
            if (! linked.isAChildOf (sourceDir))
                ADD_FAILURE() << where << " leaves the repository";
            // The part after '#' must match an anchor exactly, including case.
            if (hash != std::string::npos && ! anchorsIn (linked).count (target.substr (hash + 1)))
                ADD_FAILURE() << where << " names no heading of " << linked.getFileName();
        }
    }
    // More than ten links must be seen, so a regex that matches nothing cannot pass.
    EXPECT_GT (checked, 10);
}

TEST (Documentation, EveryDocumentIsReachableFromTheReadme)
{
    const auto readme = sourceDir.getChildFile ("README.md").loadFileAsString();
    for (const auto& document : documents())
    {
        if (document.getFileName() != "README.md")
        {
            // Only the literal form "](docs/name" counts, so a link written as "./docs/name" would
            // fail here.
            EXPECT_TRUE (readme.contains ("](docs/" + document.getFileName()))
                << document.getFileName() << " has no link from the README";
        }
    }
}
