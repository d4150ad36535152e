// The render tool as a user runs it: a child process with arguments, an exit code, a file and a summary.

#include "common/DefaultSignal.h"
#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "support/AudioFiles.h"
#include "support/RunTool.h"
#include "support/ShaperReference.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>

namespace
{
// Every run in this file that needs no terminal goes through here, so the executable and the
// helper's default timeout are set in one place; the terminal runs near the end call test::runTool
// directly with their own timeout.
test::ToolRun runTool (const juce::StringArray& args)
{
    return test::runTool (VEXA_RENDER_EXE, args);
}

using test::Folder;

// Averages the linear RMS of channels 0 and 1 before taking decibels, so the buffer needs at least
// two channels. For example, channel RMS values of 0.5 and 0.3 average to 0.4, which gives about
// -7.96 dB.
double rmsDb (const juce::AudioBuffer<float>& audio)
{
    return juce::Decibels::gainToDecibels ((double) (audio.getRMSLevel (0, 0, audio.getNumSamples())
                                                     + audio.getRMSLevel (1, 0, audio.getNumSamples()))
                                           / 2.0);
}
// getMagnitude over all channels gives the largest absolute sample, in dB, minus the averaged RMS.
// A full-scale sine gives 0 dB minus -3.01 dB, a crest of 3.01 dB. Clipping lowers it.
double crestDb (const juce::AudioBuffer<float>& audio)
{
    return juce::Decibels::gainToDecibels ((double) audio.getMagnitude (0, audio.getNumSamples()))
           - rmsDb (audio);
}
} // namespace

TEST (RenderTool, HelpExplainsTheOptions)
{
    const auto run = runTool ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    // The usage line and the --set syntax are both checked, so help that prints only one of them
    // fails.
    EXPECT_TRUE (run.output.contains ("Usage: vexa-render"));
    EXPECT_TRUE (run.output.contains ("--set ID=VALUE"));
}

