/*
 * Exercises the processor as a host drives it: bus layouts, state save and restore together with
 * the undo history, latency reports as oversampling changes, and audio that must match a reference
 * chain from the first block. Most tests prepare a processor, set parameters with setPlain, push
 * buffers through test::process or runSilence, and compare samples. Some call
 * letTheMessageThreadRun so that work handed to the message thread, such as latency notifications,
 * arrives before the check. Pairs of processors fed the same input are compared sample for sample
 * to show that re-preparing, slicing and bypass leave the signal as it should be.
 */
#include "support/ProcessorFixture.h"
#include "support/ShaperReference.h"

#include <gtest/gtest.h>

#include <set>

using test::getPlain;
using test::setPlain;

namespace
{
// Listener that records the latency each time the processor announces a latency change, so a test
// can check the count and the values in order.
struct LatencyRecorder : juce::AudioProcessorListener
{
    std::vector<int> reported;
    ThisPluginAudioProcessor* processor = nullptr;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        // Other kinds of change are ignored, so only latency notifications are counted.
        if (details.latencyChanged)
            reported.push_back (p->getLatencySamples());
    }
};

// Builds a separate JUCE oversampler with 2 channels, 2^exponent factor, half-band polyphase IIR
// filters, maximum quality and no integer latency. Its rounded latency is the value the processor
// is expected to report for that oversampling choice index.
int oversamplerLatency (int exponent)
{
    juce::dsp::Oversampling<float> reference (
        2, (size_t) exponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    reference.initProcessing (256);
    return juce::roundToInt (reference.getLatencyInSamples());
}

// Moves all nine parameters off their defaults, so a restore that drops any one of them is caught.
void setAllToNonDefaults (ThisPluginAudioProcessor& p)
{
    setPlain (p, "active", 0.0f);
    setPlain (p, "type", 3.0f);
    setPlain (p, "gain", 6.5f);
    setPlain (p, "boost", 2.0f);
    setPlain (p, "offset", -0.25f);
    setPlain (p, "mix", 42.0f);
    setPlain (p, "output", -7.0f);
    setPlain (p, "autoGain", -12.0f);
    setPlain (p, "oversampling", 3.0f);
}

// Every parameter ID, used to compare all values after a state round trip.
const char* const allIds[] = { "active", "type",   "gain",     "boost",       "offset",
                               "mix",    "output", "autoGain", "oversampling" };
} // namespace

TEST (PluginProcessor, ReportsNameMidiTailProgramsAndBuses)
{
    ThisPluginAudioProcessor p;
    EXPECT_EQ (p.getName(), "zyl Vexa");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getLatencySamples(), 0);
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
}

