#pragma once

#include "plugin/ParameterDefs.h"
#include "widgets/ColourTable.h"
#include "widgets/SliderBase.h"

namespace zyl
{

/** The kit's rotary dial: caption strip on top, a 300-degree arc with a value arc from a per-dial origin and a
    pointer, and the value text with its unit below. Width 50; three size classes. */
class DialE : public my::SliderBase
{
public:
    enum ColourSlot
    {
        valueArcActive = 0,
        valueArcInactive = 2,
        track = 3,
        captionActive = 4,
        captionInactive = 5,
        valueTextActive = 6,
        valueTextInactive = 7,
        pointerActive = 8,
        pointerInactive = 9
    };

    static constexpr float startAngle = 3.6651914f; // 7 pi / 6: 7 o'clock
    static constexpr float endAngle = 8.9011793f;   // 17 pi / 6: 5 o'clock, one turn on

    DialE();

    /** Binds the dial to the parameter `def.id`, takes its caption, range and unit from `def`, sets the
        component id (the key of its help text), the value arc's origin (0 to 1 along the arc) and the size
        class (0 small, 1 medium, 2 large). */
    void attach (juce::AudioProcessorValueTreeState& valueTree, const my::FloatParamDef& def,
                 const juce::String& componentId, float origin, int sizeType);

    /** Position of the current value along the arc: 0 at the start, 1 at the end (not clamped). */
    float normalisedPosition() const;
    juce::String valueText() const;
    juce::Point<float> centre() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    ColourTable colours;
    juce::String* hintTarget = nullptr;
    int sizeType = 1;
    float radius = 15.0f;
    float arcTopGap = 3.0f;
    float captionHeight = 12.0f;
    float arcThickness = 3.0f;
    float pointerWidth = 3.0f;
    float pointerGap = 0.5f;

private:
    int valueTextTop() const;
};

} // namespace zyl
