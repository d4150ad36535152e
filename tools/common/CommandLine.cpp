/*
 * Declares a tool's options once and uses them both to read its arguments and to lay out its help.
 * parse() resets its results, then walks the arguments in order, checks each option against the
 * declarations with find(), and records each occurrence with its value in `given` and each other
 * argument as positional. has(), values() and value() then search `given` by an option's full
 * names string.
 */
#include "common/CommandLine.h"

#include <iostream>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace vexa
{

CommandLine::CommandLine (juce::String toolName, juce::String synopsis, juce::String description,
                          std::vector<CommandOption> options, juce::String footer,
                          std::vector<CommandExample> examples)
    : tool (std::move (toolName))
    , synopsisText (std::move (synopsis))
    , descriptionText (std::move (description))
    , footerText (std::move (footer))
    , declared (std::move (options))
    , exampleList (std::move (examples))
{
    // Appended after the tool's own options, so it is listed last in the help and every tool can
    // test has ("--version").
    declared.push_back ({ "--version", "", "show the tool's name and version" });
}

const CommandOption* CommandLine::find (const juce::String& name) const
{
    // Each names string is split on '|', so "-o|--output" matches "-o" or "--output"; the first
    // declaration listing the name wins.
    for (const auto& option : declared)
        if (juce::StringArray::fromTokens (option.names, "|", "").contains (name))
            return &option;
    return nullptr;
}

bool CommandLine::parse (const juce::ArgumentList& arguments, int maxPositional)
{
    given.clear();
    positionalArguments.clear();
    parseError = {};

    const auto bad = [this] (const juce::String& message)
    {
        parseError = message;
        return false;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (! argument.isOption())
        {
            // With maxPositional 0 any positional argument is called unexpected; otherwise the
            // message says there is one too many.
            if (positionalArguments.size() >= maxPositional)
                return bad (maxPositional == 0 ? "unexpected argument '" + argument.text + "' (see --help)"
                                               : "too many arguments: '" + argument.text + "' (see --help)");
            positionalArguments.add (argument.text);
            continue;
        }

        // Only a long option carries a value after '=': "--output=a.wav" splits into "--output"
        // and "a.wav", while "-o=a.wav" stays whole and is reported as an unknown option.
        const bool attached = argument.isLongOption() && argument.text.containsChar ('=');
        const auto name = attached ? argument.text.upToFirstOccurrenceOf ("=", false, false) : argument.text;
        const auto* option = find (name);
        if (option == nullptr)
            return bad ("unknown option '" + name + "' (see --help)");

        if (option->valueName.isEmpty())
        {
            if (attached)
                return bad (name + " takes no value");
            given.emplace_back (option, juce::String());
            continue;
        }

        // A separate value must not itself look like an option, so "-o -x" stops with a missing
        // value rather than taking "-x" as the file.
        if (attached)
            given.emplace_back (option, argument.getLongOptionValue());
        else if (i + 1 < arguments.size() && ! arguments[i + 1].isOption())
            given.emplace_back (option, arguments[++i].text);
        else
            return bad (name + " needs a value (" + option->valueName + ")");
    }
    return true;
}

bool CommandLine::has (const juce::String& names) const
{
    // Compares the whole names string as declared, so a caller passes "-o|--output", not one of
    // its forms.
    for (const auto& [option, value] : given)
        if (option->names == names)
            return true;
    return false;
}

juce::StringArray CommandLine::values (const juce::String& names) const
{
    juce::StringArray found;
    for (const auto& [option, value] : given)
        if (option->names == names)
            found.add (value);
    return found;
}

juce::String CommandLine::value (const juce::String& names, const juce::String& fallback) const
{
    const auto found = values (names);
    // The last occurrence wins: "-o a -o b" gives "b".
    return found.isEmpty() ? fallback : found[found.size() - 1];
}

juce::String CommandLine::usage() const
{
    constexpr int helpColumn = 24;
    juce::String text;
    text << "Usage: " << tool << " " << synopsisText << "\n\n" << descriptionText << "\n\nOptions:\n";
    for (const auto& option : declared)
    {
        auto left = "  " + option.names.replace ("|", ", ");
        if (option.valueName.isNotEmpty())
            left << " " << option.valueName;
        const auto lines = juce::StringArray::fromLines (option.help);
        // The left part is padded to 23 characters plus a space, so help starts at column 24; a
        // longer left part is not cut and its help follows one space after it. Later help lines
        // are indented to the same column.
        text << left.paddedRight (' ', helpColumn - 1) << " " << lines[0] << "\n";
        for (int i = 1; i < lines.size(); ++i)
            text << juce::String().paddedRight (' ', helpColumn) << lines[i] << "\n";
    }
    if (footerText.isNotEmpty())
        text << "\n" << footerText << "\n";
    if (! exampleList.empty())
    {
        text << "\nExamples:\n";
        for (const auto& example : exampleList)
            text << "  " << example.command << "\n      " << example.what << "\n";
    }
    // The listed numbers come from the failure and badArgument constants.
    text << "\nExit status:\n"
         << "  0  success\n"
         << "  " << failure
         << "  a failure (a file that cannot be read or written, a plug-in that does not load)\n"
         << "  " << badArgument << "  a bad argument\n"
         << "A failure or a bad argument is told in one line on standard error.\n";
    return text;
}

juce::String CommandLine::version() const
{
    return tool + " " + VEXA_VERSION;
}

int CommandLine::fail (const juce::String& toolName, int exitStatus, const juce::String& message)
{
    std::cerr << toolName << ": error: " << message << std::endl;
    return exitStatus;
}

juce::StringArray CommandLine::arguments (int argc, char* argv[])
{
    juce::StringArray args;
#if JUCE_WINDOWS
    // argv holds the arguments in the system's ANSI code page, which loses any character outside it (a file
    // named in Greek on a Western machine). The wide command line holds them all.
    int count = 0;
    // Index 0 of the wide list is the program's path, skipped as argv[0] is below; the list is
    // freed with LocalFree as CommandLineToArgvW requires, and argv is used only if the call
    // returns nothing.
    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (wide[i]));
        LocalFree (wide);
        return args;
    }
#endif
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return args;
}

} // namespace vexa