// The cases pin down the rule. Input and output must each be enabled and mono or stereo, and the
// output at least as wide as the input. So mono to stereo is accepted but stereo to mono is not.
TEST (PluginProcessor, AcceptsMonoAndStereoTracksOnly)
{
    ThisPluginAudioProcessor p;
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const auto surround = juce::AudioChannelSet::create5point1();
    const auto none = juce::AudioChannelSet::disabled();

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool supported;
    };
    for (const auto& c :
         { Case { stereo, stereo, true }, Case { mono, mono, true }, Case { mono, stereo, true },
           Case { stereo, mono, false }, Case { surround, surround, false }, Case { mono, surround, false },
           Case { surround, stereo, false }, Case { none, stereo, false }, Case { mono, none, false },
           Case { none, none, false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (PluginProcessor, StateRoundTripsEveryParameterAndClearsUndo)
{
    ThisPluginAudioProcessor source;
    setAllToNonDefaults (source);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    ThisPluginAudioProcessor target;
    // An undoable change is made first, so the test can show that restoring a state also empties
    // the undo history.
    target.undoManager.beginNewTransaction();
    setPlain (target, "gain", 1.0f);
    target.apvts.copyState(); // records the change
    ASSERT_TRUE (target.undoManager.canUndo());

    target.setStateInformation (state.getData(), (int) state.getSize());

    for (const auto* id : allIds)
        EXPECT_FLOAT_EQ (getPlain (target, id), getPlain (source, id)) << id;
    EXPECT_FALSE (target.undoManager.canUndo());

    // The saved block reads back as a ValueTree of type Parameters with one child per parameter,
    // the first of type PARAM.
    auto tree = juce::ValueTree::readFromData (state.getData(), state.getSize());
    EXPECT_TRUE (tree.hasType ("Parameters"));
    EXPECT_EQ (tree.getNumChildren(), 9);
    EXPECT_TRUE (tree.getChild (0).hasType ("PARAM"));
}

TEST (PluginProcessor, UnreadableStateChangesNothingAndKeepsUndo)
{
    // Three blocks the test expects not to parse as a state: empty, six zero bytes, and eleven
    // bytes starting with a zero byte.
    const std::vector<juce::MemoryBlock> blobs = {
        juce::MemoryBlock(),
        juce::MemoryBlock ("\0\0\0\0\0\0", 6),
        juce::MemoryBlock ("\0Parameters", 11),
    };

    for (const auto& blob : blobs)
    {
        ThisPluginAudioProcessor p;
        setAllToNonDefaults (p);
        p.undoManager.beginNewTransaction();
        setPlain (p, "gain", 2.0f);
        p.apvts.copyState();
        ASSERT_TRUE (p.undoManager.canUndo());

        // Each failed restore must leave the values set just before and the pending undo step in
        // place.
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_FLOAT_EQ (getPlain (p, "gain"), 2.0f) << blob.getSize();
        EXPECT_FLOAT_EQ (getPlain (p, "mix"), 42.0f) << blob.getSize();
        EXPECT_TRUE (p.undoManager.canUndo()) << blob.getSize();
    }
}

TEST (PluginProcessor, StateHoldsAChangeMadeJustBeforeSaving)
{
    // The parameter tree copies parameter values into its state on a timer; a host that saves right after a
    // change must still get the new value.
    ThisPluginAudioProcessor source;
    setPlain (source, "output", -9.0f);
    juce::MemoryBlock state;
    // No copyState or message loop runs between the change and the save, so getStateInformation
    // itself must pick up the new value.
    source.getStateInformation (state);

    ThisPluginAudioProcessor target;
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (getPlain (target, "output"), -9.0f);
}

TEST (PluginProcessor, StateIsAppendedToTheGivenBlock)
{
    ThisPluginAudioProcessor p;
    // The block already holds four bytes; the state must be appended after them, leaving those
    // bytes as they were.
    juce::MemoryBlock block ("host", 4);
    p.getStateInformation (block);

    ASSERT_GT (block.getSize(), 4u);
    EXPECT_EQ (std::memcmp (block.getData(), "host", 4), 0);
    auto tree =
        juce::ValueTree::readFromData (static_cast<const char*> (block.getData()) + 4, block.getSize() - 4);
    EXPECT_TRUE (tree.hasType ("Parameters"));
}

TEST (PluginProcessor, LatencyIsReportedOncePerChangeOfOversampling)
{
    ThisPluginAudioProcessor p;
    LatencyRecorder recorder;
    p.addListener (&recorder);
    p.prepareToPlay (44100.0, 256);

    // With oversampling off from the start, latency stays 0 and no change is announced.
    test::runSilence (p, 1024, 256);
    test::letTheMessageThreadRun();
    EXPECT_TRUE (recorder.reported.empty()) << "Off from the start reports nothing";

    // Choice indices. Every step changes the factor and the last returns to Off, so four reports
    // are expected: the x2, x16 and x2 latencies, then 0.
    const int sequence[] = { 1, 4, 1, 0 };
    for (const int choice : sequence)
    {
        setPlain (p, "oversampling", (float) choice);
        test::runSilence (p, 256, 256);
        // The block that switched runs at the new latency at once; the host hears of it from the message thread.
        EXPECT_EQ (p.currentLatency(), choice == 0 ? 0 : oversamplerLatency (choice));
        // Further blocks plus the message loop give the asynchronous report time to arrive before
        // the next change.
        test::runSilence (p, 512, 256);
        test::letTheMessageThreadRun();
    }

    const std::vector<int> expected = { oversamplerLatency (1), oversamplerLatency (4),
                                        oversamplerLatency (1), 0 };
    EXPECT_EQ (recorder.reported, expected);
    // If x2 and x16 had equal latency, the sequence could not show that each change is reported
    // separately.
    EXPECT_NE (expected[0], expected[1]);

    // Re-preparation neither reports again nor changes the latency.
    setPlain (p, "oversampling", 2.0f);
    test::runSilence (p, 256, 256);
    test::letTheMessageThreadRun();
    p.prepareToPlay (48000.0, 128);
    test::runSilence (p, 512, 128);
    test::letTheMessageThreadRun();
    EXPECT_EQ (p.getLatencySamples(), oversamplerLatency (2));
    // Five reports: the four above plus the switch to x4. Preparing again at a new rate and block
    // size adds none.
    EXPECT_EQ (recorder.reported.size(), 5u);

    p.removeListener (&recorder);
}

// Both processors play half a second (22050 samples at 44.1 kHz) with offset 0.5, then only b is
// prepared again. Identical next blocks show that prepareToPlay carried the DC blocker's state
// over.
TEST (PluginProcessor, PrepareKeepsTheDcBlockerState)
{
    ThisPluginAudioProcessor a, b;
    for (auto* p : { &a, &b })
    {
        p->prepareToPlay (44100.0, 512);
        setPlain (*p, "offset", 0.5f);
        test::runSilence (*p, 22050, 512);
    }

    b.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> outA (2, 512), outB (2, 512);
    outA.clear();
    outB.clear();
    test::process (a, outA);
    test::process (b, outB);

    // Half a second after the offset came in, its DC is still decaying; a cleared blocker would pass 0.5.
    EXPECT_LT (std::abs (outB.getSample (0, 0)), 0.45f);
    for (int n = 0; n < 512; ++n)
        ASSERT_EQ (outA.getSample (0, n), outB.getSample (0, n)) << n;
}

namespace
{
// One combination for the first-block test, in plain parameter values.
struct FirstBlockCase
{
    int type;
    float offset, mix;
    int oversampling; // choice index: 0 Off, 2 x4, 4 x16
};

// Plain values shared by setSettings and the reference chain. The defaults move gain, boost,
// output and auto gain off their neutral values: 6 dB, index 1, -4 dB and -3 dB.
struct Settings
{
    int type = 0;
    float gainDb = 6.0f;
    int boost = 1;
    float offset = 0.0f, mix = 100.0f, outputDb = -4.0f, autoGainDb = -3.0f;
};

// 4 types × 2 offset/mix pairs × 3 oversampling choices gives 24 cases.
std::vector<FirstBlockCase> firstBlockCases()
{
    std::vector<FirstBlockCase> cases;
    for (int type = 0; type < 4; ++type)
        for (const auto& [offset, mix] : { std::pair { 0.0f, 100.0f }, std::pair { 0.3f, 70.0f } })
            for (const int oversampling : { 0, 2, 4 })
                cases.push_back ({ type, offset, mix, oversampling });
    return cases;
}

// Sets every parameter except active, which stays at its default, On.
void setSettings (ThisPluginAudioProcessor& p, const Settings& s, int oversampling)
{
    setPlain (p, "type", (float) s.type);
    setPlain (p, "gain", s.gainDb);
    setPlain (p, "boost", (float) s.boost);
    setPlain (p, "offset", s.offset);
    setPlain (p, "mix", s.mix);
    setPlain (p, "output", s.outputDb);
    setPlain (p, "autoGain", s.autoGainDb);
    setPlain (p, "oversampling", (float) oversampling);
}

// The first block after preparation against the reference chain started at the same moment.
void expectFirstBlockAtTheSettings (ThisPluginAudioProcessor& p, const Settings& s, int oversampling,
                                    const std::string& what)
{
    constexpr int blockSize = 256;
    auto output = test::sine (blockSize, 441.0, 48000.0, 0.6f);
    auto expected = output;
    // A fresh reference built with the same settings and block size. Matching it within 1e-5 from
    // sample 0 means the processor used the settings at once rather than ramping from the
    // defaults.
    test::ReferenceChain<Settings> reference (s, oversampling, blockSize);
    reference.process (expected);
    test::process (p, output);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < blockSize; ++n)
            ASSERT_NEAR (output.getSample (ch, n), expected.getSample (ch, n), 1e-5)
                << what << ", channel " << ch << ", sample " << n;
}
} // namespace

TEST (PluginProcessor, TheFirstBlockAfterPreparingIsProcessedAtTheSettings)
{
    for (const auto& c : firstBlockCases())
    {
        Settings s;
        s.type = c.type;
        s.offset = c.offset;
        s.mix = c.mix;
        const auto what = "type " + std::to_string (c.type) + ", offset " + std::to_string (c.offset)
                          + ", oversampling " + std::to_string (c.oversampling);

        // Set before preparing (a session's values), and set between preparing and the first block (a render
        // tool, a preset applied before playing).
        ThisPluginAudioProcessor before, after;
        setSettings (before, s, c.oversampling);
        before.prepareToPlay (48000.0, 256);
        after.prepareToPlay (48000.0, 256);
        setSettings (after, s, c.oversampling);

        expectFirstBlockAtTheSettings (before, s, c.oversampling, what + ", set before preparing");
        expectFirstBlockAtTheSettings (after, s, c.oversampling, what + ", set after preparing");
    }
}

TEST (PluginProcessor, AStateRestoredOrAResetBeforeTheFirstBlockHoldsFromTheFirstSample)
{
    Settings s;
    s.type = 3;
    s.offset = 0.3f;
    s.mix = 70.0f;

    ThisPluginAudioProcessor source;
    setSettings (source, s, 2);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    ThisPluginAudioProcessor restored;
    restored.prepareToPlay (48000.0, 256);
    // The state is restored after prepareToPlay with no block in between, so the first block must
    // already run at the restored settings.
    restored.setStateInformation (state.getData(), (int) state.getSize());
    expectFirstBlockAtTheSettings (restored, s, 2, "restored");

    // Playing silence at the defaults leaves every filter at rest; a host that stops (and resets) and changes
    // the settings before it plays again hears them from the first sample.
    ThisPluginAudioProcessor playing;
    playing.prepareToPlay (48000.0, 256);
    test::runSilence (playing, 4096, 256);
    playing.reset();
    setSettings (playing, s, 0);
    expectFirstBlockAtTheSettings (playing, s, 0, "after a reset");
}

TEST (PluginProcessor, AChangeWhilePlayingStillRampsOverTenMilliseconds)
{
    ThisPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 1024);
    // One block at the defaults first, so the change below comes while playing and is ramped.
    test::runSilence (p, 1024, 1024);

    setPlain (p, "output", -20.0f);
    juce::AudioBuffer<float> buffer (2, 1024);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 1024);
    test::process (p, buffer);

    // Jumping to -20 dB would put sample 200 at 0.05 at most (less, as the DC blocker lets the step sink); over
    // a 480-sample ramp from 0 dB the gain there is still above 0.6. The ramp's exact length is the section's
    // own test.
    EXPECT_GT (buffer.getSample (0, 200), 0.2f);
}

