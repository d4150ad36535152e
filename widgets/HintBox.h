#pragma once

#include "widgets/ColourTable.h"
#include "widgets/HintRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyl
{

/** The one-line help strip: shows the registry's current text whenever it is painted (the editor repaints the
    window every 100 ms), blank when nothing hint-aware is under the mouse. */
class HintBox : public juce::Component
{
public:
    enum ColourSlot
    {
        background = 0,
        frame = 1,
        text = 2
    };

    HintBox();

    void paint (juce::Graphics& g) override;

    HintRegistry* registry = nullptr;
    ColourTable colours;
    bool drawFrame = true;
    juce::Font font;
};

} // namespace zyl
