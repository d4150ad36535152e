// vexa-measure: the plug-in's sound quality in numbers. Runs test signals through the processor and prints
// aliasing, latency, mix and DC figures as a Markdown table; --readme FILE replaces the table in a document.

#include "common/CommandLine.h"
#include "measure/Figures.h"
#include "measure/MarkedSection.h"
#include "measure/PresetFigures.h"
#include "measure/QualityTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char* argv[])
{
    vexa::CommandLine commandLine (
        "vexa-measure", "[options]",
        "Prints aliasing, latency, mix and DC figures of the zyl Vexa chain as Markdown.",
        {
            { "--presets", "", "measure the factory presets instead (markers: presets:begin, presets:end)" },
            { "--plots", "FOLDER",
              "draw the transfer curves, the aliasing spectra and the low-frequency response\n"
              "as PNG files into FOLDER instead" },
            { "--readme", "FILE",
              "also write the tables into FILE, between <!-- quality:begin --> and\n<!-- quality:end -->" },
            { "-h|--help", "", "show this text" },
        },
        {},
        {
            { "vexa-measure > figures.md", "the sound-quality tables as Markdown" },
            { "vexa-measure --plots plots", "the curves and spectra as PNG files in the folder plots" },
        });
    // A parse failure exits with CommandLine::badArgument and the parser's own message, before
    // anything else runs.
    if (! commandLine.parse (juce::ArgumentList (argc, argv)))
        return commandLine.fail (vexa::CommandLine::badArgument, commandLine.error());
    // Help and version are answered before the JUCE GUI initialiser below is created, so they
    // print without starting it.
    if (commandLine.has ("-h|--help"))
    {
        std::cout << commandLine.usage();
        return 0;
    }
    if (commandLine.has ("--version"))
    {
        std::cout << commandLine.version() << "\n";
        return 0;
    }

    // Lives until main returns; the plotting and measuring below run inside it.
    juce::ScopedJuceInitialiser_GUI juce;
    // --plots takes precedence over every other option: with it no table is printed, and --presets
    // and --readme are not looked at.
    if (commandLine.has ("--plots"))
    {
        // A relative FOLDER is taken from the working directory; an absolute one stays as given.
        const auto folder =
            juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.value ("--plots"));
        juce::String error;
        if (! vexa::measure::writePlots (folder, error))
            return commandLine.fail (1, error);
        std::cout << "plots written to " << folder.getFullPathName() << std::endl;
        return 0;
    }

    const bool presets = commandLine.has ("--presets");
    // The table goes to standard output first, so it is printed even when the --readme step below
    // fails with exit code 1.
    const auto table = presets ? vexa::measurePresets() : vexa::measure::measureQuality();
    std::cout << table;

    if (commandLine.has ("--readme"))
    {
        const auto readme =
            juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.value ("--readme"));
        // The marker pair follows the table, e.g. <!-- presets:begin --> and <!-- presets:end -->
        // with --presets.
        const juce::String marker = presets ? "presets" : "quality";
        if (! vexa::measure::replaceMarkedSection (readme, marker, table))
            return commandLine.fail (1, readme.getFullPathName() + " has no " + marker + " markers");
    }
    return 0;
}