// Meters are fed only while editorOpen is set. Closed, they stay at their floor of -72 dB and the
// range reads 0. Open, the 0.5 sine reads about -6.02 dB on the left and -12.04 dB on the right,
// where test::sine gives half the amplitude (0.25).
TEST (PluginProcessor, MetersRunOnlyWhileAnEditorIsOpen)
{
    ThisPluginAudioProcessor p;
    p.prepareToPlay (44100.0, 512);

    auto loud = test::sine (512, 1000.0, 44100.0, 0.9f);
    test::process (p, loud);
    EXPECT_EQ (p.inputMeters[0].fastPeak(), -72.0f);
    EXPECT_EQ (p.outputMeters[1].heldPeak(), -72.0f);
    EXPECT_EQ (p.inputRange.peekMax(), 0.0f);

    p.editorOpen = true;
    auto half = test::sine (2048, 1000.0, 44100.0, 0.5f);
    test::process (p, half);
    EXPECT_NEAR (p.inputMeters[0].heldPeak(), -6.02f, 0.05f);
    EXPECT_NEAR (p.inputMeters[1].heldPeak(), -12.04f, 0.05f);
    EXPECT_NEAR (p.inputRange.peekMax(), 0.5f, 1e-3f);
    EXPECT_NEAR (p.inputRange.peekMin(), -0.5f, 1e-3f);
    EXPECT_GT (p.outputMeters[0].heldPeak(), -72.0f);

    const float inputHeld = p.inputMeters[0].heldPeak();
    const float outputFast = p.outputMeters[0].fastPeak();
    p.editorOpen = false;
    auto louder = test::sine (2048, 1000.0, 44100.0, 1.0f);
    test::process (p, louder);
    EXPECT_EQ (p.inputMeters[0].heldPeak(), inputHeld);
    EXPECT_EQ (p.outputMeters[0].fastPeak(), outputFast);
    // peekMax stays 0.5 although the input rose to 1.0, so the range is not updated while the
    // editor is closed.
    EXPECT_NEAR (p.inputRange.peekMax(), 0.5f, 1e-3f);
}

