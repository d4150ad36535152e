// vexa-snapshot: renders the plug-in's window to a PNG without a display. A signal runs through the processor
// while the editor is open, so the meters and the scope show what they would in a host.

#include "common/CommandLine.h"
#include "common/DefaultSignal.h"
#include "common/ParameterText.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "snapshot/GuiCost.h"

#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
// Declares the options, help text and examples that run parses against; main also builds it to
// report a missing display.
vexa::CommandLine snapshotCommandLine()
{
    return vexa::CommandLine (
        "vexa-snapshot", "[options]",
        "Writes a PNG of the zyl Vexa window after running a signal through the processor.",
        {
            { "-o|--output", "FILE", "the PNG to write (default vexa-window.png)" },
            { "-s|--set", "ID=VALUE",
              "set a parameter, as in vexa-render (e.g. --set gain=6 --set type=Tanh)" },
            { "-c|--scale", "FACTOR", "window scale, 0.5 to 4 (default 1)" },
            { "-g|--signal", "NAME",
              "'music' (built-in chord and drums, default), 'sine' (0 dBFS, 997 Hz)\nor 'silence'" },
            { "--gui-cost", "SECONDS",
              "instead of a picture, show the window on the display for this long\n"
              "(1 to 600) while audio runs in real time, and print the CPU it costs\n"
              "and its paint time per frame; the audio is a 440 Hz sine at half scale,\n"
              "or the --signal named, looped" },
            { "--empty-window", "", "with --gui-cost: measure an empty window of the same size instead" },
            { "-h|--help", "", "show this text" },
        },
        {},
        {
            { "vexa-snapshot --set gain=6 --set boost=x2 --set type=Tanh -o window.png",
              "a picture of the window at these settings, after the built-in signal" },
            { "xvfb-run -a vexa-snapshot --gui-cost 10 --scale 2",
              "the CPU the open window costs at scale 2, on a virtual display" },
        });
}

juce::AudioBuffer<float> makeSignal (const juce::String& name, double sampleRate)
{
    // Each signal is one second long and two channels wide at the given rate.
    if (name == "silence")
    {
        juce::AudioBuffer<float> silence (2, (int) sampleRate);
        silence.clear();
        return silence;
    }
    if (name == "sine")
    {
        juce::AudioBuffer<float> sine (2, (int) sampleRate);
        for (int n = 0; n < sine.getNumSamples(); ++n)
            for (int ch = 0; ch < 2; ++ch)
                sine.setSample (
                    ch, n, (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * n / sampleRate));
        return sine;
    }
    // Any other name, which after run's check can only be 'music', gets the default signal.
    return vexa::makeDefaultSignal (sampleRate, 1.0);
}

