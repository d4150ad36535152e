/*
 * Describes the render tool's command line and turns its arguments into a RenderOptions value. The
 * option table is built afresh by renderCommandLine for each of renderUsage, renderVersion and
 * parseRenderOptions, so the help text and the options the parser accepts come from one
 * description. Parsing reads the flags first, then the files resolved against the current folder,
 * then the --set pairs, then the numeric limits through numberIn. The first bad argument sets
 * error and returns nothing, so any options after it are left unchecked.
 */
#include "render/RenderOptions.h"

#include "common/CommandLine.h"

#include <cmath>

namespace vexa
{

namespace
{
// parseRenderOptions queries the parsed result with these same option texts, such as
// "-o|--output", so a name changed here must be changed in its has, value and values calls too.
CommandLine renderCommandLine()
{
    return CommandLine (
        "vexa-render", "[options] [input.wav|.aiff|.flac]",
        "Renders audio through the zyl Vexa plug-in (VST3 or LV2), loaded as a DAW loads it, and prints the\n"
        "settings the host sees, the reported latency and input/output levels.\n"
        "Without an input file a built-in signal is used (a chord with drum hits).",
        {
            { "-o|--output", "FILE",
              "where to write the result (.wav, .aiff or .flac; default vexa-render.wav)" },
            { "-s|--set", "ID=VALUE",
              "set a parameter by id: a plain number in its range or one of its value\n"
              "texts, e.g. --set gain=6 --set type=\"Tanh\" --set oversampling=x4\n"
              "ids: active type gain boost offset mix output autoGain oversampling" },
            { "--preset", "NAME|FILE",
              "start from a factory preset (see --list-presets) or from a .vstpreset\n"
              "file a DAW saved (VST3 only); --set options change it further" },
            { "--list-presets", "", "list the factory presets and what they are for" },
            { "--save-preset", "FILE",
              "keep the settings (the preset and every --set) as a .vstpreset file\n"
              "(VST3 only); renders too only when -o or an input file is given" },
            { "-p|--plugin", "PATH",
              "the .vst3 or .lv2 bundle to load; the format follows from the name\n"
              "(default: the VST3 bundle installed beside the tool, or the one this\n"
              "build made)" },
            { "-e|--editor", "", "open the plug-in's editor while rendering (metering runs then)" },
            { "--to-stereo", "",
              "render a mono file to a stereo file, through the plug-in's mono-in,\n"
              "stereo-out layout (VST3 only); without it a mono file renders to mono" },
            { "-q|--quiet", "", "print nothing but errors (no summary, no progress line)" },
            { "-b|--block", "N", "block size, 1 to 8192 (default 512)" },
            { "-r|--rate", "HZ", "sample rate of the built-in signal, 8000 to 384000 (default 48000)" },
            { "-l|--length", "SECONDS", "length of the built-in signal, up to 600 (default 4)" },
            { "-h|--help", "", "show this text" },
        },
        "The output is aligned with the input: the plug-in's latency is compensated. Files are read and "
        "written a\n"
        "block at a time; a render that takes more than a second shows a progress line when standard error "
        "is a\n"
        "terminal.",
        {
            { "vexa-render song.wav -o song-driven.wav --set type=Tanh --set gain=6 --set oversampling=x4",
              "render a file with Tanh at 6 dB of gain, oversampled four times" },
            { "vexa-render --preset \"Tape Glue\" -o glue.wav",
              "render the built-in signal with a factory preset" },
            { "vexa-render --plugin \"/usr/lib/lv2/zyl Vexa.lv2\" song.flac -o out.flac",
              "render through the LV2 bundle instead of the VST3" },
        });
}

/** A number given for an option, within the limits; nothing and `error` otherwise. */
std::optional<double> numberIn (const juce::String& text, double low, double high, bool whole,
                                const juce::String& what, juce::String& error)
{
    // Trimming first lets " 512 " pass, while the error message still quotes the text as it was
    // given.
    const auto trimmed = text.trim();
    const double number = trimmed.getDoubleValue();
    // The character check refuses signs, exponents and inner spaces, so "-5", "+8" and "1e3" are
    // errors while "48000" passes; with whole set, "512.5" fails the floor test but "512.0" passes
    // as 512.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.") || number < low || number > high
        || (whole && number != std::floor (number)))
    {
        error = what + ", got '" + text + "'";
        return std::nullopt;
    }
    return number;
}
} // namespace