// One 1000-sample call to a processor prepared for 64 must give the same bits as feeding it
// 64-sample slices. 1000 is not a multiple of 64, so the last slice is 40 samples.
TEST (PluginProcessor, LongBlocksAreProcessedInPreparedSlices)
{
    for (const float oversampling : { 0.0f, 4.0f })
    {
        ThisPluginAudioProcessor whole, sliced;
        for (auto* p : { &whole, &sliced })
        {
            p->prepareToPlay (48000.0, 64);
            setPlain (*p, "gain", 8.0f);
            setPlain (*p, "type", 1.0f);
            setPlain (*p, "offset", 0.2f);
            setPlain (*p, "oversampling", oversampling);
        }

        auto input = test::sine (1000, 440.0, 48000.0, 0.7f);
        auto big = input;
        test::process (whole, big);

        juce::AudioBuffer<float> pieces (input);
        for (int start = 0; start < 1000; start += 64)
        {
            const int n = std::min (64, 1000 - start);
            // Refers to the channels of pieces from start, so processing the slice writes in place
            // into pieces.
            juce::AudioBuffer<float> slice (pieces.getArrayOfWritePointers(), 2, start, n);
            test::process (sliced, slice);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 1000; ++n)
                ASSERT_EQ (big.getSample (ch, n), pieces.getSample (ch, n)) << oversampling << " " << n;
    }
}

