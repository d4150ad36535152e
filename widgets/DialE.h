#pragma once

#include "plugin/ParameterDefs.h"
#include "widgets/ColourTable.h"
#include "widgets/FocusOutline.h"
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

    /** Ctrl-click (Cmd-click on macOS) opens the value editor instead of starting a drag. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** With keyboard focus: the arrow keys step by a hundredth of the range, Page Up and Page Down by a tenth,
        Home and End go to the ends, Delete and Backspace to the default, Return opens the value editor. Each
        change is one gesture for the host and one undo step, as a drag is. Every other key (and any key with
        Ctrl, Cmd or Alt) is left to the host. */
    bool keyPressed (const juce::KeyPress& key) override;

    void focusGained (FocusChangeType cause) override { focusOutline.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusOutline.lost (*this); }
    void paintOverChildren (juce::Graphics& g) override { focusOutline.paint (*this, g); }

    /** Opens a text field over the value: Return takes what the parameter reads from the text ("-3", "-3 dB"),
        as one undo step; Escape, or leaving the field, changes nothing; a text with no number in it changes
        nothing either. */
    void showValueEditor();
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    ColourTable colours;
    juce::String* hintTarget = nullptr;
    int sizeType = 1;
    float radius = 15.0f;
    float arcTopGap = 3.0f;
    float captionHeight = 12.0f;
    float arcThickness = 3.0f;
    float pointerWidth = 3.0f;
    float pointerGap = 0.5f;

    /** The parameter's default, where Delete and Backspace return. */
    float defaultValue = 0.0f;
    my::FocusOutline focusOutline;

private:
    int valueTextTop() const;
    void setValueAsOneStep (double newValue);
    void closeValueEditor (bool take);

    std::unique_ptr<juce::TextEditor> valueEditor;
    bool clickOpenedEditor = false;
};

} // namespace zyl
