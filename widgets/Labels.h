#pragma once

#include "widgets/ColourTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace my
{

/** A plain label with an active and an inactive text colour; text is never squeezed sideways, what does not
    fit ends in an ellipsis. */
class LabelStd : public juce::Label
{
public:
    enum ColourSlot
    {
        textActive = 0,
        textInactive = 1
    };

    LabelStd();
    ~LabelStd() override = default;

    void setActive (bool active);

    /** Keeps typeface and style, changes only the height (clamped to 0.1 to 10000). */
    void setFontHeight (float height);

    ColourTable colours;
};

} // namespace my

namespace zyl
{

/** The kit's label: grey text in the embedded Arial at 13.5. */
class Label : public my::LabelStd
{
public:
    Label();
};

} // namespace zyl
