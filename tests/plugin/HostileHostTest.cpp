// What a careless or hostile host can do to the processor: odd rates and block sizes, NaN and infinity in the
// audio, state blobs from anywhere. Nothing may crash, hang or leave the output broken.

#include "plugin/StateBlob.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <random>

using test::getPlain;
using test::noise;
using test::setPlain;

namespace
{
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (ch, n)))
                return false;
    return true;
}

void driveHard (ThisPluginAudioProcessor& p, float type, float oversampling)
{
    setPlain (p, "type", type);
    setPlain (p, "gain", 9.0f);
    setPlain (p, "boost", 2.0f);
    setPlain (p, "offset", 0.3f);
    setPlain (p, "mix", 70.0f);
    setPlain (p, "oversampling", oversampling);
}
} // namespace

TEST (HostileHost, AnyRateAndBlockSizeGivesFiniteOutput)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
        for (const int block : { 1, 7, 64, 1000, 8192 })
            for (const float factor : { 0.0f, 4.0f })
            {
                ThisPluginAudioProcessor p;
                driveHard (p, 3.0f, factor);
                p.prepareToPlay (rate, block);
                p.editorOpen = true;

                for (const int size : { block, block / 2, 0, block * 3 + 1 })
                {
                    auto buffer = noise (size, (unsigned) size);
                    test::process (p, buffer);
                    ASSERT_TRUE (allFinite (buffer)) << rate << " " << block << " " << size << " x" << factor;
                }
            }
}

TEST (HostileHost, SlicesOfAnySizeMatchOneLongBlock)
{
    for (const float factor : { 0.0f, 1.0f, 4.0f })
    {
        ThisPluginAudioProcessor whole, pieces;
        for (auto* p : { &whole, &pieces })
        {
            driveHard (*p, 1.0f, factor);
            p->prepareToPlay (48000.0, 256);
        }

        const auto input = noise (6000, 11);
        auto big = input;
        test::process (whole, big);

        auto chopped = input;
        std::mt19937 random (3);
        std::uniform_int_distribution<int> size (0,
                                                 700); // shorter, equal and longer than prepared, and empty
        for (int start = 0; start < chopped.getNumSamples();)
        {
            const int n = std::min (size (random), chopped.getNumSamples() - start);
            juce::AudioBuffer<float> slice (chopped.getArrayOfWritePointers(), 2, start, n);
            test::process (pieces, slice);
            start += n;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 6000; ++n)
                ASSERT_EQ (big.getSample (ch, n), chopped.getSample (ch, n)) << factor << " " << n;
    }
}

TEST (HostileHost, MissingRateOrBlockSizeStillProcesses)
{
    for (const auto& [rate, block] : { std::pair<double, int> { 0.0, 512 },
                                       { -1.0, 512 },
                                       { 48000.0, 0 },
                                       { 48000.0, -5 },
                                       { std::nan (""), 256 } })
    {
        ThisPluginAudioProcessor p;
        setPlain (p, "output", -6.0f);
        setPlain (p, "mix", 0.0f);
        p.prepareToPlay (rate, block);
        test::runSilence (p, 48000, 300);
        auto buffer = noise (300, 1, 0.5f);
        const auto input = buffer;
        test::process (p, buffer);
        ASSERT_TRUE (allFinite (buffer));
        EXPECT_LT (buffer.getMagnitude (0, 300), input.getMagnitude (0, 300) * 0.8f) << "the chain runs";
    }
}

TEST (HostileHost, RepreparingMidStreamKeepsGoing)
{
    ThisPluginAudioProcessor p;
    driveHard (p, 2.0f, 3.0f);
    const std::pair<double, int> preparations[] = {
        { 44100, 512 }, { 96000, 64 }, { 8000, 8192 }, { 384000, 1 }, { 48000, 333 }
    };
    unsigned seed = 0;
    for (const auto& [rate, block] : preparations)
    {
        p.prepareToPlay (rate, block);
        for (int i = 0; i < 3; ++i)
        {
            auto buffer = noise (block * 2, ++seed);
            test::process (p, buffer);
            ASSERT_TRUE (allFinite (buffer)) << rate << " " << block;
        }
    }
}