// Without prepareToPlay the processor must leave the buffer untouched.
TEST (PluginProcessor, UnpreparedProcessorPassesAudioThrough)
{
    ThisPluginAudioProcessor p;
    auto buffer = test::sine (128, 440.0, 44100.0, 0.5f);
    const auto input = buffer;
    test::process (p, buffer);
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ (buffer.getSample (0, n), input.getSample (0, n));
}

// Creating the editor sets editorOpen and destroying it clears it, which is what switches metering
// on and off.
TEST (PluginProcessor, CreatesAnEditorThatSwitchesMetering)
{
    ThisPluginAudioProcessor p;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (p.editorOpen.load());
    }
    EXPECT_FALSE (p.editorOpen.load());
}

// At each rate: offset 1.0 and a sine at half amplitude, one second to settle, then the mean of
// the next second on the left channel. That mean must be at or below -80 dB, which is 1e-4 in
// amplitude.
TEST (PluginProcessor, OffsetDcIsRemovedAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        ThisPluginAudioProcessor p;
        setPlain (p, "offset", 1.0f);
        p.prepareToPlay (rate, 512);

        // Asymmetric clipping of a 997 Hz sine at -6 dBFS: the offset and the clipping both leave DC.
        const int length = (int) rate * 2;
        double sum = 0.0;
        for (int start = 0; start < length; start += 512)
        {
            auto buffer = test::sine (512, 997.0, rate, 0.5f, start);
            test::process (p, buffer);
            if (start >= (int) rate)
                for (int n = 0; n < 512; ++n)
                    sum += buffer.getSample (0, n);
        }
        const double mean = sum / (length - (int) rate);
        // The -300 dB floor keeps a mean of exactly 0 from giving minus infinity.
        EXPECT_LE (juce::Decibels::gainToDecibels (std::abs (mean), -300.0), -80.0) << rate;
    }
}

