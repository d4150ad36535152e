#include "hosting/HostedVexa.h"

namespace vexa
{

const juce::StringArray& parameterIds()
{
    static const juce::StringArray ids { "active", "type",   "gain",     "boost",       "offset",
                                         "mix",    "output", "autoGain", "oversampling" };
    return ids;
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate,
                                                     int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no plug-in at " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        if (error.isEmpty())
            error = "could not load " + bundle.getFullPathName();
        return nullptr;
    }

    const auto stereo = juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (stereo);
    layout.outputBuses.add (stereo);

    if (! instance->setBusesLayout (layout))
    {
        error = "the plug-in refuses stereo in and out";
        return nullptr;
    }

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    const int index = parameterIds().indexOf (id);
    const auto& parameters = instance.getParameters();

    if (index < 0 || index >= parameters.size())
        return nullptr;

    return parameters[index];
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace vexa
