#pragma once

#include "plugin/Parameters.h"
#include "widgets/ComboBoxC.h"
#include "widgets/HintBox.h"
#include "widgets/Labels.h"

class ThisPluginAudioProcessor;

namespace zyl
{

/** The footer's caption: grey Arial at 12.5. */
class LabelFooter : public my::LabelStd
{
public:
    LabelFooter();
};

} // namespace zyl

namespace th
{

/** The oversampling selector and the hint box. Always drawn active. */
class SectionFooter : public juce::Component
{
public:
    explicit SectionFooter (ThisPluginAudioProcessor& processor);
    ~SectionFooter() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    ThisPluginAudioProcessor* processor;
    th::Parameters parameters;
    zyl::LabelFooter oversamplingLabel;
    zyl::ComboBoxCFooter oversamplingSelector;
    zyl::HintBox hintBox;
};

} // namespace th
