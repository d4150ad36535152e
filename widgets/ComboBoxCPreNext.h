#pragma once

#include "widgets/ButtonBase.h"
#include "widgets/ComboBoxC.h"

namespace zyl
{

/** A square step button beside a combo box: moves its choice parameter one choice back or forward, wrapping
    around at the ends. A step is not an undo transaction of its own. */
class ComboBoxCPreNextButtonBase : public my::ButtonBase
{
public:
    enum ColourSlot
    {
        background = 0,
        chevronActive = 1,
        chevronInactive = 2
    };

    ComboBoxCPreNextButtonBase();

    void attach (juce::AudioProcessorValueTreeState* tree, const juce::String& id);
    void step (int direction);

    void paint (juce::Graphics& g) override = 0;

    juce::AudioProcessorValueTreeState* valueTree = nullptr;
    juce::String parameterId;
    ColourTable stepColours;

protected:
    void paintChevron (juce::Graphics& g, std::initializer_list<juce::Point<float>> points,
                       juce::Point<float> offset);
};

class ComboBoxCPreButton : public ComboBoxCPreNextButtonBase
{
public:
    ComboBoxCPreButton();
    void paint (juce::Graphics& g) override;
};

class ComboBoxCNextButton : public ComboBoxCPreNextButtonBase
{
public:
    ComboBoxCNextButton();
    void paint (juce::Graphics& g) override;
};

/** The previous and next buttons side by side, one pixel apart. */
class ComboBoxCPreNextButton : public juce::Component
{
public:
    ComboBoxCPreNextButton();

    void attach (juce::AudioProcessorValueTreeState* tree, const juce::String& id);
    void setActive (bool active);
    void resized() override;

    ComboBoxCPreButton previousButton;
    ComboBoxCNextButton nextButton;
};

/** A combo box with previous and next step buttons at its right. Reports hovering over the whole compound: it
    listens to its children's mouse events, and the hint stays while the pointer moves from one part to another. */
class ComboBoxCWithPreNextButton : public juce::Component
{
public:
    ComboBoxCWithPreNextButton();
    ~ComboBoxCWithPreNextButton() override;

    void attach (juce::AudioProcessorValueTreeState& tree, const my::ChoiceParamDef& def,
                 const juce::String& componentId);
    void setActive (bool active);

    void resized() override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    juce::String* hintTarget = nullptr;
    ComboBoxCForPreNextButton box;
    ComboBoxCPreNextButton stepButtons;
    bool hintShown = false;
};

} // namespace zyl
