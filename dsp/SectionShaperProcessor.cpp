#include "dsp/SectionShaperProcessor.h"

#include "dsp/ParameterIds.h"
#include "dsp/ParameterValue.h"

#include <cmath>

namespace th
{

namespace
{
// JUCE's gain and bias blocks build a per-sample ramp table on the stack as long as the block; processing in
// chunks keeps that table small however large the oversampled block is. The result is the same.
constexpr size_t chunkSamples = 1024;

} // namespace

SectionShaperProcessor::SectionShaperProcessor()
{
    inputGain.setRampDurationSeconds (rampSeconds);
    offsetBias.setRampDurationSeconds (rampSeconds);
    compensationGain.setRampDurationSeconds (rampSeconds);
    outputGain.setRampDurationSeconds (rampSeconds);
}

void SectionShaperProcessor::setTree (juce::AudioProcessorValueTreeState* parameterTree)
{
    tree = parameterTree;
    raw = {};

    if (tree == nullptr)
        return;

    // Looked up once here so that the audio thread never searches by id.
    raw.active = tree->getParameter (ids::active);
    raw.type = tree->getParameter (ids::type);
    raw.gain = tree->getParameter (ids::gain);
    raw.boost = tree->getParameter (ids::boost);
    raw.offset = tree->getParameter (ids::offset);
    raw.mix = tree->getParameter (ids::mix);
    raw.output = tree->getParameter (ids::output);
    raw.autoGain = tree->getParameter (ids::autoGain);
}

void SectionShaperProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    biasRampLength = static_cast<int> (std::floor (rampSeconds * spec.sampleRate));
    biasRampRemaining = 0;

    inputGain.prepare (spec);
    offsetBias.prepare (spec);
    compensationGain.prepare (spec);
    outputGain.prepare (spec);
    mixer.prepare (spec);

    const int scratchSamples = static_cast<int> (spec.maximumBlockSize) * maxOversamplingFactor;
    dryBuffer.setSize (2, scratchSamples, false, false, true);
    wetBuffer.setSize (2, scratchSamples, false, false, true);
}

void SectionShaperProcessor::reset()
{
    jumpToTargets();
    jumpToNextSettings.store (true, std::memory_order_relaxed);
}

float SectionShaperProcessor::compensationDb (float gainDb, float autoGainDb) noexcept
{
    return -std::min (std::abs (autoGainDb), gainDb);
}

void SectionShaperProcessor::update()
{
    if (tree == nullptr)
        return;

    // Before the first update the settings in use are the defaults.
    ShaperSettings s = applied;
    // A non-finite value from a host would stay in a ramp; replacing it by a fixed value would jump the level (an
    // output at -20 dB would leap to 0 dB), so it reads as the value in use.
    s.active = plainValueOf (raw.active, active ? 1.0f : 0.0f) != 0.0f;
    s.type = static_cast<int> (juce::jlimit (-1.0f, 16.0f, plainValueOf (raw.type, (float) applied.type)));
    s.gainDb = plainValueOf (raw.gain, applied.gainDb);
    s.boost = static_cast<int> (juce::jlimit (0.0f, 4.0f, plainValueOf (raw.boost, (float) applied.boost)));
    s.offset = plainValueOf (raw.offset, applied.offset);
    s.mix = plainValueOf (raw.mix, applied.mix);
    s.outputDb = plainValueOf (raw.output, applied.outputDb);
    s.autoGainDb = plainValueOf (raw.autoGain, applied.autoGainDb);
    apply (s);
}

void SectionShaperProcessor::apply (const ShaperSettings& s) noexcept
{
    active = s.active;

    // Equal settings would set equal targets, which the ramps ignore anyway.
    const bool unchanged = appliedOnce && s.type == applied.type && s.gainDb == applied.gainDb
                           && s.boost == applied.boost && s.offset == applied.offset && s.mix == applied.mix
                           && s.outputDb == applied.outputDb && s.autoGainDb == applied.autoGainDb;
    if (! unchanged)
        setTargets (s);

    // After preparation or a reset there is nothing to ramp from: the ramps would start at whatever they held
    // before (0 on a new instance) and fade every render in.
    if (jumpToNextSettings.exchange (false, std::memory_order_relaxed))
        jumpToTargets();
}