namespace
{
// The delay of a 200 Hz tone through the chain at an oversampling index, in samples at 48 kHz, from its phase
// after settling.
double processedDelay (int factor)
{
    ThisPluginAudioProcessor p;
    setPlain (p, "oversampling", (float) factor);
    p.prepareToPlay (48000.0, 480);
    // Correlates the last half second (120 whole periods of 200 Hz) with the cosine and sine of
    // the input's phase. A sine delayed by d samples gives atan2(re, im) = -w·d, with w =
    // 2π·200/48000 per sample.
    double re = 0.0, im = 0.0;
    for (int start = 0; start < 48000; start += 480)
    {
        auto buffer = test::sine (480, 200.0, 48000.0, 0.1f, start);
        test::process (p, buffer);
        if (start >= 24000)
            for (int n = 0; n < 480; ++n)
            {
                const double w = 2.0 * 3.141592653589793 * 200.0 * (start + n) / 48000.0;
                re += buffer.getSample (0, n) * std::cos (w);
                im += buffer.getSample (0, n) * std::sin (w);
            }
    }
    const double phase = std::atan2 (re, im); // 0 for an undelayed sine
    // Dividing by the angle per sample turns the phase into samples. For example, a phase of
    // -0.02618 rad, one sample's worth at 200 Hz, gives a delay of 1.
    return -phase / (2.0 * 3.141592653589793 * 200.0 / 48000.0);
}
} // namespace

// For each oversampling choice, the bypassed instance must delay by exactly the reported latency,
// and the processed one by that latency within half a sample.
TEST (PluginProcessor, BypassDelaysByTheReportedLatencyAndStaysInTime)
{
    for (const float factor : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f })
    {
        ThisPluginAudioProcessor processed, bypassed;
        for (auto* p : { &processed, &bypassed })
        {
            setPlain (*p, "oversampling", factor);
            p->prepareToPlay (48000.0, 64);
            test::runSilence (*p, 640, 64); // settles the oversampler
        }
        test::letTheMessageThreadRun(); // the host hears of the latency
        const int latency = processed.getLatencySamples();
        ASSERT_EQ (bypassed.getLatencySamples(), latency);

        // The same impulse, processed (linear: Hard Clip at 0 dB) and bypassed.
        juce::AudioBuffer<float> a (2, 64), b (2, 64);
        a.clear();
        a.setSample (0, 10, 0.5f);
        a.setSample (1, 10, -0.5f);
        b.makeCopyOf (a);
        const auto input = a;
        test::process (processed, a);
        juce::MidiBuffer midi;
        bypassed.processBlockBypassed (b, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 64; ++n)
                ASSERT_EQ (b.getSample (ch, n), n >= latency ? input.getSample (ch, n - latency) : 0.0f)
                    << "x" << factor << " ch " << ch << " n " << n;

        // Processed, the oversamplers delay by a fraction of a sample more or less than the rounded latency: a
        // 200 Hz tone comes out within half a sample of where the bypassed one does (measured against the chain
        // without oversampling, whose DC blocker shifts the phase alike).
        EXPECT_NEAR (processedDelay ((int) factor) - processedDelay (0), (double) latency, 0.5)
            << "x" << factor;
    }
}

TEST (PluginProcessor, SwitchingTheBypassKeepsTheSignalContinuous)
{
    // A ramp through a linear chain at x4: bypassed blocks continue exactly where the processed ones were.
    ThisPluginAudioProcessor p;
    setPlain (p, "oversampling", 2.0f);
    setPlain (p, "mix", 0.0f); // dry only: the processed path is the oversamplers' delay
    p.prepareToPlay (48000.0, 32);
    // The ramp rises by 0.001 per sample, so a delay of latency samples shows as an offset of
    // 0.001 × latency.
    const int latency = oversamplerLatency (2);

    juce::MidiBuffer midi;
    for (int start = 0; start < 32 * 40; start += 32)
    {
        juce::AudioBuffer<float> block (2, 32);
        for (int n = 0; n < 32; ++n)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, n, 0.001f * (float) (start + n));
        // Only the last of the 40 blocks is bypassed, after 39 processed blocks have filled the
        // oversamplers' delay with the ramp.
        if (start == 32 * 39)
        {
            p.processBlockBypassed (block, midi);
            // The first bypassed samples are the last inputs of the processed block before.
            for (int n = 0; n < 32; ++n)
                EXPECT_FLOAT_EQ (block.getSample (0, n), 0.001f * (float) (start + n - latency)) << n;
        }
        else
        {
            test::process (p, block);
        }
    }
}
