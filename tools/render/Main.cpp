// vexa-render: renders audio through the built zyl Vexa plug-in, its VST3 module or its LV2 bundle, loaded
// through JUCE's VST3 or LV2 hosting the same way a DAW loads it, and reports what the host sees.

#include "common/CommandLine.h"
#include "common/DefaultSignal.h"
#include "common/FactoryPresets.h"
#include "hosting/HostedVexa.h"
#include "hosting/VstPresetFile.h"
#include "plugin/Parameters.h"
#include "render/RenderOptions.h"
#include "render/StreamingRender.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
constexpr int exitFailure = 1;
constexpr int exitBadArgument = vexa::CommandLine::badArgument;

int fail (int code, const juce::String& message)
{
    return vexa::CommandLine::fail ("vexa-render", code, message);
}

juce::String dbfs (float linear)
{
    if (linear <= 0.0f)
        return "-inf";
    return juce::String (juce::Decibels::gainToDecibels (linear, -1000.0f), 1);
}

struct Input
{
    std::unique_ptr<vexa::RenderSource> source;
    juce::String description;
};

// The file is only opened and checked here: it is read a block at a time while rendering.
std::optional<Input> readInput (const vexa::RenderOptions& options, juce::String& error)
{
    Input input;

    if (options.input == juce::File())
    {
        input.source = std::make_unique<vexa::BufferSource> (
            vexa::makeDefaultSignal (options.sampleRate, options.seconds), options.sampleRate);
        input.description = "built-in signal (chord and drums)";
        return input;
    }

    if (! options.input.existsAsFile())
    {
        error = "cannot read " + options.input.getFullPathName() + ": no such file";
        return std::nullopt;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr)
    {
        error = "cannot read " + options.input.getFullPathName() + ": not a WAV, AIFF or FLAC file";
        return std::nullopt;
    }

    if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > (juce::int64) reader->sampleRate * 3600 || reader->numChannels < 1)
    {
        error = "cannot render " + options.input.getFullPathName()
                + ": it must hold 1 sample to 1 hour of audio at 8000 to 384000 Hz";
        return std::nullopt;
    }

    input.description = options.input.getFileName() + " (" + juce::String (reader->numChannels) + " ch)";
    input.source = std::make_unique<vexa::FileSource> (std::move (reader));
    return input;
}

