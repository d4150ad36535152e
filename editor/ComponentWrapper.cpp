/*
 * Builds the window's root content from the processor: constructs the five sections, makes them
 * visible, then wires hints, help texts and accessibility descriptions. The constructor's order
 * matters, because describeControls reads the texts that registerHelpTexts stores. Every
 * hint-aware widget writes into the registry's shared currentId, which the footer's hint box
 * reads. resized places the sections at fixed design coordinates, and refreshDisplays updates all
 * displays in one pass.
 */
#include "editor/ComponentWrapper.h"

#include "dsp/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "widgets/Palette.h"

namespace my
{

ComponentWrapper::ComponentWrapper (ThisPluginAudioProcessor& owner)
    : processor (&owner)
    , header (owner)
    , scope (owner, owner.inputRange)
    , control (owner)
    , footer (owner)
    , meter (owner.meterFeed())
{
    addAndMakeVisible (header);
    addAndMakeVisible (scope);
    addAndMakeVisible (control);
    addAndMakeVisible (footer);
    addAndMakeVisible (meter);

    connectHints();
    registerHelpTexts();
    describeControls();
}

void ComponentWrapper::connectHints()
{
    // Every widget is given the same pointer, so all of them write into the one currentId; the
    // hint box gets the whole registry instead.
    auto* target = &hints.currentId;
    header.bar.powerButton.hintTarget = target;
    header.bar.undoRedo.setHintTarget (target);
    scope.typeSelector.hintTarget = target;
    for (auto& dial : control.dials)
        dial.hintTarget = target;
    control.boostSelector.hintTarget = target;
    footer.oversamplingSelector.hintTarget = target;
    footer.hintBox.registry = &hints;
}

ComponentWrapper::~ComponentWrapper() = default;

void ComponentWrapper::registerHelpTexts()
{
    // Keys must match the ids describeControls looks up, including each dial's component id;
    // "undo" and "redo" are plain keys with no parameter behind them.
    const std::pair<const char*, const char*> texts[] = {
        { th::ids::active, "Enable/disable this device." },
        { "undo", "Undo" },
        { "redo", "Redo" },
        { th::ids::type, "Select the shaper type." },
        { th::ids::gain, "Set the gain level." },
        { th::ids::offset, "Set the offset level applied to the input." },
        { th::ids::mix, "Set the dry/wet mix." },
        { th::ids::output, "Set the output volume." },
        { th::ids::autoGain, "Set the auto gain range." },
        { th::ids::boost, "Set the boost rate applied to gain." },
        { th::ids::oversampling, "Set the oversampling rate." },
    };

    for (const auto& [id, text] : texts)
        hints.setText (id, text);
}

void ComponentWrapper::describeControls()
{
    // What a screen reader says of each control beside its title: the help text the hint box shows for it.
    const auto describe = [this] (juce::Component& widget, const juce::String& id)
    {
        // Checking count before at() turns an unregistered id into an empty description instead of
        // an exception.
        const auto text = hints.texts.count (id) != 0 ? hints.texts.at (id) : juce::String();
        widget.setDescription (text);
        widget.setHelpText (text);
    };
    describe (header.bar.powerButton, th::ids::active);
    describe (header.bar.undoRedo.undoButton, "undo");
    describe (header.bar.undoRedo.redoButton, "redo");
    describe (scope.typeSelector.box, th::ids::type);
    // The two step buttons share the type selector's text, so all three read the same.
    describe (scope.typeSelector.stepButtons.previousButton, th::ids::type);
    describe (scope.typeSelector.stepButtons.nextButton, th::ids::type);
    for (auto& dial : control.dials)
        describe (dial, dial.getComponentID());
    describe (control.boostSelector, th::ids::boost);
    describe (footer.oversamplingSelector, th::ids::oversampling);
    // The menu gets a description but no help text and no registry entry.
    header.bar.menu.setDescription ("The maker's web site and contact page.");
}

void ComponentWrapper::paint (juce::Graphics& g)
{
    g.fillAll (palette::window);
}

void ComponentWrapper::refreshDisplays()
{
    scope.shaperScope.refresh();
    scope.refresh();
    control.refresh();
    for (auto& bar : meter.meters)
        bar.refresh();
    for (auto& label : meter.peakLabels)
        label.refresh();
    meter.refresh();
}

void ComponentWrapper::resized()
{
    // At the design width of 399, the scope is 339 wide and the meter fills the last 60 pixels of
    // the same 180-pixel row.
    const int w = getWidth();
    header.setBounds (0, 0, w, 32);
    scope.setBounds (0, 32, w - 60, 180);
    control.setBounds (0, 212, w, 90);
    meter.setBounds (w - 60, 32, 60, 180);
    footer.setBounds (0, 302, w, 50);
}

} // namespace my