TEST (HostileHost, NonFiniteInputDoesNotKillTheTrack)
{
    const float poisons[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };
    for (const float poison : poisons)
        for (const float factor : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f })
            for (const float type : { 0.0f, 3.0f })
            {
                ThisPluginAudioProcessor p;
                driveHard (p, type, factor);
                p.prepareToPlay (48000.0, 128);
                p.editorOpen = true;
                test::runSilence (p, 4800, 128);

                auto bad = noise (128, 5);
                bad.setSample (0, 127,
                               poison); // at the very end, so it is still inside the filters afterwards
                bad.setSample (1, 40, poison);
                test::process (p, bad);

                auto good = noise (128, 6);
                test::process (p, good);
                EXPECT_TRUE (allFinite (good)) << poison << " x" << factor << " type " << type;
                EXPECT_GT (good.getMagnitude (0, 128), 0.0f);
                EXPECT_TRUE (std::isfinite (p.outputMeters[0].heldPeak()));
            }
}

TEST (HostileHost, NonFiniteParameterValuesAreIgnored)
{
    ThisPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    for (const char* id : { "gain", "type", "boost", "offset", "mix", "output", "autoGain", "oversampling" })
        p.apvts.getParameter (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 20; ++i)
    {
        auto buffer = noise (256, (unsigned) i);
        test::process (p, buffer);
        ASSERT_TRUE (allFinite (buffer)) << i;
    }
}

