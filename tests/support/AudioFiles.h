#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace test
{

/** Every sample of an audio file JUCE's basic formats read (WAV, AIFF); empty when it cannot be read. Sets
    `sampleRate` when given. */
inline juce::AudioBuffer<float> readAudioFile (const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioBuffer<float> audio;
    if (std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) })
    {
        if (sampleRate != nullptr)
            *sampleRate = reader->sampleRate;
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }
    return audio;
}

/** The first channel of `audio`, alone: a mono track's input made from a stereo signal. */
inline juce::AudioBuffer<float> firstChannelOf (const juce::AudioBuffer<float>& audio)
{
    juce::AudioBuffer<float> first (1, audio.getNumSamples());
    first.copyFrom (0, 0, audio, 0, 0, audio.getNumSamples());
    return first;
}

/** Writes `audio` as a WAV file (replacing any file there); false when it cannot. */
inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                      int bitsPerSample)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

} // namespace test
