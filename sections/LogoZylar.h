#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyl
{

/** The maker's wordmark, five geometric glyphs drawn to scale with the component's height. */
class LogoZylar : public juce::Component
{
public:
    LogoZylar() = default;
    ~LogoZylar() override = default;

    void paint (juce::Graphics& g) override;

    float pi = 3.14159274f;
    juce::Colour backgroundColour { 0xFFFFFFFF };
    juce::Colour foregroundColour { 0xFF141414 };
};

} // namespace zyl
