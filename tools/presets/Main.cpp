// vexa-presets: part of the build. Makes every format's factory preset files from presets/factory.json:
// a .vstpreset file per preset, saved from the built VST3 module through JUCE's VST3 hosting as a DAW saves
// one, and LV2 presets in the LV2 bundle: the value of every control port (a preset-*.ttl file each, listed in
// its manifest), which every lilv host applies.
//
//   vexa-presets --vst3 BUNDLE --out FOLDER --lv2 BUNDLE --uri URI [--mono-uri URI]

#include "common/CommandLine.h"
#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "hosting/HostedVexa.h"
#include "hosting/VstPresetFile.h"
#include "lv2/TurtleText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <charconv>
#include <iostream>

namespace
{
constexpr const char* manifestMarker = "# Factory presets (written by vexa-presets)";

// One Turtle file per preset, as lilv itself saves presets: lilv loads a preset's file each time it is asked
// for that preset, and blank nodes from several presets in one file would then run together.
// The mono plug-in gets the same presets under its own URI, in files of their own.
struct Lv2Plugin
{
    juce::String uri;
    juce::String filePrefix;
};

bool writeLv2Presets (const juce::File& bundle, const std::vector<Lv2Plugin>& plugins, juce::String& error)
{
    juce::String listing = juce::String ("\n") + manifestMarker + "\n";
    for (const auto& old : bundle.findChildFiles (juce::File::findFiles, false, "preset-*.ttl"))
        old.deleteFile();

    for (const auto& [uri, filePrefix] : plugins)
        for (const auto& preset : vexa::factoryPresets())
        {
            // Every port, the defaults included: applying a preset sets every parameter.
            const auto values = vexa::plainValuesFor (preset.settings, error);
            if (! values)
            {
                error = "preset '" + preset.name + "': " + error;
                return false;
            }
            const auto slug = vexa::presetSlug (preset.name);
            const auto presetUri = "<" + uri + ":preset:" + slug + ">";
            const auto fileName = filePrefix + slug + ".ttl";

            juce::String text;
            text << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                 << "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                 << "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
                 << presetUri << "\n"
                 << "\ta pset:Preset ;\n"
                 << "\tlv2:appliesTo <" << uri << "> ;\n"
                 << "\trdfs:label " << vexa::lv2::turtleString (preset.name) << " ;\n"
                 << "\trdfs:comment " << vexa::lv2::turtleString (preset.description) << " ;\n"
                 << "\tlv2:port ";
            for (size_t i = 0; i < values->size(); ++i)
                text << (i > 0 ? " , " : "") << "[\n\t\tlv2:symbol "
                     << vexa::lv2::turtleString ((*values)[i].first) << " ;\n\t\tpset:value "
                     << vexa::lv2::turtleDecimal ((*values)[i].second) << "\n\t]";
            text << " .\n";
            if (! bundle.getChildFile (fileName).replaceWithText (text))
            {
                error = "cannot write " + bundle.getChildFile (fileName).getFullPathName();
                return false;
            }

            listing << presetUri << "\n"
                    << "\ta pset:Preset ;\n"
                    << "\tlv2:appliesTo <" << uri << "> ;\n"
                    << "\trdfs:label " << vexa::lv2::turtleString (preset.name) << " ;\n"
                    << "\trdfs:seeAlso <" << fileName << "> .\n\n";
        }

    // The manifest is written afresh when the LV2 is linked; a run without a new link replaces the listing
    // written last time.
    const auto manifest = bundle.getChildFile ("manifest.ttl");
    const auto old = manifest.loadFileAsString();
    if (old.isEmpty())
    {
        error = "no manifest in " + bundle.getFullPathName();
        return false;
    }
    const auto kept =
        old.contains (manifestMarker) ? old.upToFirstOccurrenceOf (manifestMarker, false, false) : old;
    if (! manifest.replaceWithText (kept.trimEnd() + "\n" + listing))
    {
        error = "cannot write " + manifest.getFullPathName();
        return false;
    }
    return true;
}

int run (const juce::StringArray& args)
{
    vexa::CommandLine commandLine (
        "vexa-presets", "--vst3 BUNDLE --out FOLDER [--lv2 BUNDLE --uri URI [--mono-uri URI]]",
        "Writes the factory presets of presets/factory.json as .vstpreset files (saved from the VST3 "
        "module)\n"
        "and as LV2 presets in the LV2 bundle, when one is given. Part of the build.",
        {
            { "--vst3", "BUNDLE", "the built VST3 bundle" },
            { "--out", "FOLDER", "where to write the .vstpreset files" },
            { "--lv2", "BUNDLE",
              "the built LV2 bundle, which gets presets.ttl and a listing in its manifest" },
            { "--uri", "URI", "the LV2 plug-in's URI" },
            { "--mono-uri", "URI", "the mono LV2 plug-in's URI, in the same bundle" },
            { "-h|--help", "", "show this text" },
        });
    if (! commandLine.parse (juce::ArgumentList ("vexa-presets", args)))
        return commandLine.fail (vexa::CommandLine::badArgument, commandLine.error());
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
    for (const auto* required : { "--vst3", "--out" })
        if (commandLine.value (required).isEmpty())
            return commandLine.fail (vexa::CommandLine::badArgument,
                                     juce::String (required) + " is required");
    // The Windows build has no LV2.
    const bool withLv2 = commandLine.value ("--lv2").isNotEmpty();
    if (withLv2 != commandLine.value ("--uri").isNotEmpty())
        return commandLine.fail (vexa::CommandLine::badArgument, "--lv2 and --uri go together");

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto vst3 = here.getChildFile (commandLine.value ("--vst3"));
    const auto out = here.getChildFile (commandLine.value ("--out"));
    const auto lv2 = here.getChildFile (commandLine.value ("--lv2"));
    std::vector<Lv2Plugin> lv2Plugins { { commandLine.value ("--uri"), "preset-" } };
    if (commandLine.value ("--mono-uri").isNotEmpty())
        lv2Plugins.push_back ({ commandLine.value ("--mono-uri"), "preset-mono-" });

    const auto& presets = vexa::factoryPresets();
    if (presets.empty())
        return commandLine.fail (1, "presets/factory.json holds no presets or does not read as the table");

    out.deleteRecursively();
    if (! out.createDirectory())
        return commandLine.fail (1, "cannot create " + out.getFullPathName());

    for (const auto& preset : presets)
    {
        // A fresh instance each: every parameter the preset does not name keeps its default.
        juce::String error;
        auto plugin = vexa::loadPlugin (vst3, 48000.0, 512, error);
        if (plugin == nullptr)
            return commandLine.fail (1, error);
        if (! vexa::applySettings (*plugin, preset.settings, error))
            return commandLine.fail (1, "preset '" + preset.name + "': " + error);
        vexa::pumpMessages (20);

        const auto file = vexa::vstPresetOf (*plugin);
        if (! vexa::readVstPresetState (file, {}, error))
            return commandLine.fail (1, "preset '" + preset.name + "': the saved preset " + error);

        const auto target = out.getChildFile (preset.name + ".vstpreset");
        if (! target.replaceWithData (file.getData(), file.getSize()))
            return commandLine.fail (1, "cannot write " + target.getFullPathName());
        plugin->releaseResources();
    }

    juce::String error;
    if (withLv2 && ! writeLv2Presets (lv2, lv2Plugins, error))
        return commandLine.fail (1, error);

    std::cout << "vexa-presets: " << presets.size() << " factory presets written to " << out.getFullPathName()
              << (withLv2 ? " and " + lv2.getFullPathName() : juce::String()) << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (vexa::CommandLine::arguments (argc, argv));
}
