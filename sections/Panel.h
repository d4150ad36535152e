#pragma once

#include "widgets/ColourTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace my
{

/** A filled panel with an optional border ring and rounded corners, some of which can be drawn square. */
class Panel : public juce::Component
{
public:
    enum ColourSlot
    {
        background = 0,
        border = 1
    };

    Panel();
    ~Panel() override = default;

    void paint (juce::Graphics& g) override;

    ColourTable colours;
    /** Which corners are square: 1 all, 2 bottom two, 3 left two, 4 top two, 5 right two, 7 all but top-right,
        8 all but bottom-right, 9 all but bottom-left, 10 all but top-left; any other value none. */
    int cornerStyle = 1;
    float cornerSize = 4.0f;
    float borderThickness = 0.0f;
};

} // namespace my

namespace zyl
{

/** The kit's panel, used as a separator line. */
class PanelBorder : public my::Panel
{
};

} // namespace zyl