TEST (RenderTool, DefaultSignalRunAppliesTheSettings)
{
    Folder folder;
    const auto out = folder.dir.getChildFile ("shaped.wav");
    // Each setting goes by id through its own --set. The checks below look for the same settings
    // in the printed summary.
    const auto run = runTool ({ "-o", out.getFullPathName(), "--set", "gain=6", "--set", "type=Tanh", "--set",
                                "oversampling=x4", "--set", "boost=x3" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_TRUE (run.output.contains ("Tanh")) << run.output;
    EXPECT_TRUE (run.output.contains ("6.00 dB")) << run.output;
    EXPECT_TRUE (run.output.contains ("x4")) << run.output;
    EXPECT_TRUE (run.output.contains ("latency: ")) << run.output;
    // x4 oversampling has to report a delay. The trailing space means only a latency of exactly
    // zero fails this check.
    EXPECT_FALSE (run.output.contains ("latency: 0 ")) << run.output;

    double rate = 0;
    const auto audio = test::readAudioFile (out, &rate);
    // The tool ran without an input file, so it rendered this default signal. Rebuilding it at 48
    // kHz gives the length and levels to compare against, and the file's own rate is checked to be
    // 48 kHz next.
    const auto input = vexa::makeDefaultSignal (48000.0);
    ASSERT_EQ (rate, 48000.0);
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (audio.getNumSamples(), input.getNumSamples());

    // 18 dB of drive into tanh: far louder on average, with the peaks squashed toward the average.
    EXPECT_GT (rmsDb (audio), rmsDb (input) + 6.0);
    // Tanh pulls peaks down toward the average. A crest factor more than 4 dB below the input's
    // shows the waveshaping acted, and not only a gain change.
    EXPECT_LT (crestDb (audio), crestDb (input) - 4.0);
}

TEST (RenderTool, OutputFollowsMixAndLevelAndKeepsAlignment)
{
    Folder folder;
    const auto out = folder.dir.getChildFile ("quiet.flac");
    // mix=0 leaves only the dry path, so the level should drop by exactly the -6 dB of output. x2
    // oversampling still adds a delay that the tool must compensate on the dry signal too.
    const auto run = runTool (
        { "-o", out.getFullPathName(), "--set", "mix=0", "--set", "output=-6", "--set", "oversampling=x2" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    double rate = 0;
    const auto audio = test::readAudioFile (out, &rate);
    const auto input = vexa::makeDefaultSignal (48000.0);
    ASSERT_EQ (audio.getNumSamples(), input.getNumSamples());

    // Dry only at -6 dB.
    EXPECT_NEAR (rmsDb (audio), rmsDb (input) - 6.0, 0.2);

    // Latency compensated: the output lines up with the input, not a few samples later.
    const auto correlation = [&] (int lag)
    {
        double sum = 0.0;
        // The sum skips the first and last 48000 samples, one second at this rate. That way a lag
        // of up to ±5 never reads outside the buffer, and the start and end of the signal carry no
        // weight. Only channel 0 is compared.
        for (int n = 48000; n < input.getNumSamples() - 48000; ++n)
            sum += (double) audio.getSample (0, n + lag) * input.getSample (0, n);
        return sum;
    };
    // The oversampler's latency is fractional and reported rounded, so the best lag is within half a sample of 0.
    for (const int lag : { -5, -3, -2, 2, 3, 5 })
        EXPECT_GT (correlation (0), correlation (lag)) << lag;
}

namespace
{
// The level a summary line prints for one of "input" or "output": {peak, RMS} in dBFS.
std::pair<double, double> printedLevels (const juce::String& output, const char* which)
{
    // Each line is trimmed and must start with `which`. The rest of the line must split into
    // exactly two tokens made only of digits, '-' and '.'. A line such as "output  -3.1  -12.4"
    // gives {-3.1, -12.4}. Lines that start with the word but hold other text are skipped, and the
    // search goes on.
    for (auto line : juce::StringArray::fromLines (output))
    {
        line = line.trim();
        if (line.startsWith (which))
        {
            const auto fields =
                juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (which, false, false), " ", "");
            juce::StringArray numbers;
            for (const auto& f : fields)
                if (f.isNotEmpty())
                    numbers.add (f);
            if (numbers.size() == 2 && numbers[0].containsOnly ("-.0123456789")
                && numbers[1].containsOnly ("-.0123456789"))
                return { numbers[0].getDoubleValue(), numbers[1].getDoubleValue() };
        }
    }
    // A non-fatal failure that names the missing label and shows the whole output. The {0, 0}
    // returned then fails the comparisons that follow.
    ADD_FAILURE() << "no " << which << " levels in:\n" << output;
    return {};
}

// Pools both channels into one peak and one RMS, as the summary prints them. Channels 0 and 1 must
// exist. A silent buffer gives log10 of zero, which is minus infinity.
std::pair<double, double> levelsOf (const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0, sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < audio.getNumSamples(); ++n)
        {
            const double x = audio.getSample (ch, n);
            peak = std::max (peak, std::abs (x));
            sum += x * x;
        }
    // The RMS divides the summed squares by 2·N samples, so the two channels count as one long
    // signal. This differs from rmsDb above, which averages per-channel RMS.
    return { 20.0 * std::log10 (peak), 20.0 * std::log10 (std::sqrt (sum / (2.0 * audio.getNumSamples()))) };
}
} // namespace

TEST (RenderTool, OutputIsTheChainFromTheFirstSampleToTheLastAlignedToTheSample)
{
    // A file whose length is no multiple of the block, at x4: the last block is part input, part silence, and
    // the latency's worth of output after the input's end comes from that silence.
    Folder folder;
    const auto in = folder.dir.getChildFile ("two tones.wav");
    const double rate = 44100.0;
    // 10123 samples is 19 blocks of 512 plus 395. The tool's last block is therefore only partly
    // input.
    juce::AudioBuffer<float> input (2, 10000 + 123);
    for (int n = 0; n < input.getNumSamples(); ++n)
    {
        const double t = n / rate;
        input.setSample (0, n, (float) (0.5 * std::sin (2 * 3.141592653589793 * 331.0 * t)));
        // Channel 1 carries a -0.2 DC offset, so the offset setting and any DC handling are tested
        // on a signal that is not centred.
        input.setSample (1, n, (float) (0.3 * std::sin (2 * 3.141592653589793 * 2017.0 * t) - 0.2));
    }
    ASSERT_TRUE (test::writeWav (in, input, rate, 32));

    const auto out = folder.dir.getChildFile ("shaped.wav");
    const auto run =
        runTool ({ in.getFullPathName(), "-o", out.getFullPathName(), "--set", "type=Tanh", "--set", "gain=6",
                   "--set", "boost=x2", "--set", "offset=0.1", "--set", "mix=80", "--set", "output=-3",
                   "--set", "autoGain=-6", "--set", "oversampling=x4" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = test::readAudioFile (out);
    ASSERT_EQ (audio.getNumSamples(), input.getNumSamples());

    // The --set arguments above, written the way the reference chain takes them. Choices are
    // indices, with type 3 paired with Tanh and boost 1 with x2. Levels are in dB and mix is in
    // percent.
    struct Settings
    {
        int type = 3;
        float gainDb = 6.0f;
        int boost = 1;
        float offset = 0.1f, mix = 80.0f, outputDb = -3.0f, autoGainDb = -6.0f;
    };
    // The reference runs in blocks of this size, which matches how the partial last block is
    // handled below.
    constexpr int block = 512;
    test::ReferenceChain<Settings> reference (Settings {}, 2, block);
    // A stand-alone oversampler with the tool's settings: two channels, factor exponent 2 (2² =
    // x4), the polyphase IIR half-band filter, maximum quality and no integer latency. It is used
    // only to learn the delay the tool should print and remove.
    juce::dsp::Oversampling<float> x4 (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                       false);
    x4.initProcessing (block);
    // The latency is fractional, so it is rounded here the way the tool reports it. Both the
    // printed figure and the alignment below depend on this rounded value.
    const int latency = juce::roundToInt (x4.getLatencyInSamples());
    ASSERT_GT (latency, 0);
    EXPECT_TRUE (run.output.contains ("latency: " + juce::String (latency) + " samples")) << run.output;

    // The input and then silence through the reference chain, less the first `latency` samples.
    juce::AudioBuffer<float> expected (2, input.getNumSamples() + latency + block);
    expected.clear();
    for (int ch = 0; ch < 2; ++ch)
        expected.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());
    for (int start = 0; start + block <= expected.getNumSamples(); start += block)
    {
        // The buffer is built on expected's own channel pointers with an offset. Each block is
        // processed in place, and the chain keeps its state from one block to the next, as it
        // would inside the tool.
        juce::AudioBuffer<float> part (expected.getArrayOfWritePointers(), 2, start, block);
        reference.process (part);
    }

    // Output sample n must match expected sample n + latency. This proves the delay was removed
    // and that the last `latency` samples came from silence pushed through the chain.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < audio.getNumSamples(); ++n)
            ASSERT_NEAR (audio.getSample (ch, n), expected.getSample (ch, n + latency), 1e-5)
                << "channel " << ch << ", sample " << n;

    // The summary's levels are the files' own, to the tenth of a dB it prints.
    const auto [inputPeak, inputRms] = levelsOf (input);
    const auto [outputPeak, outputRms] = levelsOf (audio);
    const auto [printedInputPeak, printedInputRms] = printedLevels (run.output, "input");
    const auto [printedOutputPeak, printedOutputRms] = printedLevels (run.output, "output");
    // The summary prints a tenth of a dB, so rounding can be off by up to 0.05. The extra 0.001
    // allows for float noise.
    EXPECT_NEAR (printedInputPeak, inputPeak, 0.051);
    EXPECT_NEAR (printedInputRms, inputRms, 0.051);
    EXPECT_NEAR (printedOutputPeak, outputPeak, 0.051);
    EXPECT_NEAR (printedOutputRms, outputRms, 0.051);
}

TEST (RenderTool, BadArgumentsFailCleanlyWithoutOutput)
{
    Folder folder;
    const auto garbage = folder.dir.getChildFile ("garbage.wav");
    // The file has a .wav name but holds text, so it passes any check on the extension and fails
    // only when it is read.
    garbage.replaceWithText ("this is not audio");

    struct Case
    {
        const char* what;
        juce::StringArray args;
    };
    // Each case is one bad option. The same -o target is added to each, and none of them may
    // create it.
    const Case cases[] = {
        { "unknown id", { "--set", "drive=3" } },
        { "value above range", { "--set", "gain=11" } },
        { "value below range", { "--set", "output=-30" } },
        { "not a number", { "--set", "mix=lots" } },
        { "unknown choice", { "--set", "type=Cubic" } },
        { "choice index out of range", { "--set", "oversampling=7" } },
        { "choice index one past the end", { "--set", "type=4" } },
        { "missing input file", { folder.dir.getChildFile ("absent.wav").getFullPathName() } },
        { "unreadable input file", { garbage.getFullPathName() } },
        { "missing plug-in", { "--plugin", folder.dir.getChildFile ("none.vst3").getFullPathName() } },
        { "missing LV2 bundle", { "--plugin", folder.dir.getChildFile ("none.lv2").getFullPathName() } },
        { "not a plug-in bundle", { "--plugin", garbage.getFullPathName() } },
        { "missing value", { "--set" } },
        { "unknown option", { "--loud" } },
        { "bad block size", { "--block", "0" } },
    };

    for (const auto& c : cases)
    {
        const auto out = folder.dir.getChildFile ("out.wav");
        auto args = c.args;
        args.add ("-o");
        args.add (out.getFullPathName());
        const auto run = runTool (args);

        EXPECT_NE (run.exitCode, 0) << c.what;
        // A failure must be a single line with the tool's prefix, never a usage dump or a stack of
        // messages.
        EXPECT_TRUE (run.output.startsWith ("vexa-render: error: ")) << c.what << ": " << run.output;
        // Once trimmed, the output may hold no newline, which means exactly one line was printed.
        EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << c.what << ": " << run.output;
        EXPECT_FALSE (out.exists()) << c.what;
    }

    // An unsupported output extension is an argument error, so it must give exit code 2 in
    // particular. The cases above require only a non-zero code.
    const auto badExtension = runTool ({ "-o", folder.dir.getChildFile ("out.mp3").getFullPathName() });
    EXPECT_EQ (badExtension.exitCode, 2);
    EXPECT_FALSE (folder.dir.getChildFile ("out.mp3").exists());
}

TEST (RenderTool, AcceptsEachLimitAndRefusesOneStepBeyond)
{
    Folder folder;
    const auto out = folder.dir.getChildFile ("out.wav");

    // The largest block and the longest signal together (at the lowest rate, to keep the file small), then the
    // highest rate.
    const juce::StringArray limits[] = { { "--block", "8192", "--length", "600", "--rate", "8000" },
                                         { "--rate", "384000", "--length", "0.05" } };
    // Each limit on its own must render, and its file must hold exactly length × rate samples.
    for (const auto& args : limits)
    {
        // Deleted first, so a file left by the previous pass cannot satisfy this one.
        out.deleteFile();
        auto withOutput = args;
        withOutput.addArray ({ "-o", out.getFullPathName() });
        const auto run = runTool (withOutput);
        ASSERT_EQ (run.exitCode, 0) << args.joinIntoString (" ") << ": " << run.output;
        double rate = 0;
        const auto audio = test::readAudioFile (out, &rate);
        // The expected length is rounded from the arguments: 600 s × 8000 Hz = 4,800,000 samples,
        // and 0.05 s × 384000 Hz = 19,200 samples.
        EXPECT_EQ (audio.getNumSamples(),
                   (int) std::lround (args[args.indexOf ("--length") + 1].getDoubleValue()
                                      * args[args.indexOf ("--rate") + 1].getDoubleValue()))
            << args.joinIntoString (" ");
    }

    // Each value lies one step past a limit that rendered above (8193, 384001, 7999, 600.001),
    // plus zero block and zero length. Every one is an argument error with exit code 2.
    const juce::StringArray beyond[] = { { "--block", "8193" }, { "--rate", "384001" },
                                         { "--rate", "7999" },  { "--length", "600.001" },
                                         { "--length", "0" },   { "--block", "0" } };
    for (const auto& args : beyond)
    {
        out.deleteFile();
        auto withOutput = args;
        withOutput.addArray ({ "-o", out.getFullPathName() });
        const auto run = runTool (withOutput);
        EXPECT_EQ (run.exitCode, 2) << args.joinIntoString (" ") << ": " << run.output;
        EXPECT_TRUE (run.output.startsWith ("vexa-render: error: ")) << run.output;
        EXPECT_FALSE (out.exists()) << args.joinIntoString (" ");
    }
}

TEST (RenderTool, RendersAnInputFileAndOpensTheEditorOnRequest)
{
    Folder folder;
    const auto in = folder.dir.getChildFile ("stereo.wav");
    // A 421 Hz tone of half a second at 44.1 kHz. The summary must show that the file has two
    // channels.
    auto tone = test::sine (22050, 421.0, 44100.0, 0.5f);
    ASSERT_TRUE (test::writeWav (in, tone, 44100.0, 24));

    const auto out = folder.dir.getChildFile ("shaped.aiff");
    const auto run =
        runTool ({ in.getFullPathName(), "--editor", "--set", "output=-6", "-o", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // --editor opens the plug-in's editor during the run, and the summary confirms it. The render
    // must still come out as usual.
    EXPECT_TRUE (run.output.contains ("editor:  open")) << run.output;
    EXPECT_TRUE (run.output.contains ("stereo.wav (2 ch)")) << run.output;
    EXPECT_TRUE (run.output.contains ("track:   stereo in and out")) << run.output;

    double rate = 0;
    const auto audio = test::readAudioFile (out, &rate);
    EXPECT_EQ (rate, 44100.0);
    ASSERT_EQ (audio.getNumSamples(), 22050);
    ASSERT_EQ (audio.getNumChannels(), 2);
    // -6 dB of output level halves each channel.
    EXPECT_NEAR (audio.getMagnitude (0, 11025, 11025), 0.25f, 0.02f);
    EXPECT_NEAR (audio.getMagnitude (1, 11025, 11025), 0.125f, 0.02f);
}

TEST (RenderTool, RendersAMonoFileThroughTheMonoLayoutsOfBothFormats)
{
    Folder folder;
    const auto in = folder.dir.getChildFile ("mono.wav");
    juce::AudioBuffer<float> tone (1, 22050);
    for (int n = 0; n < tone.getNumSamples(); ++n)
        tone.setSample (0, n, 0.5f * std::sin (0.06f * (float) n) + 0.2f);
    ASSERT_TRUE (test::writeWav (in, tone, 44100.0, 24));
    // The same settings go into all three runs, so any difference between them comes from the
    // format or the channel layout.
    const juce::StringArray settings { "--set", "gain=5",     "--set", "type=Tanh",
                                       "--set", "offset=0.2", "--set", "oversampling=x4" };

    struct Case
    {
        const char* what;
        juce::StringArray extra;
        const char* track;
        int channels;
    };
    // Two VST3 layouts and the LV2 mono layout. Each case gives the track line the summary must
    // print and the number of channels the file must have.
    const Case cases[] = {
        { "VST3, mono", {}, "mono in and out", 1 },
        { "VST3, mono to stereo", { "--to-stereo" }, "mono in, stereo out", 2 },
        { "LV2, mono", { "--plugin", VEXA_LV2_BUNDLE }, "mono in and out", 1 },
    };
    std::vector<juce::AudioBuffer<float>> rendered;
    for (const auto& c : cases)
    {
        // The file name comes from the case description: "VST3, mono to stereo" becomes
        // "VST3-mono-to-stereo.wav", so the runs never overwrite one another.
        const auto out =
            folder.dir.getChildFile (juce::String (c.what).replace (",", "").replace (" ", "-") + ".wav");
        auto args = settings;
        args.addArray ({ in.getFullPathName(), "-o", out.getFullPathName() });
        args.addArray (c.extra);
        const auto run = runTool (args);
        ASSERT_EQ (run.exitCode, 0) << c.what << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("mono.wav (1 ch)")) << run.output;
        // The newline is part of the match, so "mono in and out" cannot be found inside a longer
        // track description.
        EXPECT_TRUE (run.output.contains (juce::String ("track:   ") + c.track + "\n")) << c.what << "\n"
                                                                                        << run.output;
        rendered.push_back (test::readAudioFile (out));
        ASSERT_EQ (rendered.back().getNumChannels(), c.channels) << c.what;
        ASSERT_EQ (rendered.back().getNumSamples(), tone.getNumSamples()) << c.what;
    }

    // One sound from all three, and not the input's.
    EXPECT_GT (std::abs (rendered[0].getSample (0, 10000) - tone.getSample (0, 10000)), 0.05f);
    // Exact equality. Mono-to-stereo puts the mono result into both channels, and the LV2 gives
    // bit-identical samples to the VST3.
    for (int n = 0; n < tone.getNumSamples(); ++n)
    {
        ASSERT_EQ (rendered[1].getSample (0, n), rendered[0].getSample (0, n)) << "sample " << n;
        ASSERT_EQ (rendered[1].getSample (1, n), rendered[0].getSample (0, n)) << "sample " << n;
        ASSERT_EQ (rendered[2].getSample (0, n), rendered[0].getSample (0, n)) << "sample " << n;
    }
}

TEST (RenderTool, RefusesMonoToStereoWhereItCannotBe)
{
    Folder folder;
    const auto mono = folder.dir.getChildFile ("mono.wav"), stereo = folder.dir.getChildFile ("stereo.wav");
    juce::AudioBuffer<float> silence (2, 1000);
    silence.clear();
    ASSERT_TRUE (test::writeWav (stereo, silence, 48000.0, 24));
    // Passing true keeps the existing content, so the same 1000 silent samples become a mono
    // buffer.
    silence.setSize (1, 1000, true);
    ASSERT_TRUE (test::writeWav (mono, silence, 48000.0, 24));
    const auto out = folder.dir.getChildFile ("out.wav");

    struct Case
    {
        juce::StringArray args;
        const char* error;
    };
    // Mono-to-stereo is refused with the LV2, with a stereo file, and with no input file at all
    // (the default signal). Each refusal has its own message.
    const Case cases[] = {
        { { mono.getFullPathName(), "--to-stereo", "--plugin", VEXA_LV2_BUNDLE },
          "--to-stereo needs the VST3" },
        { { stereo.getFullPathName(), "--to-stereo" }, "--to-stereo is for a mono input file" },
        { { "--to-stereo" }, "--to-stereo is for a mono input file" },
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.addArray ({ "-o", out.getFullPathName() });
        const auto run = runTool (args);
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.contains (c.error)) << run.output;
        EXPECT_FALSE (out.exists()) << args.joinIntoString (" ");
    }
}

TEST (RenderTool, RendersThroughTheLv2BundleExactlyAsThroughTheVst3)
{
    Folder folder;
    // One second of the default signal, so 48000 samples at its rate. The count is checked below
    // for both files.
    const juce::StringArray settings { "--set",           "gain=6", "--set",      "type=Sin Clip", "--set",
                                       "oversampling=x4", "--set",  "offset=0.2", "--length",      "1" };

    auto viaLv2 = settings;
    viaLv2.addArray (
        { "--plugin", VEXA_LV2_BUNDLE, "-o", folder.dir.getChildFile ("lv2.wav").getFullPathName() });
    const auto lv2Run = runTool (viaLv2);
    ASSERT_EQ (lv2Run.exitCode, 0) << lv2Run.output;
    // The summary names the format that was loaded. Seeing "[LV2 " proves the bundle was used
    // rather than the VST3.
    EXPECT_TRUE (lv2Run.output.contains ("[LV2 ")) << lv2Run.output;
    EXPECT_TRUE (lv2Run.output.contains ("Sin Clip")) << lv2Run.output;

    auto viaVst3 = settings;
    viaVst3.addArray ({ "-o", folder.dir.getChildFile ("vst3.wav").getFullPathName() });
    const auto vst3Run = runTool (viaVst3);
    ASSERT_EQ (vst3Run.exitCode, 0) << vst3Run.output;
    EXPECT_TRUE (vst3Run.output.contains ("[VST3 ")) << vst3Run.output;

    // The same latency, compensated alike, and the same samples.
    EXPECT_EQ (lv2Run.output.fromFirstOccurrenceOf ("latency:", false, false)
                   .upToFirstOccurrenceOf ("\n", false, false),
               vst3Run.output.fromFirstOccurrenceOf ("latency:", false, false)
                   .upToFirstOccurrenceOf ("\n", false, false));
    double rateA = 0, rateB = 0;
    const auto a = test::readAudioFile (folder.dir.getChildFile ("lv2.wav"), &rateA);
    const auto b = test::readAudioFile (folder.dir.getChildFile ("vst3.wav"), &rateB);
    ASSERT_EQ (a.getNumSamples(), 48000);
    ASSERT_EQ (b.getNumSamples(), 48000);
    // Bit-exact comparison on both channels. The two formats must run the same processing and the
    // same latency compensation.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 48000; ++n)
            ASSERT_EQ (a.getSample (ch, n), b.getSample (ch, n)) << ch << " " << n;
}

namespace
{
// Turns each id and text pair into a "--set id=text" argument, so a pair of mix and 50 becomes
// "--set", "mix=50". The order follows the preset's settings.
juce::StringArray setArguments (const vexa::FactoryPreset& preset)
{
    juce::StringArray args;
    for (const auto& [id, text] : preset.settings)
        args.addArray ({ "--set", id + "=" + text });
    return args;
}

// The whole file as bytes, so two renders are compared bit for bit, headers included.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// The lines of the summary that show the settings as the host sees them.
juce::String settingsShown (const juce::String& output)
{
    // The text between the settings heading and the latency line. Two runs that share this text
    // showed the host the same settings.
    return output.fromFirstOccurrenceOf ("settings as the host shows them:", false, false)
        .upToFirstOccurrenceOf ("latency:", false, false);
}
} // namespace

TEST (FactoryPresetTable, HoldsTenToFourteenUsablePresets)
{
    const auto& presets = vexa::factoryPresets();
    EXPECT_GE (presets.size(), 10u);
    EXPECT_LE (presets.size(), 14u);

    juce::StringArray names, slugs;
    for (const auto& preset : presets)
    {
        // A name has 1 to 24 characters.
        EXPECT_TRUE (preset.name.isNotEmpty() && preset.name.length() <= 24) << preset.name;
        EXPECT_TRUE (preset.description.isNotEmpty()) << preset.name;
        // The true argument makes contains ignore case, so two names that differ only in case
        // count as duplicates.
        EXPECT_FALSE (names.contains (preset.name, true)) << preset.name;
        // Slugs must be distinct as well, because two different names can still collapse to the
        // same slug.
        EXPECT_FALSE (slugs.contains (vexa::presetSlug (preset.name))) << preset.name;
        names.add (preset.name);
        slugs.add (vexa::presetSlug (preset.name));
        EXPECT_FALSE (preset.settings.empty()) << preset.name;
        for (const auto& [id, text] : preset.settings)
        {
            juce::String error;
            // Every stored setting must parse for its id, with the same validation that --set goes
            // through.
            EXPECT_TRUE (vexa::normalisedValueFor (id, text, error).has_value())
                << preset.name << ": " << error;
        }
        // A lookup by the upper-case name returns this very table entry. Lookup ignores case and
        // hands back a pointer into the table, not a copy.
        EXPECT_EQ (vexa::findFactoryPreset (preset.name.toUpperCase()), &preset);
    }
    EXPECT_EQ (vexa::findFactoryPreset ("No Such Preset"), nullptr);
    EXPECT_EQ (vexa::presetSlug ("Safety Clipper x16"), "safety-clipper-x16");
    // The slug is lower case, with spaces turned into hyphens. Runs of spaces collapse,
    // punctuation is dropped and the edges are trimmed, so " Lo-Fi  Crush!" becomes "lo-fi-crush".
    EXPECT_EQ (vexa::presetSlug (" Lo-Fi  Crush!"), "lo-fi-crush");
}

TEST (FactoryPresetTable, IsTheDataFileAndTheToolListsItsNamesAndDescriptions)
{
    // The data file read on its own, not through the code under test.
    std::ifstream file (VEXA_FACTORY_PRESETS_FILE);
    const auto table = nlohmann::json::parse (file);
    const auto& entries = table.at ("presets");
    const auto& presets = vexa::factoryPresets();
    // The counts must match before index i can pair a JSON entry with the preset in the same
    // position. The order of the table follows the file.
    ASSERT_EQ (presets.size(), entries.size());

    const auto listed = runTool ({ "--list-presets" });
    ASSERT_EQ (listed.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (listed.output);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto name = juce::String::fromUTF8 (entries[i].at ("name").get<std::string>().c_str());
        const auto description =
            juce::String::fromUTF8 (entries[i].at ("description").get<std::string>().c_str());
        EXPECT_EQ (presets[i].name, name);
        EXPECT_EQ (presets[i].description, description) << name;

        // Both sides go into ordered maps, so the check ignores the order in which settings are
        // written but not their ids or values.
        std::map<juce::String, juce::String> expected, read;
        for (const auto& [id, value] : entries[i].at ("settings").items())
            expected[juce::String (id)] = juce::String (value.get<std::string>());
        for (const auto& [id, value] : presets[i].settings)
            read[id] = value;
        EXPECT_EQ (read, expected) << name;

        // One line each: the name, then its own description.
        EXPECT_TRUE (lines.contains ("  " + name.paddedRight (' ', 20) + description)) << name << "\n"
                                                                                       << listed.output;
    }
}

TEST (RenderTool, ListsTheFactoryPresets)
{
    const auto run = runTool ({ "--list-presets" });
    EXPECT_EQ (run.exitCode, 0);
    for (const auto& preset : vexa::factoryPresets())
    {
        // Both the name and the description must appear somewhere in the listing. The test above
        // checks the exact line layout.
        EXPECT_TRUE (run.output.contains (preset.name)) << preset.name;
        EXPECT_TRUE (run.output.contains (preset.description)) << preset.name;
    }
}

TEST (RenderTool, AFactoryPresetByNameSoundsAsItsSettingsById)
{
    Folder folder;
    for (const auto& preset : vexa::factoryPresets())
    {
        const auto byName = folder.dir.getChildFile ("by-name.wav"),
                   byId = folder.dir.getChildFile ("by-id.wav");
        // The name is given in lower case, which again exercises the case-insensitive lookup.
        const auto named =
            runTool ({ "--preset", preset.name.toLowerCase(), "-o", byName.getFullPathName() });
        ASSERT_EQ (named.exitCode, 0) << named.output;
        auto args = setArguments (preset);
        args.addArray ({ "-o", byId.getFullPathName() });
        const auto set = runTool (args);
        ASSERT_EQ (set.exitCode, 0) << set.output;

        EXPECT_TRUE (named.output.contains ("preset:  " + preset.name)) << named.output;
        // The same settings shown to the host, and next the identical file bytes, whether the
        // preset is given by name or by its ids.
        EXPECT_EQ (settingsShown (named.output), settingsShown (set.output)) << preset.name;
        EXPECT_TRUE (bytesOf (byName) == bytesOf (byId)) << preset.name;
    }

    // The same through the LV2 bundle, and --set changes a preset further.
    const auto& preset = vexa::factoryPresets().front();
    const auto lv2 = folder.dir.getChildFile ("lv2.wav"), vst3 = folder.dir.getChildFile ("vst3.wav");
    // The same preset through the LV2 bundle must write the same bytes as through the VST3.
    EXPECT_EQ (runTool ({ "--plugin", VEXA_LV2_BUNDLE, "--preset", preset.name, "-o", lv2.getFullPathName() })
                   .exitCode,
               0);
    EXPECT_EQ (runTool ({ "--preset", preset.name, "-o", vst3.getFullPathName() }).exitCode, 0);
    EXPECT_TRUE (bytesOf (lv2) == bytesOf (vst3));
    // A --set given after --preset applies on top of it, so mix shows 10.0 % whatever the preset
    // stored.
    const auto changed =
        runTool ({ "--preset", preset.name, "--set", "mix=10", "-o", vst3.getFullPathName() });
    EXPECT_TRUE (settingsShown (changed.output).contains ("10.0 %")) << changed.output;
}

TEST (RenderTool, ASavedPresetLoadsBackToTheSameSettingsAndSound)
{
    Folder folder;
    const auto preset = folder.dir.getChildFile ("mine.vstpreset");
    const juce::StringArray settings { "--set", "type=Sin Clip",  "--set", "gain=3.5",
                                       "--set", "offset=-0.25",   "--set", "mix=66",
                                       "--set", "oversampling=x2" };

    // Saving alone renders nothing.
    auto save = settings;
    // --save-preset with no -o writes only the preset file.
    save.addArray ({ "--save-preset", preset.getFullPathName() });
    const auto saved = test::runTool (VEXA_RENDER_EXE, save);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    EXPECT_TRUE (preset.existsAsFile());
    // The tool's default output name in the working directory must not appear, which shows no
    // render took place.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("vexa-render.wav").existsAsFile());

    const auto fromFile = folder.dir.getChildFile ("from-file.wav"),
               fromIds = folder.dir.getChildFile ("ids.wav");
    // A path given to --preset loads the file, where a plain name looks the preset up in the
    // table.
    const auto loaded = runTool ({ "--preset", preset.getFullPathName(), "-o", fromFile.getFullPathName() });
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    auto direct = settings;
    direct.addArray ({ "-o", fromIds.getFullPathName() });
    const auto set = runTool (direct);
    EXPECT_EQ (settingsShown (loaded.output), settingsShown (set.output));
    EXPECT_TRUE (settingsShown (loaded.output).contains ("Sin Clip")) << loaded.output;
    EXPECT_TRUE (bytesOf (fromFile) == bytesOf (fromIds));

    // A factory preset file as the build made it loads the same way.
    const auto& factory = vexa::factoryPresets().back();
    // The factory .vstpreset files that the build writes are named after each preset.
    const auto file = juce::File (VEXA_VST3_PRESETS).getChildFile (factory.name + ".vstpreset");
    const auto run = runTool ({ "--preset", file.getFullPathName(), "-o", fromFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto args = setArguments (factory);
    args.addArray ({ "-o", fromIds.getFullPathName() });
    EXPECT_EQ (runTool (args).exitCode, 0);
    EXPECT_TRUE (bytesOf (fromFile) == bytesOf (fromIds)) << factory.name;
}

TEST (RenderTool, BadPresetsFailCleanlyWithoutOutput)
{
    Folder folder;
    const auto good = bytesOf (
        juce::File (VEXA_VST3_PRESETS).getChildFile (vexa::factoryPresets().front().name + ".vstpreset"));
    // At least 101 bytes, so every offset changed below lies inside the file: byte 12, byte 39,
    // and bytes 48 to 87.
    ASSERT_GT (good.getSize(), 100u);
    const auto write = [&] (const char* name, const juce::MemoryBlock& data)
    {
        const auto file = folder.dir.getChildFile (name);
        file.replaceWithData (data.getData(), data.getSize());
        return file.getFullPathName();
    };
    // The class id is 32 characters from byte 8: ids that differ in the first half and only in the last
    // character.
    juce::MemoryBlock otherPlugin (good), otherInItsLastCharacter (good), overwritten (good);
    // Byte 12 lies in the first half of the id (bytes 8 to 23).
    static_cast<char*> (otherPlugin.getData())[12] ^= 1;
    // Byte 8 + 31 = 39 is the id's last character, so a check that compared only a prefix of the
    // id would accept this file.
    static_cast<char*> (otherInItsLastCharacter.getData())[8 + 31] ^= 1;
    // Forty bytes past the id are overwritten while the header stays intact, so the file is
    // accepted as this plug-in's and fails only when its state is read.
    std::memset (static_cast<char*> (overwritten.getData()) + 48, 0x7f, 40);

    struct Case
    {
        const char* what;
        juce::StringArray args;
        int exitCode;
    };
    // Exit code 1 is for preset files that are given correctly but fail to load. Exit code 2 is
    // for argument errors: an unknown or empty name, or a preset option used with the LV2 or with
    // a non-.vstpreset target.
    const Case cases[] = {
        { "missing file", { "--preset", folder.dir.getChildFile ("none.vstpreset").getFullPathName() }, 1 },
        { "empty file", { "--preset", write ("empty.vstpreset", {}) }, 1 },
        { "text file", { "--preset", write ("text.vstpreset", juce::MemoryBlock ("hello", 5)) }, 1 },
        { "cut short", { "--preset", write ("short.vstpreset", juce::MemoryBlock (good.getData(), 60)) }, 1 },
        { "another plug-in's", { "--preset", write ("other.vstpreset", otherPlugin) }, 1 },
        { "another plug-in's, by its id's last character",
          { "--preset", write ("other-last.vstpreset", otherInItsLastCharacter) },
          1 },
        { "damaged state", { "--preset", write ("damaged.vstpreset", overwritten) }, 1 },
        { "unknown name", { "--preset", "Loudness War" }, 2 },
        { "empty name", { "--preset", "" }, 2 },
        { "file with the LV2", { "--plugin", VEXA_LV2_BUNDLE, "--preset", write ("ok.vstpreset", good) }, 2 },
        { "save as another kind",
          { "--save-preset", folder.dir.getChildFile ("x.fxp").getFullPathName() },
          2 },
        { "save from the LV2",
          { "--plugin", VEXA_LV2_BUNDLE, "--save-preset",
            folder.dir.getChildFile ("y.vstpreset").getFullPathName() },
          2 },
    };

    for (const auto& c : cases)
    {
        const auto out = folder.dir.getChildFile ("out.wav");
        auto args = c.args;
        args.addArray ({ "-o", out.getFullPathName() });
        const auto run = runTool (args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.startsWith ("vexa-render: error: ")) << c.what << ": " << run.output;
        EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << c.what << ": " << run.output;
        EXPECT_FALSE (out.exists()) << c.what;
        // Neither save target may exist after any case, including the two cases that ask to save.
        EXPECT_FALSE (folder.dir.getChildFile ("x.fxp").exists()
                      || folder.dir.getChildFile ("y.vstpreset").exists())
            << c.what;
    }
}

TEST (RenderTool, ShowsProgressOnATerminalOnlyAndQuietPrintsNothing)
{
    Folder folder;
    const auto out = folder.dir.getChildFile ("long.wav");
    // Ten minutes at x16: several seconds of work, long enough for the progress line.
    const juce::StringArray longRender { "--set", "oversampling=x16",   "--length", "600",
                                         "-o",    out.getFullPathName() };

    // Standard error a pipe: the summary, no progress line.
    const auto piped = runTool (longRender);
    ASSERT_EQ (piped.exitCode, 0) << piped.output;
    // "% [" opens the bar of the progress line.
    EXPECT_FALSE (piped.output.contains ("% [")) << piped.output;
    EXPECT_TRUE (piped.output.contains ("written: ")) << piped.output;

    // On a terminal (script(1) gives the tool one): the line, then the summary in its place.
    const auto onTerminal = [&] (const juce::String& extra)
    {
        // script runs the command under a pseudo-terminal. The -q flag keeps script quiet, -e
        // passes on the tool's exit code and -c gives the command line. The session record goes to
        // /dev/null.
        return test::runTool (
            "script",
            { "-qec",
              juce::String (VEXA_RENDER_EXE).quoted() + " " + longRender.joinIntoString (" ") + " " + extra,
              "/dev/null" },
            300000);
    };
    const auto terminal = onTerminal ({});
    ASSERT_EQ (terminal.exitCode, 0) << terminal.output;
    EXPECT_TRUE (terminal.output.contains ("% [")) << terminal.output;
    EXPECT_TRUE (terminal.output.contains ("x real time")) << terminal.output;
    // The summary comes after the last progress redraw, replacing it.
    EXPECT_GT (terminal.output.indexOf ("written: "), terminal.output.lastIndexOf ("% [")) << "summary last";

    // The line moves: each redraw shows the share done and the audio time done, which agree, and grow.
    const std::regex drawn (R"((\d+) % \[[#.]{20}\] (\d+):(\d\d) of 10:00)");
    const auto text = terminal.output.toStdString();
    std::vector<std::pair<int, int>> shown; // percent, seconds of audio done
    // Each redraw gives a pair of percent and seconds: "25 % [#####...............] 2:30 of 10:00"
    // gives (25, 150).
    for (auto it = std::sregex_iterator (text.begin(), text.end(), drawn); it != std::sregex_iterator(); ++it)
        shown.emplace_back (std::stoi ((*it)[1]), std::stoi ((*it)[2]) * 60 + std::stoi ((*it)[3]));
    ASSERT_GE (shown.size(), 2u) << terminal.output;
    EXPECT_LT (shown.front().first, 100) << terminal.output;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        // 600 s of audio: 6 s a percent; the clock is rounded to the second, the share truncated.
        EXPECT_NEAR (shown[i].second / 6.0, shown[i].first, 1.1) << terminal.output;
        if (i > 0)
        {
            // The audio time never moves backward from one redraw to the next.
            EXPECT_GE (shown[i].second, shown[i - 1].second) << terminal.output;
        }
    }
    // Over the whole run the clock must advance, so the line was redrawn rather than printed once.
    EXPECT_GT (shown.back().second, shown.front().second) << terminal.output;

    // --quiet: nothing at all, on a pipe or a terminal, and the file is written.
    out.deleteFile();
    // A quiet run of the default signal on a pipe prints nothing at all, not even the summary.
    const auto quiet = runTool ({ "--quiet", "-o", out.getFullPathName() });
    EXPECT_EQ (quiet.exitCode, 0);
    EXPECT_EQ (quiet.output, "");
    EXPECT_TRUE (out.existsAsFile());
    // -q is the short form of --quiet, passed this time under a terminal.
    const auto quietTerminal = onTerminal ("-q");
    EXPECT_EQ (quietTerminal.exitCode, 0);
    // Trimmed, so output made only of blank space counts as nothing.
    EXPECT_EQ (quietTerminal.output.trim(), "");
}