juce::String renderUsage()
{
    return renderCommandLine().usage();
}

juce::String renderVersion()
{
    return renderCommandLine().version();
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args,
                                                 const juce::File& defaultPlugin, juce::String& error)
{
    auto commandLine = renderCommandLine();
    if (! commandLine.parse (juce::ArgumentList ("vexa-render", args), 1))
    {
        error = commandLine.error();
        return std::nullopt;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    RenderOptions options;
    // Help and version don't end parsing early: every other option is still checked, so "--help
    // --block 0" still fails on the block size.
    options.showHelp = commandLine.has ("-h|--help");
    options.showVersion = commandLine.has ("--version");
    options.openEditor = commandLine.has ("-e|--editor");
    options.monoToStereo = commandLine.has ("--to-stereo");
    options.quiet = commandLine.has ("-q|--quiet");
    options.listPresets = commandLine.has ("--list-presets");
    // Trimmed, so a preset given as only spaces counts as present but empty and is refused just
    // below.
    options.preset = commandLine.value ("--preset").trim();
    if (commandLine.has ("--preset") && options.preset.isEmpty())
    {
        error = "--preset needs a preset name or a .vstpreset file";
        return std::nullopt;
    }
    if (commandLine.has ("--save-preset"))
    {
        // A relative path is taken from the current working folder, as are the output, plugin and
        // input paths below.
        options.savePreset = here.getChildFile (commandLine.value ("--save-preset"));
        if (! options.savePreset.hasFileExtension ("vstpreset"))
        {
            error =
                "--save-preset writes a .vstpreset file, got '" + commandLine.value ("--save-preset") + "'";
            return std::nullopt;
        }
        // Only --save-preset can turn rendering off, and only when there is neither -o nor an
        // input file: "--save-preset a.vstpreset" alone leaves render false, while adding song.wav
        // keeps it true.
        options.render = commandLine.has ("-o|--output") || ! commandLine.positional().isEmpty();
    }
    // The output always gets a path, vexa-render.wav in the current folder by default, even when
    // render is false.
    options.output = here.getChildFile (commandLine.value ("-o|--output", "vexa-render.wav"));
    options.plugin = commandLine.has ("-p|--plugin") ? here.getChildFile (commandLine.value ("-p|--plugin"))
                                                     : defaultPlugin;
    // Only the first positional argument is used as the input; without one, input stays empty and
    // the built-in signal is rendered.
    if (! commandLine.positional().isEmpty())
        options.input = here.getChildFile (commandLine.positional()[0]);

    for (const auto& assignment : commandLine.values ("-s|--set"))
    {
        if (! assignment.contains ("="))
        {
            error = "--set needs ID=VALUE, got '" + assignment + "'";
            return std::nullopt;
        }
        // The split is at the first '=', so a value may hold more: "type=a=b" gives id "type" and
        // value "a=b". After trimming, surrounding quotes are removed from the value. An empty id
        // or value is not refused here.
        options.settings.emplace_back (
            assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
            assignment.fromFirstOccurrenceOf ("=", false, false).trim().unquoted());
    }

    if (commandLine.has ("-b|--block"))
    {
        // Block sizes must be whole: 1 to 8192.
        const auto block = numberIn (commandLine.value ("-b|--block"), 1, 8192, true,
                                     "block size must be a whole number from 1 to 8192", error);
        if (! block)
            return std::nullopt;
        // The whole-number check and the 8192 limit mean the cast to int loses nothing.
        options.blockSize = (int) *block;
    }
    if (commandLine.has ("-r|--rate"))
    {
        // The rate needn't be whole, so 44100.5 is accepted; it applies to the built-in signal,
        // since an input file brings its own rate.
        const auto rate = numberIn (commandLine.value ("-r|--rate"), 8000, 384000, false,
                                    "sample rate must be from 8000 to 384000 Hz", error);
        if (! rate)
            return std::nullopt;
        options.sampleRate = *rate;
    }
    if (commandLine.has ("-l|--length"))
    {
        // The smallest positive double as the lower limit: a length of 0 is refused.
        const auto length = numberIn (commandLine.value ("-l|--length"), std::nextafter (0.0, 1.0), 600,
                                      false, "length must be more than 0 and at most 600 seconds", error);
        if (! length)
            return std::nullopt;
        options.seconds = *length;
    }

    // Settings keep their order of appearance, so a later --set for the same id comes after an
    // earlier one in the list.
    return options;
}

} // namespace vexa