int run (const juce::StringArray& args)
{
    auto commandLine = snapshotCommandLine();
    // Every error goes through the command line's own fail, with an exit code and a message.
    const auto fail = [&] (int code, const juce::String& message)
    { return commandLine.fail (code, message); };
    if (! commandLine.parse (juce::ArgumentList ("vexa-snapshot", args)))
        return fail (vexa::CommandLine::badArgument, commandLine.error());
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

    // A relative path is resolved against the working directory; an absolute path stands as it is.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (
        commandLine.value ("-o|--output", "vexa-window.png"));

    const auto scaleText = commandLine.value ("-c|--scale", "1");
    const float scale = scaleText.getFloatValue();
    // Only digits and dots are accepted, so signs, exponents and trailing text are refused even
    // when getFloatValue would read a number. '1.5' passes, while '1e0' and '-1' do not.
    if (! scaleText.containsOnly ("0123456789.") || scale < 0.5f || scale > 4.0f)
        return fail (vexa::CommandLine::badArgument, "scale must be from 0.5 to 4, got '" + scaleText + "'");

    const auto signal = commandLine.value ("-g|--signal", "music");
    if (signal != "music" && signal != "sine" && signal != "silence")
        return fail (vexa::CommandLine::badArgument,
                     "signal must be music, sine or silence, got '" + signal + "'");

    double guiCostSeconds = 0.0;
    if (commandLine.has ("--gui-cost"))
    {
        const auto text = commandLine.value ("--gui-cost");
        guiCostSeconds = text.getDoubleValue();
        // The same check for --gui-cost: '10' passes, '0.5' is below the range and '10s' is
        // refused.
        if (! text.containsOnly ("0123456789.") || guiCostSeconds < 1.0 || guiCostSeconds > 600.0)
            return fail (vexa::CommandLine::badArgument,
                         "gui-cost takes 1 to 600 seconds, got '" + text + "'");
    }
    const bool emptyWindow = commandLine.has ("--empty-window");

    std::vector<std::pair<juce::String, juce::String>> settings;
    for (const auto& assignment : commandLine.values ("-s|--set"))
    {
        if (! assignment.contains ("="))
            return fail (vexa::CommandLine::badArgument, "--set needs ID=VALUE, got '" + assignment + "'");
        // Splits at the first '=' and trims and unquotes both parts, so 'type = "Tanh"' becomes id
        // 'type' and value 'Tanh'. Any later '=' stays in the value.
        settings.emplace_back (assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                               assignment.fromFirstOccurrenceOf ("=", false, false).trim().unquoted());
    }

    ThisPluginAudioProcessor processor;
    for (const auto& [id, text] : settings)
    {
        // Settings are checked and applied in the order given, before anything runs; the first
        // unknown id or refused value ends the run.
        auto* parameter = processor.apvts.getParameter (id);
        if (parameter == nullptr)
            return fail (vexa::CommandLine::badArgument, "unknown parameter id '" + id + "'");
        juce::String error;
        // An empty result means the text was refused, and `error` then holds the reason.
        const auto normalised = vexa::normalisedValueFor (id, text, error);
        if (! normalised)
            return fail (vexa::CommandLine::badArgument, id + ": " + error);
        parameter->setValueNotifyingHost (*normalised);
    }

    if (guiCostSeconds > 0.0)
    {
        // A named signal changes level all the time (music) or never (sine, silence); the default sine is the
        // steady case most of the figures in the README are for.
        std::optional<juce::AudioBuffer<float>> recording;
        // Only an explicit --signal replaces the feeder's own half-scale 440 Hz sine, so plain
        // --gui-cost and --gui-cost --signal music measure different audio.
        if (commandLine.has ("-g|--signal"))
            recording = makeSignal (signal, 48000.0);
        const auto* loop = recording ? &*recording : nullptr;
        const auto cost = emptyWindow ? vexa::measureEmptyWindowCost (processor, guiCostSeconds, scale, loop)
                                      : vexa::measureGuiCost (processor, guiCostSeconds, scale, loop);
        std::cout << (emptyWindow ? "empty " : "")
                  << juce::String::formatted (
                         "window at scale %.2f, %.1f s: GUI %.2f %% of a core (audio thread "
                         "%.2f %%), %.1f paints/s, %.3f ms per paint, opened in %.0f ms",
                         scale, cost.seconds, cost.guiCpuPercent, cost.audioCpuPercent, cost.paintsPerSecond,
                         cost.meanPaintMs, cost.openMs)
                  << std::endl;
        // The gui-cost path ends here without writing a picture.
        return 0;
    }

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // Prepared at the rate the signals are built for.
    processor.prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<ThisPluginAudioProcessorEditor> editor (
        dynamic_cast<ThisPluginAudioProcessorEditor*> (processor.createEditor()));
    // Truncates the size where the GuiCost measurement rounds it, so a fractional size from the
    // scale loses its fraction here.
    editor->setSize ((int) ((float) my::ComponentWrapper::designWidth * scale),
                     (int) ((float) my::ComponentWrapper::designHeight * scale));

    // Run the signal with the editor open, as in a host, then let the displays' timers pick it up.
    auto audio = makeSignal (signal, sampleRate);
    juce::MidiBuffer midi;
    // Only whole blocks are processed: 48000 samples in blocks of 512 give 93 blocks covering
    // 47616 samples, and the last 384 are not processed in this loop.
    for (int start = 0; start + blockSize <= audio.getNumSamples(); start += blockSize)
    {
        // The block refers to the signal's own channel data from `start`, so no samples are copied
        // and processing writes back into `audio`.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
        processor.processBlock (block, midi);
    }
    // A quarter second of message loop lets the editor's timers pick up what the processor
    // produced.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);

    // The scope shows the input range of its last 50 ms tick: give it the signal's last 50 ms.
    const int lastTick = (int) (sampleRate * 0.05);
    // The signal's final 2400 samples, again referred to in place, so the processor's last input
    // is exactly one scope tick.
    juce::AudioBuffer<float> tail (audio.getArrayOfWritePointers(), 2, audio.getNumSamples() - lastTick,
                                   lastTick);
    processor.processBlock (tail, midi);
    // The scope and the editor are refreshed directly rather than waiting for their timers, so the
    // snapshot shows that last tick.
    editor->getContent().scope.shaperScope.refresh();
    editor->refresh();

    // Renders the editor and its children into an image at the editor's current size, with scale
    // factor 1.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // The old file is deleted first because FileOutputStream writes at the end of an existing
    // file.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return fail (1, "cannot write " + output.getFullPathName());

    std::cout << "wrote " << output.getFullPathName() << " (" << image.getWidth() << " x "
              << image.getHeight() << ")" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // The editor reads and writes the per-user settings file; a picture must not change the user's window size.
    const auto scratch = juce::File::createTempFile ("vexa-snapshot-config");
    // Points the settings location at the scratch path for this process only, replacing any value
    // already set, before JUCE starts.
    setenv ("XDG_CONFIG_HOME", scratch.getFullPathName().toRawUTF8(), 1);
    struct Cleanup
    {
        juce::File folder;
        // Runs on every return from main below, after juceInitialiser has been destroyed.
        ~Cleanup() { folder.deleteRecursively(); }
    } cleanup { scratch };

    // argv is scanned for --gui-cost before the GUI initialiser is created; a plain snapshot draws
    // off screen and skips the display check.
    for (int i = 1; i < argc; ++i)
        if (juce::String (argv[i]) == "--gui-cost" && ! vexa::prepareDisplayWithoutWindowManager())
            return snapshotCommandLine().fail (
                1, "--gui-cost shows the window: it needs a display (e.g. run it under xvfb-run)");

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (vexa::CommandLine::arguments (argc, argv));
}
