#pragma once

#include "displays/SectionLevelMeter.h"
#include "sections/HeaderZylarD.h"
#include "sections/SectionControl.h"
#include "sections/SectionFooter.h"
#include "sections/SectionScope.h"
#include "widgets/HintRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ThisPluginAudioProcessor;

namespace my
{

/** The root content of the window, always laid out at the 399 x 350 design size; the editor scales it as a
    whole. Owns the help-text registry and the five sections, and wires every hint-aware widget to the
    registry. */
class ComponentWrapper : public juce::Component
{
public:
    static constexpr int designWidth = 399;
    static constexpr int designHeight = 350;

    explicit ComponentWrapper (ThisPluginAudioProcessor& processor);
    ~ComponentWrapper() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Brings every display up to date at once, in the order their timers would: the curve and its input
        range, the sections' active looks, the meters and their readouts. A window's first frame then shows
        the current state, before any timer has fired. */
    void refreshDisplays();

    ThisPluginAudioProcessor* processor;
    HintRegistry hints;
    my::SectionHeader header;
    my::SectionScope scope;
    my::SectionControl control;
    th::SectionFooter footer;
    th::SectionLevelMeter meter;

private:
    void connectHints();
    void registerHelpTexts();
    void describeControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentWrapper)
};

} // namespace my
