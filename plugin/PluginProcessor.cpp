#include "plugin/PluginProcessor.h"

#include "dsp/ParameterIds.h"
#include "editor/PluginEditor.h"
#include "plugin/StateBlob.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// A stream can hold NaN or infinity in any number; JUCE turns a property into text by converting it to an int
// first, which for those is undefined. They become 0 before the parameter tree looks at them.
bool replaceNonFiniteNumbers (juce::var& value)
{
    if (value.isDouble() && ! std::isfinite (static_cast<double> (value)))
    {
        value = 0.0;
        return true;
    }

    bool changed = false;
    if (auto* array = value.getArray())
        for (auto& element : *array)
            changed = replaceNonFiniteNumbers (element) || changed;
    return changed;
}

void replaceNonFiniteNumbers (juce::ValueTree tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        auto value = tree.getProperty (name);
        if (replaceNonFiniteNumbers (value))
            tree.setProperty (name, value, nullptr);
    }
    for (auto child : tree)
        replaceNonFiniteNumbers (child);
}
} // namespace

ThisPluginAudioProcessor::ThisPluginAudioProcessor()
    // JUCE 7's default constructor declares the stereo buses inactive by default, and VST3 hosts then see no
    // channels at all; declare them active.
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, &undoManager, "Parameters", parameters.createParameterLayout())
{
    shaperSection.setTree (&apvts);
    undoManager.setMaxNumberOfStoredUnits (200, 30);
    oversamplingParameter = apvts.getParameter (th::ids::oversampling);
    activeParameter = apvts.getParameter (th::ids::active);
    // A new latency reaches the host within a frame of the block that switched the oversampling.
    startTimerHz (60);
}

ThisPluginAudioProcessor::~ThisPluginAudioProcessor()
{
    stopTimer();
}

void ThisPluginAudioProcessor::timerCallback()
{
    // JUCE tells the host only when the value differs from what it was last told.
    setLatencySamples (currentLatency());
}

const juce::String ThisPluginAudioProcessor::getName() const
{
    return "zyl Vexa";
}

const juce::String ThisPluginAudioProcessor::getProgramName (int)
{
    // VST3 hosts scan program names and reject an empty one.
    return "Default";
}

bool ThisPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The chain runs on one channel or two. A mono input may feed a stereo output (both sides get the one
    // channel); a stereo input is never folded down to mono, and nothing else is offered.
    const auto in = layouts.getMainInputChannelSet(), out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    return (in == mono && (out == mono || out == stereo)) || (in == stereo && out == stereo);
}

void ThisPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host that reports no rate or block size gets common defaults. Larger blocks than `maxPreparedBlock` are
    // processed in slices, which bounds the memory the oversamplers and scratch buffers take.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        sampleRate = 44100.0;
    samplesPerBlock = samplesPerBlock > 0 ? juce::jmin (samplesPerBlock, maxPreparedBlock) : 1024;

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (samplesPerBlock), 2 };

    shaperSection.prepare (spec);
    shaperSection.reset();

    dcBlocker.prepare (spec);
    dcBlocker.reset();

    oversamplers.prepare (samplesPerBlock);
    bypassDelay.prepare (oversamplers.maxLatency());

    for (auto& meter : inputMeters)
        meter.prepare (sampleRate);
    for (auto& meter : outputMeters)
        meter.prepare (sampleRate);

    preparedBlockSize = samplesPerBlock;
}

void ThisPluginAudioProcessor::reset()
{
    shaperSection.reset();
}

void ThisPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    clearSurplusOutputs (buffer);

    const int channels = chainChannels (buffer);
    if (preparedBlockSize <= 0 || channels == 0)
        return;

    // The chain runs on the input's channels only: a mono track costs one channel, and a mono input feeding a
    // stereo output is copied to the second side at the end.
    juce::AudioBuffer<float> chain (buffer.getArrayOfWritePointers(), channels, numSamples);
    bypassDelay.remember (chain);

    // A host may send more samples than it prepared for; the oversamplers and scratch buffers hold only the
    // prepared size, so such a block is processed in slices of that size.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), channels, start,
                                        juce::jmin (preparedBlockSize, numSamples - start));
        processSlice (slice);
    }

    copyMonoToBothSides (buffer, channels);
}

void ThisPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    clearSurplusOutputs (buffer);
    const int channels = chainChannels (buffer);
    juce::AudioBuffer<float> chain (buffer.getArrayOfWritePointers(), channels, buffer.getNumSamples());
    bypassDelay.process (chain, currentLatency());
    copyMonoToBothSides (buffer, channels);
}

int ThisPluginAudioProcessor::chainChannels (const juce::AudioBuffer<float>& buffer) const noexcept
{
    return juce::jmin (2, getTotalNumInputChannels(), buffer.getNumChannels());
}