TEST (HostileHost, NonFiniteParameterValueKeepsTheValueInUse)
{
    // Each parameter the shaper reads away from its default; one NaN, as JUCE lets it through from a host's
    // automation, must change nothing (a fixed fallback would jump the output from -20 dB to 0 dB). A choice
    // ("type", "boost") is no case: JUCE's choice parameter itself turns a NaN into its first choice, which the
    // shaper, the window and the host then all show alike (checked below).
    struct Case
    {
        const char* id;
        float value;
    };
    const Case cases[] = { { "active", 0.0f }, { "gain", 7.0f },     { "offset", 0.4f },
                           { "mix", 30.0f },   { "output", -20.0f }, { "autoGain", -12.0f } };

    for (const auto* choice : { "type", "boost" })
    {
        ThisPluginAudioProcessor p;
        setPlain (p, choice, 2.0f);
        p.apvts.getParameter (choice)->setValue (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (p.apvts.getParameter (choice)->convertFrom0to1 (p.apvts.getParameter (choice)->getValue()),
                   0.0f)
            << choice;
    }

    for (const auto& c : cases)
    {
        ThisPluginAudioProcessor steady, poisoned;
        for (auto* p : { &steady, &poisoned })
        {
            setPlain (*p, "gain", 3.0f); // some drive, so that every setting shows in the output
            setPlain (*p, c.id, c.value);
            p->prepareToPlay (48000.0, 256);
            test::runSilence (*p, 4800, 256);
        }

        // What the section reads: the parameter's own value, as a host's automation sets it on the audio thread.
        poisoned.apvts.getParameter (c.id)->setValue (std::numeric_limits<float>::quiet_NaN());

        for (int i = 0; i < 4; ++i)
        {
            auto a = noise (256, (unsigned) i, 0.6f);
            auto b = a;
            test::process (steady, a);
            test::process (poisoned, b);
            for (int n = 0; n < 256; ++n)
                ASSERT_EQ (a.getSample (0, n), b.getSample (0, n)) << c.id << " block " << i << " n " << n;
        }
    }
}

TEST (HostileHost, EveryMeterRecoversFromAnInfiniteOrHugeSample)
{
    // Dry mix, so that a huge finite input also reaches the output meters; an infinite one is zeroed before them.
    struct Case
    {
        float spike;
        int channel;
    };
    const Case cases[] = { { std::numeric_limits<float>::infinity(), 0 },
                           { std::numeric_limits<float>::infinity(), 1 },
                           { -std::numeric_limits<float>::infinity(), 0 },
                           { 1e30f, 1 },
                           { -3e19f, 0 } };

    for (const auto& c : cases)
    {
        ThisPluginAudioProcessor p;
        setPlain (p, "mix", 0.0f);
        p.prepareToPlay (48000.0, 480);
        p.editorOpen = true;

        auto spiked = test::sine (480, 1000.0, 48000.0, 0.5f);
        spiked.setSample (c.channel, 100, c.spike);
        test::process (p, spiked);

        const auto inRange = [&] (float level) { return std::isfinite (level) && level >= -72.0f; };
        LevelMeterSource* sources[] = { &p.inputMeters[0], &p.inputMeters[1], &p.outputMeters[0],
                                        &p.outputMeters[1] };

        // Any spike falls at 50 dB/s from at most the largest float's level (about +771 dB): back to the floor
        // within 20 s of silence, like after any loud block.
        for (int block = 0; block < 2000; ++block)
        {
            juce::AudioBuffer<float> silence (2, 480);
            silence.clear();
            test::process (p, silence);
            for (auto* source : sources)
            {
                ASSERT_TRUE (inRange (source->fastPeak())) << c.spike << " block " << block;
                ASSERT_TRUE (inRange (source->heldPeak())) << c.spike << " block " << block;
                ASSERT_TRUE (inRange (source->rmsLevel())) << c.spike << " block " << block;
            }
        }

        for (auto* source : sources)
        {
            EXPECT_EQ (source->fastPeak(), -72.0f) << c.spike << " channel " << source->channel;
            EXPECT_EQ (source->heldPeak(), -72.0f) << c.spike << " channel " << source->channel;
            EXPECT_EQ (source->rmsLevel(), -72.0f) << c.spike << " channel " << source->channel;
        }
    }
}

namespace
{
juce::MemoryBlock stateOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

void expectParametersInRange (ThisPluginAudioProcessor& p, const std::string& what)
{
    for (auto* parameter : p.getParameters())
    {
        const float v = parameter->getValue();
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << what << " " << parameter->getName (20);
    }
    for (const auto* id : { "type", "boost", "oversampling" })
    {
        const float raw = getPlain (p, id);
        EXPECT_EQ (raw, std::floor (raw)) << what << " " << id;
    }
}
} // namespace

TEST (HostileHost, StateBlobsFromAnywhere)
{
    ThisPluginAudioProcessor source;
    setPlain (source, "gain", 4.0f);
    setPlain (source, "type", 2.0f);
    juce::MemoryBlock valid;
    source.getStateInformation (valid);

    // Every truncation of a real state: never a crash, parameters in range.
    for (size_t length = 1; length < valid.getSize(); ++length)
    {
        ThisPluginAudioProcessor p;
        p.setStateInformation (valid.getData(), (int) length);
        expectParametersInRange (p, "truncated to " + std::to_string (length));
    }

    // Trees with wrong types, missing, extra and nested children, and impossible values.
    juce::ValueTree odd ("Parameters");
    const juce::var values[] = { juce::var ("loud"),
                                 juce::var (std::numeric_limits<double>::quiet_NaN()),
                                 juce::var (std::numeric_limits<double>::infinity()),
                                 juce::var (-1e30),
                                 juce::var (juce::Array<juce::var> { 1, 2 }),
                                 juce::var (true),
                                 juce::var (1e300) };
    int k = 0;
    for (const auto* id :
         { "active", "type", "gain", "boost", "offset", "mix", "output", "autoGain", "oversampling" })
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", values[k++ % 7], nullptr);
        param.appendChild (juce::ValueTree ("Nested").setProperty ("x", 1, nullptr), nullptr);
        odd.appendChild (param, nullptr);
    }
    odd.appendChild (juce::ValueTree ("Unknown"), nullptr);
    // Found by the fuzzer: JUCE turns an id into text through an int conversion, undefined for NaN.
    odd.appendChild (juce::ValueTree ("PARAM")
                         .setProperty ("id", std::numeric_limits<double>::quiet_NaN(), nullptr)
                         .setProperty ("value",
                                       juce::Array<juce::var> { std::numeric_limits<double>::infinity() },
                                       nullptr),
                     nullptr);
    for (const auto& tree : { odd, juce::ValueTree ("SomethingElse"), juce::ValueTree ("PARAM") })
    {
        ThisPluginAudioProcessor p;
        const auto blob = stateOf (tree);
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        expectParametersInRange (p, tree.getType().toString().toStdString());
        p.prepareToPlay (48000.0, 64);
        auto buffer = noise (64, 9);
        test::process (p, buffer);
        EXPECT_TRUE (allFinite (buffer));
    }

    // Counts that the data cannot hold and deep nesting are refused before JUCE's reader sees them.
    const std::vector<std::vector<unsigned char>> hostile = {
        { 'P', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f },                  // two billion children
        { 'P', 0, 4, 0xff, 0xff, 0xff, 0x7f },                     // two billion properties
        { 'P', 0, 1, 'v', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 },       // a two-gigabyte binary value
        { 'P', 0, 1, 'v', 0, 1, 9, 7, 4, 0xff, 0xff, 0xff, 0x7f }, // a two-billion-element array
        // Found by the fuzzer: an empty binary value (JUCE later runs memcmp on its null data) and a name
        // repeated within one tree (which makes JUCE compare the two values).
        { 'P', 0, 1, 1, 'v', 0, 1, 1, 8, 0 },
        { 'P', 0, 1, 2, 'v', 0, 1, 1, 2, 'v', 0, 1, 1, 3, 0 },
    };
    for (const auto& blob : hostile)
    {
        EXPECT_FALSE (isReadableValueTree (blob.data(), blob.size()));
        ThisPluginAudioProcessor p;
        setPlain (p, "mix", 33.0f);
        p.setStateInformation (blob.data(), (int) blob.size());
        EXPECT_FLOAT_EQ (getPlain (p, "mix"), 33.0f);
    }

    std::vector<unsigned char> deep;
    for (int i = 0; i < 100000; ++i)
        deep.insert (deep.end(), { 'a', 0, 0, 1, 1 });
    EXPECT_FALSE (isReadableValueTree (deep.data(), deep.size()));
    ThisPluginAudioProcessor p;
    p.setStateInformation (deep.data(), (int) deep.size());
    expectParametersInRange (p, "deep");

    EXPECT_TRUE (isReadableValueTree (valid.getData(), valid.getSize()));
}

