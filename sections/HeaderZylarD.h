#pragma once

#include "sections/HeaderMenu.h"
#include "sections/LogoZylar.h"
#include "widgets/HeaderButtons.h"
#include "widgets/Palette.h"

class ThisPluginAudioProcessor;

namespace zyl
{

/** The kit's 32-pixel header bar: power switch, device caption, undo and redo, menu and the maker's logo. */
class HeaderZylarD : public juce::Component
{
public:
    HeaderZylarD();
    ~HeaderZylarD() override = default;

    /** Binds the power switch to `powerParameterId`, shows `captionText` and connects undo and redo. */
    void setup (ThisPluginAudioProcessor& processor, const juce::String& captionText,
                const juce::String& powerParameterId);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour backgroundColour = palette::window;
    juce::Colour captionColour = palette::caption;
    juce::Colour logoColour = palette::light;
    ButtonHeaderPower powerButton;
    ButtonUndoRedo undoRedo;
    th::MenuComboBox menu;
    LogoZylar logo;
    juce::String caption { "DEVICE NAME" };
    juce::Label captionLabel;
};

} // namespace zyl

namespace my
{

/** The header section: the kit's header bar set up for this product. */
class SectionHeader : public juce::Component
{
public:
    explicit SectionHeader (ThisPluginAudioProcessor& processor);
    ~SectionHeader() override = default;

    void paint (juce::Graphics&) override {}
    void resized() override;

    zyl::HeaderZylarD bar;
};

} // namespace my