void ThisPluginAudioProcessor::copyMonoToBothSides (juce::AudioBuffer<float>& buffer, int channels) noexcept
{
    if (channels == 1 && getTotalNumOutputChannels() > 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void ThisPluginAudioProcessor::clearSurplusOutputs (juce::AudioBuffer<float>& buffer) const noexcept
{
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void ThisPluginAudioProcessor::processSlice (juce::AudioBuffer<float>& buffer) noexcept
{
    if (editorOpen.load (std::memory_order_relaxed))
    {
        inputRange.update (buffer);
        measure (inputMeters, buffer);
    }

    const bool inputNonFinite = containsNonFinite (buffer);

    juce::dsp::AudioBlock<float> baseBlock (buffer);

    const float oversampling = th::plainValueOf (oversamplingParameter, 0.0f);
    const int lastIndex = oversamplers.size();
    oversamplers.select (
        oversampling >= 0.0f && oversampling <= (float) lastIndex ? static_cast<int> (oversampling) : 0);
    if (oversamplers.changed())
        latencyNow.store (oversamplers.latency(), std::memory_order_relaxed); // the host is told by the timer

    auto workBlock = oversamplers.processUp (baseBlock);

    shaperSection.update();
    shaperSection.process (juce::dsp::ProcessContextReplacing<float> (workBlock));

    oversamplers.processDown (baseBlock);

    dcBlocker.process (baseBlock);

    // NaN or infinity in the input would stay in the filters' states and silence the track for good. Once
    // something non-finite has gone through, this slice's bad samples are zeroed and the filters start afresh,
    // so the next finite input comes out finite.
    if (inputNonFinite || ! dcBlocker.stateIsFinite())
    {
        replaceNonFinite (buffer);
        dcBlocker.clearState();
        oversamplers.reset();
    }

    if (editorOpen.load (std::memory_order_relaxed))
        measure (outputMeters, buffer);
}

void ThisPluginAudioProcessor::measure (std::array<LevelMeterSource, 2>& meters,
                                        juce::AudioBuffer<float>& buffer) noexcept
{
    // A mono track's one channel shows on both bars: both sources read it, through a view (no copy).
    float* const channels[] = { buffer.getWritePointer (0),
                                buffer.getWritePointer (buffer.getNumChannels() > 1 ? 1 : 0) };
    const juce::AudioBuffer<float> view (channels, 2, buffer.getNumSamples());
    for (auto& meter : meters)
        meter.process (view);
}

juce::AudioProcessorEditor* ThisPluginAudioProcessor::createEditor()
{
    return new ThisPluginAudioProcessorEditor (*this);
}

void ThisPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState() first writes pending parameter values into the tree, which the tree otherwise does only on
    // its timer: a host saving right after a change would store the old value.
    juce::MemoryOutputStream stream (destData, true);
    apvts.copyState().writeToStream (stream);
}

void ThisPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0
        || ! isReadableValueTree (data, static_cast<size_t> (sizeInBytes)))
        return;

    juce::MemoryInputStream stream (data, static_cast<size_t> (sizeInBytes), false);
    auto tree = juce::ValueTree::readFromStream (stream);

    if (! tree.isValid())
        return;

    // Parameter values first, so that a NaN stored as a number restores as the default just as a text "nan"
    // does; then every other non-finite number.
    replaceNonFiniteParameterValues (tree);
    replaceNonFiniteNumbers (tree);
    apvts.replaceState (tree);

    // Values outside a parameter's range are clamped by the parameter (a stored gain of 50 restores as 10 dB).
    // JUCE 7.0.5's replaceState already writes the clamped values into the tree and clears the undo history.
    // Flushing and clearing once more costs nothing and keeps a restored session free of undo steps, as a
    // freshly loaded project should be, even where a JUCE version leaves that write to the tree's timer.
    apvts.copyState();
    undoManager.clearUndoHistory();
}

void ThisPluginAudioProcessor::replaceNonFiniteParameterValues (juce::ValueTree& tree) const
{
    // A value may also be a text such as "nan" or "inf", which JUCE reads as a non-finite number and passes to
    // the parameter unclamped. Such a value restores as the parameter's default.
    for (auto child : tree)
    {
        // Only a text id names a parameter (and turning a non-finite number into text is undefined in JUCE).
        const auto& id = child.getProperty ("id");
        auto* parameter = id.isString() ? apvts.getParameter (id.toString()) : nullptr;
        if (parameter == nullptr || ! child.hasProperty ("value"))
            continue;

        const auto value = static_cast<float> (child.getProperty ("value"));
        if (! std::isfinite (value))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

bool ThisPluginAudioProcessor::containsNonFinite (const juce::AudioBuffer<float>& buffer) noexcept
{
    // An exponent of all ones marks infinity and NaN; OR-ing the exponents is cheap and vectorises.
    std::uint32_t all = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            all |= (~bits & 0x7f800000u) == 0 ? 1u : 0u;
        }
    }
    return all != 0;
}

void ThisPluginAudioProcessor::replaceNonFinite (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ThisPluginAudioProcessor();
}
