#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace my
{

/** A slider that carries the value range and unit used for display, its drag sensitivities and its parameter
    attachment. Holding Shift when a drag starts makes that whole drag ten times finer. */
class SliderBase : public juce::Slider
{
public:
    SliderBase();

    bool active = true;
    float origin = 0.0f;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    juce::Font font { "Arial", 12.0f, juce::Font::plain };
    juce::String unitLabel;
    int dragPixels = 90;
    int fineDragPixels = 900;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

protected:
    void startedDragging() override;
};

} // namespace my
