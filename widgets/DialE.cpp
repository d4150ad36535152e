/*
 * Draws a rotary slider itself: caption, a grey track arc, a value arc from a chosen origin to the
 * current value, a pointer and the value text with its unit. attach binds it to a float parameter
 * and caches the range, default and unit, which normalisedPosition, the keys and clamping read,
 * then sets the geometry from a size class. Keys and Ctrl or Cmd clicks change the value through
 * setValueAsOneStep or a text field opened by showValueEditor; the field is hidden when closed and
 * destroyed later on the message thread. Colours come from slots chosen by the `active` flag.
 */
#include "widgets/DialE.h"

#include "plugin/FormatNumber.h"
#include "widgets/Fonts.h"
#include "widgets/HintRegistry.h"
#include "widgets/Palette.h"

namespace zyl
{

namespace
{
// One size class: arc radius, component height and the top of the value-text line.
struct SizeClass
{
    float radius;
    int height;
    int valueTextTop;
};

// Indexed by sizeType: class 1 gives radius 15, height 62 and value text from y 50.
constexpr SizeClass sizeClasses[] = { { 12.0f, 57, 45 }, { 15.0f, 62, 50 }, { 18.0f, 68, 56 } };
constexpr int dialWidth = 50;

// Guards the table index; for any other value the dial keeps its current radius and size, and the
// value text sits at y 0.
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
    // Stopping at the end makes a drag clamp at the arc's ends instead of jumping round the gap.
    setRotaryParameters (startAngle, endAngle, true);
    // Needed for keyPressed and the focus outline to receive anything.
    setWantsKeyboardFocus (true);
}

void DialE::attach (juce::AudioProcessorValueTreeState& valueTree, const my::FloatParamDef& def,
                    const juce::String& componentId, float newOrigin, int newSizeType)
{
    // The old attachment is dropped first so at most one ever drives this slider; with no such
    // parameter the dial stays unbound.
    attachment.reset();
    if (valueTree.getParameter (def.id) != nullptr)
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTree, def.id, *this);

    setName (def.name);
    setComponentID (componentId);
    setTitle (def.name);
    // The range is cached from the definition, not read from the slider.
    rangeStart = def.minValue;
    rangeEnd = def.maxValue;
    defaultValue = def.defaultValue;
    unitLabel = def.unitLabel;
    origin = newOrigin;

    // The class is stored even when unknown, but only a known one changes radius and size.
    sizeType = newSizeType;
    if (isKnownSize (sizeType))
    {
        radius = sizeClasses[sizeType].radius;
        setSize (dialWidth, sizeClasses[sizeType].height);
    }
}

float DialE::normalisedPosition() const
{
    // For a range of -24 to 24 and a value of 0 this gives 0.5.
    return (static_cast<float> (getValue()) - rangeStart) / (rangeEnd - rangeStart);
}

juce::String DialE::valueText() const
{
    auto text = my::formatNumber (static_cast<float> (getValue()));
    // The unit follows the number after one space; an empty unit adds nothing.
    if (unitLabel.isNotEmpty())
        text << " " << unitLabel;
    return text;
}

juce::Point<float> DialE::centre() const
{
    // Medium class: y = 12 + 3 + 1.5 + 15 = 31.5, so the arc's outer edge sits just under the
    // caption and its gap.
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
    // Maps 0 to 1 linearly onto the arc: 0.5 gives 2 pi, straight up.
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
    // The arc runs from the origin to the value in either direction, so an origin of 0.5 draws
    // left or right of the top.
    valueArc.addCentredArc (c.x, c.y, radius, radius, 0.0f, angleAt (origin), angleAt (p), true);
    g.setColour (pick (valueArcActive, valueArcInactive));
    g.strokePath (valueArc, stroke);

    // Medium class: 15 - 1.5 - 0.5 + 1.5 = 14.5; the rectangle runs from y -13 to 1.5, so the tip
    // stays 0.5 pixels inside the arc and the rounded base covers the centre.
    const float length = radius - arcThickness * 0.5f - pointerGap + pointerWidth * 0.5f;
    juce::Path pointer;
    pointer.addRoundedRectangle (-pointerWidth * 0.5f, pointerWidth * 0.5f - length, pointerWidth, length,
                                 pointerWidth * 0.5f);
    // Built pointing up, then rotated to the value's angle and moved to the centre.
    pointer.applyTransform (juce::AffineTransform::rotation (angleAt (p)).translated (c.x, c.y));
    g.setColour (pick (pointerActive, pointerInactive));
    g.fillPath (pointer);
}

