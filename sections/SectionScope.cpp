/*
 * Places the shaper scope over the top 150 px with the type selector centred under it, both bound
 * to the processor's parameter tree. A 100 ms timer asks the processor whether the shaper is
 * active and passes that to both through refresh. The destructor stops the timer before the
 * members go.
 */
#include "sections/SectionScope.h"

#include "plugin/PluginProcessor.h"
#include "widgets/Palette.h"

namespace my
{

SectionScope::SectionScope (ThisPluginAudioProcessor& owner, InputRange& inputRange)
    : processor (&owner)
    , shaperScope (&owner.apvts, &inputRange)
{
    // Fills its whole area, so the window behind it is not painted there.
    setOpaque (palette::scope.isOpaque());
    addAndMakeVisible (shaperScope);
    addAndMakeVisible (typeSelector);
    typeSelector.attach (owner.apvts, parameters.type, parameters.type.id);
    startTimer (100);
}

SectionScope::~SectionScope()
{
    stopTimer();
}

void SectionScope::refresh()
{
    const bool active = processor->isShaperActive();
    shaperScope.setActive (active);
    typeSelector.setActive (active);
}

void SectionScope::paint (juce::Graphics& g)
{
    g.fillAll (palette::scope);
}

void SectionScope::resized()
{
    const int w = getWidth();
    shaperScope.setBounds (0, 0, w, 150);
    // Centred by integer halving: at width 300, the 140-wide selector starts at x 80, at y 152, 2
    // px under the scope.
    typeSelector.setBounds ((w - 140) / 2, shaperScope.getBottom() + 2, 140, 20);
}

} // namespace my
