#pragma once

// What vexa-measure's tables and plots share: the chain rendered through a fresh processor, test tones, and the
// captions the plug-in shows.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vexa::measure
{
inline constexpr double defaultSampleRate = 48000.0;
inline constexpr double twoPi = 6.283185307179586476925286766559;

/** The parameters the measurements set, in plug-in units; the rest stay at their defaults. */
struct Settings
{
    int type = 0, boost = 0, oversampling = 0;
    float gain = 0.0f, offset = 0.0f, mix = 100.0f, autoGain = 0.0f;
};

struct Rendered
{
    std::vector<double> output; // the left channel
    int reportedLatency = 0;    // what the processor tells its host, in samples
};

/** Runs `input` (one channel, fed to both) through a fresh processor with the settings. */
Rendered renderWithLatency (const Settings& s, const std::vector<float>& input,
                            double sampleRate = defaultSampleRate);

/** The left output of renderWithLatency at the default rate. */
std::vector<double> render (const Settings& s, const std::vector<float>& input);

std::vector<float> sine (double frequency, double amplitude, double seconds,
                         double sampleRate = defaultSampleRate);

/** A power ratio in dB (floored at -300 dB). */
double db (double powerRatio);

/** Root mean square of `y` from `start` to its end. */
double rmsOf (const std::vector<double>& y, size_t start);

/** A number with a fixed count of decimals, for the tables and legends. */
std::string fixed (double v, int decimals);

/** Captions of the curves and of the oversampling factors, as the plug-in shows them. */
const juce::StringArray& curveNames();
const juce::StringArray& factorNames();

} // namespace vexa::measure
