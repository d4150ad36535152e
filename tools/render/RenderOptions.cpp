#include "render/RenderOptions.h"

namespace vexa
{

juce::String renderUsage()
{
    return "Usage: vexa-render [options] [input.wav|.aiff|.flac]\n"
           "\n"
           "Renders audio through the zyl Vexa plug-in (VST3 or LV2), loaded as a DAW loads it, and prints "
           "the\n"
           "settings the host sees, the reported latency and input/output levels.\n"
           "Without an input file a built-in signal is used (a chord with drum hits).\n"
           "\n"
           "Options:\n"
           "  -o, --output FILE     where to write the result (.wav, .aiff or .flac; default "
           "vexa-render.wav)\n"
           "  -s, --set ID=VALUE    set a parameter by id: a plain number in its range or one of its value\n"
           "                        texts, e.g. --set gain=6 --set type=\"Tanh\" --set oversampling=x4\n"
           "                        ids: active type gain boost offset mix output autoGain oversampling\n"
           "  -p, --plugin PATH     the .vst3 or .lv2 bundle to load; the format follows from the name\n"
           "                        (default: the VST3 bundle this build made)\n"
           "  -e, --editor          open the plug-in's editor while rendering (metering runs then)\n"
           "  -b, --block N         block size, 1 to 8192 (default 512)\n"
           "  -r, --rate HZ         sample rate of the built-in signal, 8000 to 384000 (default 48000)\n"
           "  -l, --length SECONDS  length of the built-in signal, up to 600 (default 4)\n"
           "  -h, --help            show this text\n"
           "\n"
           "The output is aligned with the input: the plug-in's latency is compensated.\n"
           "Exit status: 0 on success, 1 on a failure, 2 on a bad argument.\n";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args,
                                                 const juce::File& defaultPlugin, juce::String& error)
{
    RenderOptions options;
    options.plugin = defaultPlugin;
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile ("vexa-render.wav");

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        const auto needValue = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };

        if (arg == "-h" || arg == "--help")
        {
            options.showHelp = true;
        }
        else if (arg == "-e" || arg == "--editor")
        {
            options.openEditor = true;
        }
        else if (arg == "-o" || arg == "--output")
        {
            auto value = needValue();
            if (! value)
                return std::nullopt;
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
        }
        else if (arg == "-p" || arg == "--plugin")
        {
            auto value = needValue();
            if (! value)
                return std::nullopt;
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
        }
        else if (arg == "-s" || arg == "--set" || arg.startsWith ("--set="))
        {
            juce::String assignment;
            if (arg.startsWith ("--set="))
                assignment = arg.fromFirstOccurrenceOf ("=", false, false);
            else if (auto value = needValue())
                assignment = *value;
            else
                return std::nullopt;

            if (! assignment.contains ("="))
            {
                error = "--set needs ID=VALUE, got '" + assignment + "'";
                return std::nullopt;
            }
            options.settings.emplace_back (
                assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                assignment.fromFirstOccurrenceOf ("=", false, false).trim().unquoted());
        }
        else if (arg == "-b" || arg == "--block" || arg == "-r" || arg == "--rate" || arg == "-l"
                 || arg == "--length")
        {
            auto value = needValue();
            if (! value)
                return std::nullopt;
            const auto number = value->getDoubleValue();
            const bool numeric = value->trim().containsOnly ("0123456789.") && value->trim().isNotEmpty();

            if (arg == "-b" || arg == "--block")
            {
                if (! numeric || number < 1 || number > 8192 || number != std::floor (number))
                {
                    error = "block size must be a whole number from 1 to 8192, got '" + *value + "'";
                    return std::nullopt;
                }
                options.blockSize = static_cast<int> (number);
            }
            else if (arg == "-r" || arg == "--rate")
            {
                if (! numeric || number < 8000 || number > 384000)
                {
                    error = "sample rate must be from 8000 to 384000 Hz, got '" + *value + "'";
                    return std::nullopt;
                }
                options.sampleRate = number;
            }
            else
            {
                if (! numeric || number <= 0 || number > 600)
                {
                    error = "length must be more than 0 and at most 600 seconds, got '" + *value + "'";
                    return std::nullopt;
                }
                options.seconds = number;
            }
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option '" + arg + "' (see --help)";
            return std::nullopt;
        }
        else
        {
            if (options.input != juce::File())
            {
                error = "only one input file can be given";
                return std::nullopt;
            }
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        }
    }

    return options;
}

} // namespace vexa
