#include "widgets/DialE.h"

#include "plugin/FormatNumber.h"
#include "widgets/Fonts.h"
#include "widgets/HintRegistry.h"
#include "widgets/Palette.h"

namespace zyl
{

namespace
{
struct SizeClass
{
    float radius;
    int height;
    int valueTextTop;
};

constexpr SizeClass sizeClasses[] = { { 12.0f, 57, 45 }, { 15.0f, 62, 50 }, { 18.0f, 68, 56 } };
constexpr int dialWidth = 50;

bool isKnownSize (int sizeType)
{
    return sizeType >= 0 && sizeType <= 2;
}
} // namespace

DialE::DialE()
    : colours ({ { valueArcActive, palette::accent },
                 { valueArcInactive, palette::grey55 },
                 { track, palette::grey55 },
                 { captionActive, palette::light },
                 { captionInactive, palette::grey8C },
                 { valueTextActive, palette::greyAF },
                 { valueTextInactive, palette::grey8C },
                 { pointerActive, palette::light },
                 { pointerInactive, palette::grey8C } })
{
    font = fonts::fontArial13_5();
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRotaryParameters (startAngle, endAngle, true);
}

void DialE::attach (juce::AudioProcessorValueTreeState& valueTree, const my::FloatParamDef& def,
                    const juce::String& componentId, float newOrigin, int newSizeType)
{
    attachment.reset();
    if (valueTree.getParameter (def.id) != nullptr)
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTree, def.id, *this);

    setName (def.name);
    setComponentID (componentId);
    rangeStart = def.minValue;
    rangeEnd = def.maxValue;
    unitLabel = def.unitLabel;
    origin = newOrigin;

    sizeType = newSizeType;
    if (isKnownSize (sizeType))
    {
        radius = sizeClasses[sizeType].radius;
        setSize (dialWidth, sizeClasses[sizeType].height);
    }
}

float DialE::normalisedPosition() const
{
    return (static_cast<float> (getValue()) - rangeStart) / (rangeEnd - rangeStart);
}

juce::String DialE::valueText() const
{
    auto text = my::formatNumber (static_cast<float> (getValue()));
    if (unitLabel.isNotEmpty())
        text << " " << unitLabel;
    return text;
}

juce::Point<float> DialE::centre() const
{
    return { static_cast<float> (getWidth()) * 0.5f,
             captionHeight + arcTopGap + arcThickness * 0.5f + radius };
}

int DialE::valueTextTop() const
{
    return isKnownSize (sizeType) ? sizeClasses[sizeType].valueTextTop : 0;
}

void DialE::mouseEnter (const juce::MouseEvent&)
{
    reportHover (hintTarget, getComponentID());
}

void DialE::mouseExit (const juce::MouseEvent&)
{
    reportHover (hintTarget, {});
}

void DialE::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto c = centre();
    const auto angleAt = [] (float q) { return startAngle + (endAngle - startAngle) * q; };
    const auto pick = [this] (int activeSlot, int inactiveSlot)
    { return colours[active ? activeSlot : inactiveSlot]; };
    const juce::PathStrokeType stroke (arcThickness, juce::PathStrokeType::curved,
                                       juce::PathStrokeType::butt);

    g.setFont (font);
    g.setColour (pick (captionActive, captionInactive));
    g.drawText (getName(), juce::Rectangle<int> (0, 0, w, static_cast<int> (captionHeight)),
                juce::Justification::centred, true);

    g.setColour (pick (valueTextActive, valueTextInactive));
    g.drawText (valueText(), juce::Rectangle<int> (0, valueTextTop(), w, 12), juce::Justification::centred,
                true);

    juce::Path trackArc;
    trackArc.addCentredArc (c.x, c.y, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (colours[track]);
    g.strokePath (trackArc, stroke);

    const float p = normalisedPosition();
    juce::Path valueArc;
    valueArc.addCentredArc (c.x, c.y, radius, radius, 0.0f, angleAt (origin), angleAt (p), true);
    g.setColour (pick (valueArcActive, valueArcInactive));
    g.strokePath (valueArc, stroke);

    const float length = radius - arcThickness * 0.5f - pointerGap + pointerWidth * 0.5f;
    juce::Path pointer;
    pointer.addRoundedRectangle (-pointerWidth * 0.5f, pointerWidth * 0.5f - length, pointerWidth, length,
                                 pointerWidth * 0.5f);
    pointer.applyTransform (juce::AffineTransform::rotation (angleAt (p)).translated (c.x, c.y));
    g.setColour (pick (pointerActive, pointerInactive));
    g.fillPath (pointer);
}

} // namespace zyl
