/*
 * Streams a source through a hosted plug-in into an audio writer block by block, and tallies the
 * peak and RMS of what goes in and what comes out. The two RenderSource kinds fill a block of the
 * plug-in's channel count, one from a file reader and one from an in-memory buffer. renderStream
 * pulls from a source and calls processBlock. After the first block it waits once for the plug-in
 * to report its latency, drops that many leading output samples, and keeps feeding silence until
 * the output is as long as the source. ProgressLine turns the written-sample counts passed to the
 * progress callback into a redrawn line on standard error, and wipes that line when it is
 * destroyed.
 */
#include "render/StreamingRender.h"

#include "hosting/HostedVexa.h"

#include <cmath>
#include <iostream>
#include <unistd.h>

namespace vexa
{

FileSource::FileSource (std::unique_ptr<juce::AudioFormatReader> fileReader)
    : reader (std::move (fileReader))
{
}

void FileSource::read (juce::AudioBuffer<float>& block, juce::int64 start, int count)
{
    // Reads `count` samples from file position `start` into the start of the block, using the
    // reader's left and right channels.
    reader->read (&block, 0, count, start, true, true);
    // A mono file fills only channel 0 here, so copying channel 0 into channel 1 gives the plug-in
    // the same signal on both sides.
    if (reader->numChannels == 1 && block.getNumChannels() > 1)
        block.copyFrom (1, 0, block, 0, 0, count);
}

BufferSource::BufferSource (juce::AudioBuffer<float> buffer, double sampleRateOfBuffer)
    : audio (std::move (buffer))
    , rate (sampleRateOfBuffer)
{
}

void BufferSource::read (juce::AudioBuffer<float>& block, juce::int64 start, int count)
{
    // Each block channel takes the buffer channel with the same index, or the buffer's last
    // channel when the block has more. A mono buffer feeds every channel; with a stereo buffer and
    // a 4-channel block, channels 2 and 3 both get channel 1.
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        block.copyFrom (ch, 0, audio, juce::jmin (ch, audio.getNumChannels() - 1), (int) start, count);
}

void Levels::add (const juce::AudioBuffer<float>& block, int start, int count)
{
    // Accumulates over every channel of the given sample range, so peak is the largest absolute
    // value on any channel and the sum covers all samples of all channels.
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int n = start; n < start + count; ++n)
        {
            const float x = block.getSample (ch, n);
            peak = std::max (peak, std::abs (x));
            // Squaring and summing in double keeps precision over the millions of samples in a
            // long render.
            sumOfSquares += (double) x * x;
        }
    // Counts channel-samples, not frames: a stereo block of 512 adds 1024, which is what rms
    // divides by.
    samples += block.getNumChannels() * (juce::int64) count;
}

float Levels::rms() const
{
    // RMS over every channel-sample added so far; before any add it returns 0 rather than dividing
    // by zero.
    return samples > 0 ? (float) std::sqrt (sumOfSquares / (double) samples) : 0.0f;
}

bool renderStream (juce::AudioPluginInstance& plugin, RenderSource& source, juce::AudioFormatWriter& writer,
                   int blockSize, const std::function<void (juce::int64)>& progress, RenderResult& result)
{
    const auto length = source.length();
    // The block must be wide enough for the plug-in's larger bus, and has at least one channel
    // even if the plug-in reports none.
    const int channels =
        juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    // -1 marks the latency as not read yet; it is fetched once, after the first processBlock.
    int latency = -1;
    juce::int64 written = 0;

    // Input, then silence until the latency is made up; the first `latency` samples out are dropped.
    for (juce::int64 position = 0; written < length; position += blockSize)
    {
        block.clear();
        // Input samples left for this block: blockSize while the source lasts, a partial count at
        // its end, then 0 so the block stays silent. With length 1000 and blockSize 512 this gives
        // 512, 488, then 0.
        const int available =
            (int) juce::jlimit ((juce::int64) 0, (juce::int64) blockSize, length - position);
        if (available > 0)
        {
            source.read (block, position, available);
            // Input levels are taken before processing, from the real source samples only and not
            // from the padding.
            result.input.add (block, 0, available);
        }

        plugin.processBlock (block, midi);

        if (latency < 0)
        {
            // A hosted plug-in reports a latency change through the message thread, within a few frames of the
            // block that switched the oversampling; with it off there is none to wait for.
            const bool oversampled = normalisedValue (plugin, "oversampling") > 0.0f;
            // Pumps the message thread in 10 ms steps for up to 2 s and stops as soon as a latency
            // appears, or after one step when oversampling is off. The value read afterwards is
            // used for the whole render.
            for (int waited = 0; waited < 2000; waited += 10)
            {
                pumpMessages (10);
                if (! oversampled || plugin.getLatencySamples() > 0)
                    break;
            }
            latency = plugin.getLatencySamples();
        }

        // Output samples of this block that still fall inside the latency. With latency 700 and
        // blockSize 512, the first block skips 512, the second 188 and later blocks 0.
        const int skip = (int) juce::jlimit ((juce::int64) 0, (juce::int64) blockSize, latency - position);
        // The rest of the block, cut so that no more than `length` samples are written in total.
        // With length 1000 in the example above, the second block writes 324 samples and the third
        // writes 488.
        const int count = (int) std::min ((juce::int64) (blockSize - skip), length - written);
        if (count > 0)
        {
            result.output.add (block, skip, count);
            // A failed write ends the render with false and leaves result.latency unset.
            if (! writer.writeFromAudioSampleBuffer (block, skip, count))
                return false;
            written += count;
            progress (written);
        }
    }

    result.latency = latency;
    return true;
}

