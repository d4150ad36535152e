#include "lv2/Lv2Plugin.h"

#include "dsp/ParameterIds.h"
#include "lv2/Features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace vexa::lv2
{

namespace
{
// An integer option in whatever integer form the host chose: atom:Int or atom:Long, four or eight bytes
// (Audacity gives an atom:Int of eight).
std::optional<int64_t> integerOption (const LV2_Options_Option& option, LV2_URID intType, LV2_URID longType)
{
    if (option.value == nullptr || (option.type != intType && option.type != longType))
        return std::nullopt;
    if (option.size == sizeof (int32_t))
    {
        int32_t value;
        std::memcpy (&value, option.value, sizeof (value));
        return value;
    }
    if (option.size == sizeof (int64_t))
    {
        int64_t value;
        std::memcpy (&value, option.value, sizeof (value));
        return value;
    }
    return std::nullopt;
}

int blockSizeFrom (const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* options =
        static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr)
        return Lv2Plugin::defaultBlockSize;

    const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
    const auto intType = urid (LV2_ATOM__Int), longType = urid (LV2_ATOM__Long);
    const auto maxKey = urid (LV2_BUF_SIZE__maxBlockLength),
               nominalKey = urid (LV2_BUF_SIZE__nominalBlockLength);

    std::optional<int64_t> maximum, nominal;
    for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
    {
        if (option->key == maxKey)
            maximum = integerOption (*option, intType, longType);
        else if (option->key == nominalKey)
            nominal = integerOption (*option, intType, longType);
    }

    // The processor slices longer blocks itself; this only sets the size it prepares for.
    const auto chosen = maximum ? maximum : nominal;
    if (! chosen || *chosen <= 0)
        return Lv2Plugin::defaultBlockSize;
    return (int) std::min<int64_t> (*chosen, ThisPluginAudioProcessor::maxPreparedBlock);
}
} // namespace

Lv2Plugin::Lv2Plugin (double sampleRate, const LV2_Feature* const* features, uint32_t channelCount)
    : rate (sampleRate)
    , blockSize (blockSizeFrom (features))
    , channels (juce::jlimit (1u, 2u, channelCount))
    , audioProcessor (std::make_unique<ThisPluginAudioProcessor>())
{
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        audioProcessor->setBusesLayout (mono);
    }

    for (const auto& control : controlPorts())
    {
        parameters[control.index - port::firstControl] = audioProcessor->apvts.getParameter (control.symbol);
        if (control.symbol == th::ids::oversampling)
            oversamplingControl = control.index - port::firstControl;
    }
    lastControlValue.fill (std::numeric_limits<float>::quiet_NaN());
    for (auto& taken : takenFromHost)
        taken.store (std::numeric_limits<float>::quiet_NaN());
    scratch.setSize ((int) channels, blockSize);
}

void Lv2Plugin::connect (uint32_t index, void* data) noexcept
{
    if (index >= port::firstControl && index < port::firstControl + port::controlCount)
        controls[index - port::firstControl] = static_cast<const float*> (data);
    else if (index == port::latency)
        latencyOut = static_cast<float*> (data);
    else if (index >= port::firstInput && index < port::firstOutput (channels))
        inputs[index - port::firstInput] = static_cast<const float*> (data);
    else if (index >= port::firstOutput (channels) && index < port::count (channels))
        outputs[index - port::firstOutput (channels)] = static_cast<float*> (data);
}

void Lv2Plugin::activate()
{
    audioProcessor->setRateAndBufferSizeDetails (rate, blockSize);
    audioProcessor->prepareToPlay (rate, blockSize);
    // Every port is read afresh at the first run: the values the host set while inactive apply from the first
    // sample.
    lastControlValue.fill (std::numeric_limits<float>::quiet_NaN());

    // Some hosts read the latency once, before the first run (Audacity does, to align what it writes back): the
    // port holds already what the first run will report.
    reportComingLatency();
}

void Lv2Plugin::reportComingLatency() noexcept
{
    if (latencyOut == nullptr)
        return;
    const auto i = oversamplingControl;
    const auto* written = controls[i];
    const float index = written != nullptr && ! std::isnan (*written)
                            ? controlPorts()[i].constrain (*written)
                            : parameters[i]->convertFrom0to1 (parameters[i]->getValue());
    *latencyOut = (float) audioProcessor->latencyFor ((int) index);
}

void Lv2Plugin::deactivate()
{
    audioProcessor->releaseResources();
}

void Lv2Plugin::applyControls() noexcept
{
    const auto& ports = controlPorts();
    for (size_t i = 0; i < port::controlCount; ++i)
    {
        if (controls[i] == nullptr)
            continue;

        // Only a value the host changed is taken: a change made in the plug-in's window stands until the host
        // writes the port (the window tells the host of it).
        const float written = *controls[i];
        if (written == lastControlValue[i] || std::isnan (written))
            continue;
        lastControlValue[i] = written;

        const float normalised = parameters[i]->convertTo0to1 (ports[i].constrain (written));
        takenFromHost[i].store (normalised, std::memory_order_relaxed);
        if (parameters[i]->getValue() != normalised)
        {
            // The value only: its listeners hear of it on the message thread (tellListenersOfHostChanges).
            parameters[i]->setValue (normalised);
            changedByHost[i].store (true, std::memory_order_release);
        }
    }
}

void Lv2Plugin::tellListenersOfHostChanges()
{
    for (size_t i = 0; i < port::controlCount; ++i)
        if (changedByHost[i].exchange (false, std::memory_order_acquire))
            parameters[i]->sendValueChangedMessageToListeners (parameters[i]->getValue());
}

void Lv2Plugin::run (uint32_t numSamples) noexcept
{
    applyControls();

    for (uint32_t start = 0; start < numSamples; start += (uint32_t) blockSize)
    {
        const int count = (int) std::min<uint32_t> ((uint32_t) blockSize, numSamples - start);
        for (int ch = 0; ch < (int) channels; ++ch)
        {
            if (inputs[(size_t) ch] != nullptr)
                std::memcpy (scratch.getWritePointer (ch), inputs[(size_t) ch] + start,
                             sizeof (float) * (size_t) count);
            else
                scratch.clear (ch, 0, count);
        }

        juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), (int) channels, count);
        audioProcessor->processBlock (block, noMidi);

        for (int ch = 0; ch < (int) channels; ++ch)
            if (outputs[(size_t) ch] != nullptr)
                std::memcpy (outputs[(size_t) ch] + start, scratch.getReadPointer (ch),
                             sizeof (float) * (size_t) count);
    }

    if (numSamples == 0)
        reportComingLatency(); // a host's zero-length run asks for the latency of the settings it set
    else if (latencyOut != nullptr)
        *latencyOut = (float) audioProcessor->currentLatency();
}

} // namespace vexa::lv2