std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (extension == ".aif" || extension == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
#if JUCE_USE_FLAC // not in the Windows build, which has no FLAC library
    if (extension == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();
#endif
    return nullptr;
}

// The output is written through a temporary file beside the target, which replaces the target only once the
// render is whole: a failure never leaves a half-written file.
struct Output
{
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

std::optional<Output> openOutput (const juce::File& file, double sampleRate, int channels,
                                  juce::String& error)
{
    auto format = formatFor (file);
    const int bits = dynamic_cast<juce::WavAudioFormat*> (format.get()) != nullptr ? 32 : 24;

    if (! file.getParentDirectory().isDirectory())
    {
        error = "cannot write " + file.getFullPathName() + ": no such folder";
        return std::nullopt;
    }

    Output output;
    output.temporary = std::make_unique<juce::TemporaryFile> (file);
    auto stream = output.temporary->getFile().createOutputStream();
    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return std::nullopt;
    }

    std::unique_ptr<juce::OutputStream> out (stream.release());
    output.writer.reset (
        format->createWriterFor (out.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
    if (output.writer == nullptr)
    {
        error = "cannot write " + file.getFullPathName() + " at " + juce::String (sampleRate) + " Hz";
        return std::nullopt;
    }
    out.release(); // the writer owns the stream now
    return output;
}

// The preset asked for: a factory preset's settings, or a .vstpreset file's bytes (checked here, before the
// plug-in sees them).
struct Preset
{
    juce::String name;
    const vexa::FactoryPreset* factory = nullptr;
    juce::MemoryBlock file;
};

bool isPresetFile (const juce::String& text)
{
    return text.endsWithIgnoreCase (".vstpreset")
           || juce::File::getCurrentWorkingDirectory().getChildFile (text).existsAsFile();
}

void listPresets()
{
    std::cout << "Factory presets (--preset NAME; also in your DAW's preset list):\n";
    for (const auto& preset : vexa::factoryPresets())
        std::cout << "  " << preset.name.paddedRight (' ', 20) << preset.description << "\n";
}

// Writes through a temporary file beside the target, as for the audio.
bool writePreset (const juce::File& file, const juce::MemoryBlock& data, juce::String& error)
{
    if (! file.getParentDirectory().isDirectory())
    {
        error = "cannot write " + file.getFullPathName() + ": no such folder";
        return false;
    }
    juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithData (data.getData(), data.getSize())
        || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

// The file this process runs, as the system knows it. JUCE's currentExecutableFile is built from argv[0] and
// the current folder, which is wrong for a tool started by name through PATH; /proc/self/exe is always right,
// and through a symlink names the real file.
// (On Windows JUCE asks the system, which is right; under Wine, /proc/self/exe would name Wine's loader.)
juce::File runningExecutable()
{
#if JUCE_LINUX
    const auto self = juce::File ("/proc/self/exe").getLinkedTarget();
    if (self.existsAsFile())
        return self;
#endif
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

// An installed tool (P/bin) renders through the VST3 installed beside it (P/lib/vst3); the tool in the build
// folder through the VST3 that build made, found from the tool's own folder. When neither is there, the
// installed place is named in the error.
juce::File defaultPlugin()
{
    const auto folder = runningExecutable().getParentDirectory();
    const auto installed = folder.getSiblingFile ("lib/vst3/zyl Vexa.vst3");
    const auto built = folder.getChildFile (VEXA_BUILT_VST3_FROM_TOOL);
    return ! installed.isDirectory() && built.isDirectory() ? built : installed;
}

int run (const juce::StringArray& args)
{
    juce::String error;
    const auto options = vexa::parseRenderOptions (args, defaultPlugin(), error);

    if (! options)
        return fail (exitBadArgument, error);

    if (options->showHelp)
    {
        std::cout << vexa::renderUsage();
        return 0;
    }
    if (options->showVersion)
    {
        std::cout << vexa::renderVersion() << "\n";
        return 0;
    }

    if (options->listPresets)
    {
        listPresets();
        return 0;
    }

    if (options->render && formatFor (options->output) == nullptr)
        return fail (exitBadArgument,
                     "the output must end in .wav, .aif, .aiff or .flac: " + options->output.getFileName());

    const bool vst3 = vexa::formatOf (options->plugin) == vexa::BundleFormat::vst3;
    std::optional<Preset> preset;
    if (options->preset.isNotEmpty())
    {
        preset = Preset { options->preset };
        if (isPresetFile (options->preset))
        {
            if (! vst3)
                return fail (exitBadArgument, "a .vstpreset file needs the VST3 plug-in: " + options->preset);
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options->preset);
            if (! file.existsAsFile() || ! file.loadFileAsData (preset->file))
                return fail (exitFailure, "cannot read " + file.getFullPathName() + ": no such file");
            preset->name = file.getFileNameWithoutExtension();
        }
        else if ((preset->factory = vexa::findFactoryPreset (options->preset)) == nullptr)
        {
            return fail (exitBadArgument, "no factory preset '" + options->preset + "'; see --list-presets");
        }
        else
        {
            preset->name = preset->factory->name;
        }
    }

    if (options->savePreset != juce::File() && ! vst3)
        return fail (exitBadArgument, "--save-preset needs the VST3 plug-in (.vstpreset is a VST3 format)");

    std::optional<Input> input;
    if (options->render)
    {
        input = readInput (*options, error);
        if (! input)
            return fail (exitFailure, error);
    }
    const double sampleRate = input ? input->source->sampleRate() : options->sampleRate;

    // A mono file goes through the plug-in as a mono track does: mono in, and mono or (asked for) stereo out.
    auto channels = vexa::TrackChannels::stereo;
    if (input && input->source->channels() == 1)
        channels = options->monoToStereo ? vexa::TrackChannels::monoToStereo : vexa::TrackChannels::mono;
    if (options->monoToStereo && input && channels == vexa::TrackChannels::stereo)
        return fail (exitBadArgument,
                     "--to-stereo is for a mono input file; " + input->description + " is stereo already");
    if (channels == vexa::TrackChannels::monoToStereo && ! vst3)
        return fail (exitBadArgument,
                     "--to-stereo needs the VST3 plug-in (an LV2 plug-in has fixed channels: "
                     "the LV2 bundle's mono plug-in renders mono)");

    auto plugin = vexa::loadPlugin (options->plugin, sampleRate, options->blockSize, error, channels);
    if (plugin == nullptr)
        return fail (exitFailure, error);

    plugin->setNonRealtime (true);

    if (preset && preset->factory != nullptr
        && ! vexa::applySettings (*plugin, preset->factory->settings, error))
        return fail (exitFailure, "factory preset '" + preset->name + "': " + error);

    if (preset && preset->factory == nullptr)
    {
        // Checked against this plug-in's own class id before JUCE's hosting reads it.
        const auto classId = vexa::vstPresetClassId (vexa::vstPresetOf (*plugin));
        if (! vexa::readVstPresetState (preset->file, classId, error)
            || ! vexa::loadVstPreset (*plugin, preset->file))
            return fail (exitFailure,
                         options->preset + " is not a zyl Vexa preset: "
                             + (error.isNotEmpty() ? error : juce::String ("the plug-in refused it")));
        vexa::pumpMessages (20);
    }

    if (! vexa::applySettings (*plugin, options->settings, error))
        return fail (exitBadArgument, error);

    if (options->savePreset != juce::File())
    {
        vexa::pumpMessages (20);
        if (! writePreset (options->savePreset, vexa::vstPresetOf (*plugin), error))
            return fail (exitFailure, error);
        if (! options->render)
        {
            if (! options->quiet)
                std::cout << "preset saved: " << options->savePreset.getFullPathName() << std::endl;
            plugin->releaseResources();
            return 0;
        }
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (options->openEditor)
    {
        editor.reset (plugin->createEditorIfNeeded());
        if (editor == nullptr)
            return fail (exitFailure, "the plug-in did not open its editor");
        // Creating the view is enough for the plug-in to build its editor and start metering; no window is
        // put on screen, so this also works without a display.
        vexa::pumpMessages (100);
    }

    vexa::pumpMessages (20);

    auto output = openOutput (options->output, sampleRate, plugin->getTotalNumOutputChannels(), error);
    if (! output)
        return fail (exitFailure, error);

    vexa::RenderResult result;
    {
        vexa::ProgressLine progress (! options->quiet && vexa::ProgressLine::stderrIsTerminal(),
                                     input->source->length(), sampleRate);
        if (! vexa::renderStream (
                *plugin, *input->source, *output->writer, options->blockSize,
                [&progress] (juce::int64 done) { progress.update (done); }, result))
            return fail (exitFailure, "writing " + options->output.getFullPathName() + " failed");
    }
    output->writer.reset(); // finishes the file
    if (! output->temporary->overwriteTargetFileWithTemporary())
        return fail (exitFailure, "cannot replace " + options->output.getFullPathName());

    if (options->quiet)
    {
        if (editor != nullptr)
        {
            plugin->editorBeingDeleted (editor.get());
            editor.reset();
        }
        plugin->releaseResources();
        return 0;
    }

    // An LV2 host reads no version from the bundle.
    const auto version = plugin->getPluginDescription().version;
    std::cout << plugin->getName() << (version.isNotEmpty() ? " " + version : juce::String()) << " by "
              << plugin->getPluginDescription().manufacturerName << "  ["
              << vexa::formatName (vexa::formatOf (options->plugin)) << " "
              << options->plugin.getFullPathName() << "]\n";
    std::cout << "input:   " << input->description << ", "
              << juce::String ((double) input->source->length() / sampleRate, 2) << " s at " << sampleRate
              << " Hz, block " << options->blockSize << "\n";
    std::cout << "track:   " << vexa::describe (channels) << "\n";
    if (preset)
        std::cout << "preset:  " << preset->name << "\n";
    std::cout << "settings as the host shows them:\n";
    for (const auto& id : th::Parameters::ids())
        if (auto* parameter = vexa::findParameter (*plugin, id))
            std::cout << "  " << parameter->getName (32).paddedRight (' ', 14)
                      << parameter->getCurrentValueAsText() << "\n";
    std::cout << "latency: " << result.latency << " samples (compensated in the output)\n";
    std::cout << "editor:  " << (editor != nullptr ? "open" : "closed") << "\n";
    std::cout << "levels:  peak dBFS   RMS dBFS\n";
    std::cout << "  input  " << dbfs (result.input.peak).paddedLeft (' ', 9) << "  "
              << dbfs (result.input.rms()).paddedLeft (' ', 9) << "\n";
    std::cout << "  output " << dbfs (result.output.peak).paddedLeft (' ', 9) << "  "
              << dbfs (result.output.rms()).paddedLeft (' ', 9) << "\n";
    if (options->savePreset != juce::File())
        std::cout << "preset saved: " << options->savePreset.getFullPathName() << "\n";
    std::cout << "written: " << options->output.getFullPathName() << std::endl;

    if (editor != nullptr)
    {
        plugin->editorBeingDeleted (editor.get());
        editor.reset();
    }
    plugin->releaseResources();
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (vexa::CommandLine::arguments (argc, argv));
}
