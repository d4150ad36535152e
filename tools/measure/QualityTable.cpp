/*
 * Builds the sound-quality Markdown tables by rendering test sines through the chain with render,
 * renderWithLatency and Settings, each section a caption followed by its table. Aliasing reads a
 * one-second spectrum through nonHarmonicDbc. Latency compares the phase of a 200 Hz tone, via
 * phaseOf, against a render without oversampling. The mix, DC and low-frequency sections compare
 * levels or means in the time domain.
 */
#include "measure/QualityTable.h"

#include "measure/ChainRender.h"
#include "measure/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vexa::measure
{

namespace
{
/** Power of everything but the harmonics of `fundamental` (whole Hz) from 0 to 20 kHz, in dB relative to the
    fundamental, from a one-second Blackman-Harris windowed transform. */
double nonHarmonicDbc (const std::vector<double>& oneSecond, int fundamental)
{
    const auto window = vexa::blackmanHarris (oneSecond.size());
    std::vector<double> x (oneSecond.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = oneSecond[i] * window[i];
    const auto spectrum = vexa::fourierTransform (x);

    constexpr int lobe = 4; // the window's main lobe, in bins (1 Hz each)
    const auto nearHarmonic = [&] (int bin)
    {
        // k is the nearest harmonic number, by rounding. For 997 Hz, bin 1996 lies 2 bins from
        // 1994 and is left out, while bin 2000 lies 6 away and counts. Bins 0 to 4 fall near k =
        // 0, so DC is excluded too.
        const int k = (bin + fundamental / 2) / fundamental;
        return std::abs (bin - k * fundamental) <= lobe;
    };

    double fundamentalPower = 0.0, rest = 0.0;
    // Bins are 1 Hz wide only when the input holds one second at the sample rate, as the caller's
    // 48000 samples do.
    for (int bin = 0; bin <= 20000; ++bin)
    {
        const double p = std::norm (spectrum[(size_t) bin]);
        if (std::abs (bin - fundamental) <= lobe)
            fundamentalPower += p;
        else if (! nearHarmonic (bin))
            rest += p;
    }
    return db (rest / fundamentalPower);
}

/** Phase in radians of a sine of `frequency` in the signal, over whole cycles from `start`. */
double phaseOf (const std::vector<double>& y, double frequency, size_t start, size_t length)
{
    constexpr double sampleRate = defaultSampleRate;
    double re = 0.0, im = 0.0;
    for (size_t n = start; n < start + length; ++n)
    {
        const double w = twoPi * frequency * (double) n / sampleRate;
        re += y[n] * std::cos (w);
        im += y[n] * std::sin (w);
    }
    // For y = sin (w + φ) over whole cycles, re ≈ (N/2)·sin φ and im ≈ (N/2)·cos φ, so atan2 (re,
    // im) is φ.
    return std::atan2 (re, im);
}

} // namespace

std::string measureQuality()
{
    std::ostringstream out;

    out << "Aliasing: non-harmonic power 0-20 kHz relative to the fundamental (dBc); 997 Hz sine at 0 dBFS, "
           "48 kHz, gain 8 dB x3 (+24 dB drive), 1 s Blackman-Harris FFT after 0.5 s of settling.\n\n";
    out << "| curve | Off | x2 | x4 | x8 | x16 |\n|---|---|---|---|---|---|\n";
    const auto tone = sine (997.0, 1.0, 1.5);
    for (int type = 0; type < curveNames().size(); ++type)
    {
        out << "| " << curveNames()[type];
        for (int factor = 0; factor < factorNames().size(); ++factor)
        {
            Settings s;
            s.type = type;
            s.gain = 8.0f;
            s.boost = 2;
            s.oversampling = factor;
            const auto y = render (s, tone);
            // Samples 24000 to 71999 are one second after 0.5 s of settling. A folded harmonic
            // such as the 30th, at 29910 Hz, lands at 18090 Hz, 144 Hz from 17946, so it counts as
            // non-harmonic.
            const std::vector<double> settled (y.begin() + 24000, y.begin() + 72000);
            out << " | " << fixed (nonHarmonicDbc (settled, 997), 1);
        }
        out << " |\n";
    }

    out << "\nLatency: delay of a 200 Hz tone through the chain, relative to the chain without oversampling "
           "(which "
           "has the same DC blocker), against the reported latency (samples at 48 kHz).\n\n";
    out << "| oversampling | measured | reported |\n|---|---|---|\n";
    const auto low = sine (200.0, 0.1, 1.0);
    Settings off;
    const auto reference = render (off, low);
    const double phaseOff = phaseOf (reference, 200.0, 24000, 24000);
    for (int factor = 1; factor < factorNames().size(); ++factor)
    {
        Settings s;
        s.oversampling = factor;
        const auto rendered = renderWithLatency (s, low);
        // The phase lost against the reference is wrapped to ±π and divided by 2π·200/48000 ≈
        // 0.0262 rad per sample, so 0.262 rad is 10 samples. A 200 Hz period is 240 samples, so
        // only delays within ±120 are told apart.
        double dphi = phaseOff - phaseOf (rendered.output, 200.0, 24000, 24000);
        dphi = std::remainder (dphi, twoPi);
        const double delay = dphi / (twoPi * 200.0 / defaultSampleRate);
        out << "| " << factorNames()[factor] << " | " << fixed (delay, 2) << " | " << rendered.reportedLatency
            << " |\n";
    }

    out << "\nMix: level at mix 50 % relative to mix 100 % in the linear region (Hard Clip, gain 0 dB, "
           "-20 dBFS sines), largest deviation over 20 Hz to 20 kHz (dB).\n\n";
    out << "| oversampling | largest deviation |\n|---|---|\n";
    const double frequencies[] = { 20, 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 12000, 16000, 20000 };
    for (int factor = 0; factor < factorNames().size(); ++factor)
    {
        double worst = 0.0;
        for (const double f : frequencies)
        {
            const auto x = sine (f, 0.1, 1.0);
            Settings full, half;
            full.oversampling = half.oversampling = factor;
            half.mix = 50.0f;
            // Both renders are measured from sample 24000 on. worst keeps the largest absolute dB
            // deviation over the 13 frequencies, so 0 means mix 50 % keeps the level everywhere.
            const double ratio = rmsOf (render (half, x), 24000) / rmsOf (render (full, x), 24000);
            worst = std::max (worst, std::abs (20.0 * std::log10 (ratio)));
        }
        out << "| " << factorNames()[factor] << " | " << fixed (worst, 4) << " |\n";
    }

    out << "\nDC: mean of the output from 1 s to 2 s with offset +1 (Hard Clip, gain 0 dB, 997 Hz at -6 "
           "dBFS: "
           "asymmetric clipping).\n\n";
    Settings dc;
    dc.offset = 1.0f;
    const auto y = render (dc, sine (997.0, 0.5, 2.0));
    double mean = 0.0;
    // Samples 48000 to 95999 are the second second at 48 kHz; the magnitude of the mean is printed
    // in dBFS, floored at 1e-30.
    for (size_t n = 48000; n < 96000; ++n)
        mean += y[n];
    mean /= 48000.0;
    out << "| DC at the output |\n|---|\n| "
        << fixed (20.0 * std::log10 (std::max (std::abs (mean), 1e-30)), 1) << " dBFS |\n";

    out << "\nLow frequencies: level out / level in of -20 dBFS sines after 1 s of settling, over the next "
           "second (Hard Clip, gain 0 dB: linear; the DC blocker is all that acts), per sample rate "
           "(dB).\n\n";
    out << "| rate | 20 Hz | 40 Hz |\n|---|---|---|\n";
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        out << "| " << fixed (rate / 1000.0, 1) << " kHz";
        for (const double frequency : { 20.0, 40.0 })
        {
            const auto x = sine (frequency, 0.1, 2.0, rate);
            // One second at each rate is skipped before both levels are taken; the input is copied
            // into doubles for rmsOf.
            const auto settled = (size_t) rate;
            const auto passed = renderWithLatency (Settings(), x, rate).output;
            const std::vector<double> in (x.begin(), x.end());
            out << " | " << fixed (20.0 * std::log10 (rmsOf (passed, settled) / rmsOf (in, settled)), 2);
        }
        out << " |\n";
    }
    return out.str();
}

} // namespace vexa::measure