void DialE::mouseDown (const juce::MouseEvent& e)
{
    // Remembered so that the drag and release of this same click are kept from the base and no
    // drag starts.
    clickOpenedEditor = e.mods.isCommandDown();
    if (clickOpenedEditor)
        showValueEditor();
    else
        my::SliderBase::mouseDown (e);
}

void DialE::mouseDrag (const juce::MouseEvent& e)
{
    if (! clickOpenedEditor)
        my::SliderBase::mouseDrag (e);
}

void DialE::mouseUp (const juce::MouseEvent& e)
{
    if (! clickOpenedEditor)
        my::SliderBase::mouseUp (e);
}

bool DialE::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Modified keys are refused so the host's shortcuts still reach it.
    if (modifiers.isCommandDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    const double span = rangeEnd - rangeStart;
    // A range of 0 to 100 gives steps of 1 and 10.
    const double fine = span / 100.0, coarse = span / 10.0;
    const int code = key.getKeyCode();
    double target = 0.0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        target = getValue() + fine;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        target = getValue() - fine;
    else if (code == juce::KeyPress::pageUpKey)
        target = getValue() + coarse;
    else if (code == juce::KeyPress::pageDownKey)
        target = getValue() - coarse;
    else if (code == juce::KeyPress::homeKey)
        target = rangeStart;
    else if (code == juce::KeyPress::endKey)
        target = rangeEnd;
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        target = defaultValue;
    else if (code == juce::KeyPress::returnKey)
    {
        showValueEditor();
        return true;
    }
    else
        return false;

    setValueAsOneStep (target);
    return true;
}

void DialE::setValueAsOneStep (double newValue)
{
    // One gesture for the host and one transaction in the undo history, as a drag makes.
    const ScopedDragNotification gesture (*this);
    // Clamping keeps overshooting keys in range: 99.5 plus a fine step of 1 sets 100.
    setValue (juce::jlimit ((double) rangeStart, (double) rangeEnd, newValue), juce::sendNotificationSync);
}

void DialE::showValueEditor()
{
    // Each opening makes a new field, replacing any earlier one.
    valueEditor = std::make_unique<juce::TextEditor> ("value");
    auto& editor = *valueEditor;
    editor.setTitle (getName());
    editor.setFont (font);
    editor.setJustification (juce::Justification::centred);
    editor.setIndents (1, 1);
    editor.setColour (juce::TextEditor::backgroundColourId, palette::black);
    editor.setColour (juce::TextEditor::textColourId, palette::light);
    editor.setColour (juce::TextEditor::highlightColourId, palette::halfBrightness (palette::accent));
    editor.setColour (juce::TextEditor::outlineColourId, palette::accent);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, palette::accent);
    // Starts from the slider's own text for the value; selecting it all lets typing replace it.
    editor.setText (getTextFromValue (getValue()), false);
    // The field starts 2 pixels above the value text and is 16 high, covering its 12-pixel line.
    editor.setBounds (0, valueTextTop() - 2, getWidth(), 16);
    editor.onReturnKey = [this] { closeValueEditor (true); };
    editor.onEscapeKey = [this] { closeValueEditor (false); };
    editor.onFocusLost = [this] { closeValueEditor (false); };
    addAndMakeVisible (editor);
    editor.selectAll();
    editor.grabKeyboardFocus();
}

void DialE::closeValueEditor (bool take)
{
    // Return, Escape and focus loss may each call this; once the field is hidden, later calls do
    // nothing, e.g. the focus loss that follows Return.
    if (valueEditor == nullptr || ! valueEditor->isVisible())
        return;
    const auto text = valueEditor->getText().trim();

    // The field is closed from its own callback: it goes once that has returned.
    valueEditor->setVisible (false);
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<DialE> (this)]
        {
            // The dial may be gone by then, and a newly opened field is visible, so only a
            // still-hidden one is destroyed.
            if (safe != nullptr && safe->valueEditor != nullptr && ! safe->valueEditor->isVisible())
                safe->valueEditor.reset();
        });
    // Focus returns to the dial so the keys keep working; a dial not on screen is left alone.
    if (isShowing())
        grabKeyboardFocus();

    // A text that reads as no number changes nothing.
    if (take && text.containsAnyOf ("0123456789"))
        setValueAsOneStep (getValueFromText (text));
}

} // namespace zyl
