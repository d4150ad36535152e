#include "editor/ComponentWrapper.h"

#include "plugin/PluginProcessor.h"

namespace my
{

ComponentWrapper::ComponentWrapper (ThisPluginAudioProcessor& owner)
    : processor (&owner)
{
    registerHelpTexts();
}

ComponentWrapper::~ComponentWrapper() = default;

void ComponentWrapper::registerHelpTexts()
{
    const std::pair<const char*, const char*> texts[] = {
        { "active", "Enable/disable this device." },
        { "undo", "Undo" },
        { "redo", "Redo" },
        { "type", "Select the shaper type." },
        { "gain", "Set the gain level." },
        { "offset", "Set the offset level applied to the input." },
        { "mix", "Set the dry/wet mix." },
        { "output", "Set the output volume." },
        { "autoGain", "Set the auto gain range." },
        { "boost", "Set the boost rate applied to gain." },
        { "oversampling", "Set the oversampling rate." },
    };

    for (const auto& [id, text] : texts)
        hints.setText (id, text);
}

void ComponentWrapper::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF232323));
}

void ComponentWrapper::resized()
{
}

} // namespace my
