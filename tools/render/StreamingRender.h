#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vexa
{

/** The audio to render, read a block at a time: memory stays flat however long a file is. */
class RenderSource
{
public:
    virtual ~RenderSource() = default;
    virtual juce::int64 length() const = 0;
    virtual double sampleRate() const = 0;
    /** 1 for a mono source, 2 for a stereo one. */
    virtual int channels() const = 0;
    /** Fills every channel of `block` (one or two) with `count` samples from `start`. */
    virtual void read (juce::AudioBuffer<float>& block, juce::int64 start, int count) = 0;
};

/** A file: a mono file is a mono source (and feeds both channels of a two-channel block); channels after the
    second are left out. */
class FileSource : public RenderSource
{
public:
    explicit FileSource (std::unique_ptr<juce::AudioFormatReader> fileReader);
    juce::int64 length() const override { return reader->lengthInSamples; }
    double sampleRate() const override { return reader->sampleRate; }
    int channels() const override { return reader->numChannels == 1 ? 1 : 2; }
    void read (juce::AudioBuffer<float>& block, juce::int64 start, int count) override;

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
};

/** Audio in memory (the built-in signal). */
class BufferSource : public RenderSource
{
public:
    BufferSource (juce::AudioBuffer<float> buffer, double rate);
    juce::int64 length() const override { return audio.getNumSamples(); }
    double sampleRate() const override { return rate; }
    int channels() const override { return 2; }
    void read (juce::AudioBuffer<float>& block, juce::int64 start, int count) override;

private:
    juce::AudioBuffer<float> audio;
    double rate;
};

/** Peak and RMS of all channels, gathered block by block. */
struct Levels
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;

    void add (const juce::AudioBuffer<float>& block, int start, int count);
    float rms() const;
};

struct RenderResult
{
    Levels input, output;
    int latency = 0;
};

/** Renders the whole source through the plug-in into `writer`, block by block, aligned with the input: the first
    `latency` output samples are left out and silence follows the input until the output is as long. The blocks
    have as many channels as the plug-in's input or output, whichever has more. Calls
    `progress` with the number of output samples written after each block. False when writing fails. */
bool renderStream (juce::AudioPluginInstance& plugin, RenderSource& source, juce::AudioFormatWriter& writer,
                   int blockSize, const std::function<void (juce::int64)>& progress, RenderResult& result);

/** A one-line progress display for long renders on a terminal: percentage, audio time done, speed as a multiple
    of real time and time left, redrawn a few times a second once the render has taken a second, and cleared
    at the end so that the summary takes its place. Shows nothing when disabled. */
class ProgressLine
{
public:
    ProgressLine (bool enabled, juce::int64 totalSamples, double sampleRate);
    ~ProgressLine();

    void update (juce::int64 samplesDone);

    /** Whether standard error is a terminal. */
    static bool stderrIsTerminal();

    /** The line for a render `fraction` done, `audioSeconds` of audio in `elapsedSeconds`. */
    static juce::String format (double fraction, double audioSeconds, double totalAudioSeconds,
                                double elapsedSeconds);

private:
    void clear();

    const bool enabled;
    const juce::int64 total;
    const double rate;
    const double started = juce::Time::getMillisecondCounterHiRes();
    double lastDrawn = 0.0;
    bool drawn = false;
};

} // namespace vexa