void SectionShaperProcessor::setTargets (const ShaperSettings& s) noexcept
{
    applied = s;
    appliedOnce = true;

    const float factor = boostFactors[(size_t) juce::jlimit (0, (int) boostFactors.size() - 1, s.boost)];
    const float driveDb = s.gainDb * factor;
    inputGain.setGainLinear (juce::Decibels::decibelsToGain (driveDb));

    if (s.offset != offsetBias.getBias())
        biasRampRemaining = biasRampLength;
    offsetBias.setBias (s.offset);

    if (auto curve = curveForType (s.type))
    {
        waveShaper.functionToUse = curve;
        curveIndex = s.type;
    }

    mixer.setMix (s.mix * 0.01f);

    compensationGain.setGainLinear (juce::Decibels::decibelsToGain (compensationDb (s.gainDb, s.autoGainDb)));
    outputGain.setGainLinear (juce::Decibels::decibelsToGain (s.outputDb));
}

void SectionShaperProcessor::jumpToTargets() noexcept
{
    // JUCE's gain and bias blocks set their current values to their targets on reset.
    inputGain.reset();
    offsetBias.reset();
    biasRampRemaining = 0;
    compensationGain.reset();
    outputGain.reset();
    mixer.jumpToTarget();
}

void SectionShaperProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Switched off, the section is frozen: the audio passes bit for bit and no ramp advances.
    if (! active)
        return;

    // One channel (a mono track) or two; a third would have no scratch room.
    const auto& block = context.getOutputBlock().getSubsetChannelBlock (
        0, juce::jmin (context.getOutputBlock().getNumChannels(), (size_t) 2));
    const auto numSamples =
        juce::jmin (block.getNumSamples(), static_cast<size_t> (dryBuffer.getNumSamples()));

    if (rampsSettled())
    {
        processSettled (block.getSubBlock (0, numSamples));
        return;
    }

    for (size_t start = 0; start < numSamples; start += chunkSamples)
        processChunk (block.getSubBlock (start, juce::jmin (chunkSamples, numSamples - start)));
}

bool SectionShaperProcessor::rampsSettled() noexcept
{
    // The mixer takes its new target when it processes; take it now so a pending change is seen.
    mixer.update();
    return ! inputGain.isSmoothing() && biasRampRemaining == 0 && ! compensationGain.isSmoothing()
           && ! outputGain.isSmoothing() && ! mixer.isSmoothing();
}

namespace
{
// The steady-state chain in one pass: the same float operations in the same order as the block-by-block
// path (drive, offset, curve, compensation, blend with the dry sample, output), so the results are
// bit-identical; only the scratch copies, the per-sample ramp calls and the curve's indirect call are gone.
template <typename Curve>
void runSettled (juce::dsp::AudioBlock<float> block, float drive, float bias, float compensation, float mix,
                 float output, Curve curve) noexcept
{
    const auto numSamples = block.getNumSamples();
    const float dryShare = 1.0f - mix;

    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        for (size_t i = 0; i < numSamples; ++i)
        {
            const float dry = samples[i];
            float wet = dry * drive;
            wet = wet + bias;
            wet = curve (wet);
            wet = wet * compensation;
            const float blended = dryShare * dry + mix * wet;
            samples[i] = blended * output;
        }
    }
}
} // namespace

void SectionShaperProcessor::processSettled (juce::dsp::AudioBlock<float> block) noexcept
{
    const float drive = inputGain.getGainLinear();
    const float bias = offsetBias.getBias();
    const float compensation = compensationGain.getGainLinear();
    const float mix = mixer.settledMix();
    const float output = outputGain.getGainLinear();

    switch (curveIndex)
    {
        case 0:
            runSettled (block, drive, bias, compensation, mix, output, [] (float x) { return hardClip (x); });
            break;
        case 1:
            runSettled (block, drive, bias, compensation, mix, output, [] (float x) { return softClip (x); });
            break;
        case 2:
            runSettled (block, drive, bias, compensation, mix, output, [] (float x) { return sinClip (x); });
            break;
        default:
            runSettled (block, drive, bias, compensation, mix, output, [] (float x) { return tanhClip (x); });
            break;
    }
}

void SectionShaperProcessor::processChunk (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = block.getNumChannels();

    auto dry = juce::dsp::AudioBlock<float> (dryBuffer).getSubsetChannelBlock (0, numChannels);
    auto wet = juce::dsp::AudioBlock<float> (wetBuffer).getSubsetChannelBlock (0, numChannels);
    dry = dry.getSubBlock (0, numSamples);
    wet = wet.getSubBlock (0, numSamples);

    dry.copyFrom (block);

    const juce::dsp::ProcessContextReplacing<float> context (block);
    inputGain.process (context);
    offsetBias.process (context);
    biasRampRemaining = std::max (0, biasRampRemaining - static_cast<int> (numSamples));
    waveShaper.process (context);
    compensationGain.process (context);

    wet.copyFrom (block);
    mixer.process (dry, wet);
    block.copyFrom (dry);

    outputGain.process (context);
}

} // namespace th