TEST (HostileHost, RestoredValuesOutsideTheRangeAreClampedAndLeaveNoUndo)
{
    struct Case
    {
        const char* id;
        juce::var stored;
        const char* restoredText;
    };
    const Case cases[] = {
        { "gain", 50.0, "10.0 dB" }, // clamped to the top, not the default 0 dB
        { "gain", -5.0, "0.00 dB" }, // clamped to the bottom
        { "type", 7.0, "Tanh" },     // the last choice, not the default Hard Clip
        { "mix", 1000.0, "100 %" },
        { "output", -100.0, "-20.0 dB" },
        { "oversampling", 9.0, "x16" },
        { "mix", "nan", "100 %" },                                    // text that reads as NaN: the default
        { "mix", std::numeric_limits<double>::quiet_NaN(), "100 %" }, // a NaN number alike
        { "output", "-inf", "0.00 dB" },                              // infinity: the default, not the bottom
    };

    for (const auto& c : cases)
    {
        ThisPluginAudioProcessor source;
        setPlain (source, "offset", 0.5f);
        setPlain (source, "autoGain", -6.0f);
        auto tree = source.apvts.copyState();
        for (auto child : tree)
            if (child.getProperty ("id").toString() == c.id)
                child.setProperty ("value", c.stored, nullptr);
        const auto blob = stateOf (tree);

        ThisPluginAudioProcessor p;
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (p.apvts.getParameter (c.id)->getCurrentValueAsText(), c.restoredText)
            << c.id << " " << c.stored.toString();

        // What the tree's timer would record next: nothing, the restored session starts with no undo step.
        p.apvts.copyState();
        EXPECT_FALSE (p.undoManager.canUndo()) << c.id << " " << c.stored.toString();
    }
}

TEST (HostileHost, FuzzSeedsAreRealStates)
{
    // The fuzzer's find stays refused.
    {
        juce::MemoryBlock found;
        ASSERT_TRUE (juce::File (VEXA_SOURCE_DIR)
                         .getChildFile ("fuzz/corpus/state/empty-binary-repeated.bin")
                         .loadFileAsData (found));
        EXPECT_FALSE (isReadableValueTree (found.getData(), found.getSize()));
        ThisPluginAudioProcessor p;
        setPlain (p, "gain", 2.0f);
        p.setStateInformation (found.getData(), (int) found.getSize());
        EXPECT_FLOAT_EQ (getPlain (p, "gain"), 2.0f);
    }

    const auto seed = juce::File (VEXA_SOURCE_DIR).getChildFile ("fuzz/corpus/state/driven.bin");
    juce::MemoryBlock blob;
    ASSERT_TRUE (seed.loadFileAsData (blob));
    ASSERT_TRUE (isReadableValueTree (blob.getData(), blob.getSize()));

    ThisPluginAudioProcessor p;
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (getPlain (p, "gain"), 7.5f);
    EXPECT_FLOAT_EQ (getPlain (p, "type"), 3.0f);
    EXPECT_FLOAT_EQ (getPlain (p, "mix"), 42.25f);
    EXPECT_FLOAT_EQ (getPlain (p, "oversampling"), 4.0f);
}