ProgressLine::ProgressLine (bool shouldShow, juce::int64 totalSamples, double sampleRate)
    : enabled (shouldShow)
    , total (totalSamples)
    , rate (sampleRate)
{
}

ProgressLine::~ProgressLine()
{
    // Wipes the line on destruction so whatever is printed next starts on a clean row.
    clear();
}

bool ProgressLine::stderrIsTerminal()
{
    return isatty (STDERR_FILENO) != 0;
}

void ProgressLine::update (juce::int64 samplesDone)
{
    // Nothing is drawn when the line is disabled or the total is zero, which also keeps the
    // fractions below from dividing by zero.
    if (! enabled || total <= 0)
        return;
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Seconds since construction, because `started` is set when the object is made.
    const auto elapsed = (now - started) / 1000.0;
    // Only renders that take a while get a line, redrawn four times a second.
    if (elapsed < 1.0 || (drawn && now - lastDrawn < 250.0))
        return;
    lastDrawn = now;
    drawn = true;
    // The carriage return goes back to the start of the row so each draw overwrites the last one;
    // no newline is ever written.
    std::cerr << "\r"
              << format ((double) samplesDone / (double) total, (double) samplesDone / rate,
                         (double) total / rate, elapsed)
              << std::flush;
}

void ProgressLine::clear()
{
    // 79 spaces cover the previous line, then a carriage return puts the cursor back at column 0.
    if (drawn)
        std::cerr << "\r" << juce::String::repeatedString (" ", 79) << "\r" << std::flush;
    drawn = false;
}

juce::String ProgressLine::format (double fraction, double audioSeconds, double totalAudioSeconds,
                                   double elapsedSeconds)
{
    const auto clock = [] (double seconds)
    {
        // Rounds to whole seconds, turns negative values into 0 and prints m:ss, so 125.4 s gives
        // 2:05.
        const auto whole = (int) std::lround (std::max (0.0, seconds));
        return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
    };
    constexpr int width = 20;
    // Bar cells out of 20, clamped to that range: a fraction of 0.43 fills 8 cells.
    const int filled = juce::jlimit (0, width, (int) (fraction * width));
    // Speed is a multiple of real time, and the remaining wall time is taken at that speed. 30 s
    // of audio in 10 s is 3.0x; with 90 s in total, the rest takes (90 - 30) / 3 = 20 s. A zero
    // elapsed time gives 0 for both.
    const double speed = elapsedSeconds > 0.0 ? audioSeconds / elapsedSeconds : 0.0;
    const double left = speed > 0.0 ? (totalAudioSeconds - audioSeconds) / speed : 0.0;
    return juce::String (juce::jlimit (0, 100, (int) (fraction * 100.0))).paddedLeft (' ', 3) + " % ["
           + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (".", width - filled)
           + "] " + clock (audioSeconds) + " of " + clock (totalAudioSeconds) + ", " + juce::String (speed, 1)
           + "x real time, " + clock (left) + " left";
}

} // namespace vexa
