#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vexa
{

/** One option of a tool's command line. */
struct CommandOption
{
    juce::String names;     // short and long form, "-o|--output"
    juce::String valueName; // "FILE"; empty for a flag
    juce::String help;      // one line per "\n"
};

/** An example for the help text: the command and what it does. */
struct CommandExample
{
    juce::String command;
    juce::String what;
};

/** The command line of the project's tools, read the same way by each: JUCE's ArgumentList splits and
    classifies the arguments, every option must be one the tool declares, an option that takes a value gets it
    as the next argument or after "=", and the help text is laid out from the declarations. A bad argument is
    one line on stderr, "<tool>: error: <what>", and exit status 2. Every tool also answers --version.

    The help text is laid out as help2man reads it, so that the manual pages are made from it: a synopsis,
    the description, "Options:", the footer, "Examples:" and "Exit status:". */
class CommandLine
{
public:
    static constexpr int badArgument = 2;

    static constexpr int failure = 1;

    CommandLine (juce::String toolName, juce::String synopsis, juce::String description,
                 std::vector<CommandOption> options, juce::String footer = {},
                 std::vector<CommandExample> examples = {});

    /** Reads the arguments; at most `maxPositional` that are not options. False on a bad argument, with the
        reason in error(). */
    bool parse (const juce::ArgumentList& arguments, int maxPositional = 0);

    /** Whether the flag or option was given. */
    bool has (const juce::String& names) const;
    /** Every value given for the option, in order. */
    juce::StringArray values (const juce::String& names) const;
    /** The last value given for the option, or the fallback. */
    juce::String value (const juce::String& names, const juce::String& fallback = {}) const;
    const juce::StringArray& positional() const noexcept { return positionalArguments; }

    const juce::String& error() const noexcept { return parseError; }
    juce::String usage() const;
    /** "<tool> <version>", the answer to --version. */
    juce::String version() const;

    /** Prints the one-line error message on stderr and returns the exit status to use. */
    int fail (int exitStatus, const juce::String& message) const { return fail (tool, exitStatus, message); }

    /** A tool's arguments (after its name) as UTF-8 text. */
    static juce::StringArray arguments (int argc, char* argv[]);

    /** The same for a tool whose command line was read elsewhere: "<tool>: error: <message>". */
    static int fail (const juce::String& toolName, int exitStatus, const juce::String& message);

private:
    const CommandOption* find (const juce::String& name) const;

    juce::String tool, synopsisText, descriptionText, footerText;
    std::vector<CommandOption> declared;
    std::vector<CommandExample> exampleList;
    std::vector<std::pair<const CommandOption*, juce::String>> given;
    juce::StringArray positionalArguments;
    juce::String parseError;
};

} // namespace vexa
