#pragma once

#include "common/BareDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexa
{

/** What an open window costs the machine, measured as a user would see it in a host: the editor shown on the
    display while an audio thread feeds a 440 Hz sine at half scale (or a recording, looped) through processBlock
    in real time (48 kHz, blocks of 512). */
struct GuiCost
{
    double seconds = 0.0;
    /** CPU time of the whole process minus the audio thread's, as a percentage of one core. */
    double guiCpuPercent = 0.0;
    /** CPU time of the audio thread, as a percentage of one core. */
    double audioCpuPercent = 0.0;
    /** Paints of the window (whole or part) per second, and the mean time each took. */
    double paintsPerSecond = 0.0;
    double meanPaintMs = 0.0;
    /** Time from creating the editor until it is on the display. */
    double openMs = 0.0;
};

/** Opens `processor`'s editor at `scale` in a window and measures for `seconds` after one second of warm-up,
    feeding the sine, or `recording` (48 kHz, looped) if given. Needs a display (e.g. Xvfb). Runs JUCE's message
    loop on the calling thread, which must be the message thread, and stops it at the end: call it once per
    process. */
GuiCost measureGuiCost (juce::AudioProcessor& processor, double seconds, float scale,
                        const juce::AudioBuffer<float>* recording = nullptr);

/** The same measurement with an empty window of the same size in place of the editor (the audio still runs):
    what JUCE's window machinery costs by itself on this display, the floor under any editor's figure. */
GuiCost measureEmptyWindowCost (juce::AudioProcessor& processor, double seconds, float scale,
                                const juce::AudioBuffer<float>* recording = nullptr);

} // namespace vexa
