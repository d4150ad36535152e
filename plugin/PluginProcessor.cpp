#include "plugin/PluginProcessor.h"

#include "editor/PluginEditor.h"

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
    oversamplingRaw = apvts.getRawParameterValue ("oversampling");
}

ThisPluginAudioProcessor::~ThisPluginAudioProcessor() = default;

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
    // The chain reads and writes exactly two channels.
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void ThisPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (samplesPerBlock), 2 };

    shaperSection.prepare (spec);
    shaperSection.reset();

    dcBlocker.prepare (spec);
    dcBlocker.reset();

    oversamplers.prepare (samplesPerBlock);

    for (auto& meter : inputMeters)
        meter.prepare (sampleRate);
    for (auto& meter : outputMeters)
        meter.prepare (sampleRate);

    preparedBlockSize = samplesPerBlock;
}

void ThisPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (preparedBlockSize <= 0 || buffer.getNumChannels() < 2)
        return;

    // A host may send more samples than it prepared for; the oversamplers and scratch buffers hold only the
    // prepared size, so such a block is processed in slices of that size.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (preparedBlockSize, numSamples - start));
        processSlice (slice);
    }
}

void ThisPluginAudioProcessor::processSlice (juce::AudioBuffer<float>& buffer) noexcept
{
    if (editorOpen.load (std::memory_order_relaxed))
    {
        inputRange.update (buffer);
        for (auto& meter : inputMeters)
            meter.process (buffer);
    }

    juce::dsp::AudioBlock<float> baseBlock (buffer);

    oversamplers.select (static_cast<int> (oversamplingRaw->load (std::memory_order_relaxed)));
    if (oversamplers.changed())
        setLatencySamples (oversamplers.latency());

    auto workBlock = oversamplers.processUp (baseBlock);

    shaperSection.update();
    shaperSection.process (juce::dsp::ProcessContextReplacing<float> (workBlock));

    oversamplers.processDown (baseBlock);

    dcBlocker.process (baseBlock);

    if (editorOpen.load (std::memory_order_relaxed))
        for (auto& meter : outputMeters)
            meter.process (buffer);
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
    if (data == nullptr || sizeInBytes <= 0)
        return;

    juce::MemoryInputStream stream (data, static_cast<size_t> (sizeInBytes), false);
    auto tree = juce::ValueTree::readFromStream (stream);

    if (tree.isValid())
        apvts.replaceState (tree);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ThisPluginAudioProcessor();
}
