/*
 * Draws the header's menu button and its drop-down list. The combo box paints a rounded face with
 * the three-bar icon in place of the usual text and arrow, lightened while hovered. Its own
 * MenuComboBoxLf draws the list's frame, rows and separators from a colour table. Space or Return
 * opens the list through openList, and accessibility uses a ChoiceAccessibility handler built with
 * the flag false.
 */
#include "widgets/MenuComboBox.h"

#include "widgets/ChoiceAccessibility.h"

#include "widgets/Fonts.h"
#include "widgets/IconPaths.h"
#include "widgets/Palette.h"

namespace zyl
{

MenuComboBoxLf::MenuComboBoxLf()
    : colours ({ { listBackground, palette::window },
                 { highlightedRow, palette::grey46 },
                 { listFrame, juce::Colour (0x80CDCDCD) },
                 { itemText, palette::light },
                 { separator, juce::Colour (0x80CDCDCD) } })
    , font (fonts::fontArial13_5())
{
}

void MenuComboBoxLf::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (colours[listBackground]);
    g.setColour (colours[listFrame]);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height, 1);
}

void MenuComboBoxLf::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool, bool,
                                        const juce::String& text, const juce::String&, const juce::Drawable*,
                                        const juce::Colour*)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Puts the line near the middle of the row: a 20-high separator drops by round(9.5) = 10,
        // then a one-pixel line is filled.
        r.removeFromTop (juce::jmin (r.getHeight(), juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f)));
        g.setColour (colours[separator]);
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    // Only enabled rows are highlighted under the cursor.
    if (isHighlighted && isActive)
    {
        g.setColour (colours[highlightedRow]);
        g.fillRect (r);
    }

    g.setColour (colours[itemText]);
    // Horizontal inset is 5 px, or width / 20 when smaller: a 60-wide row gets 3.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);
    // Used only as the left margin. A 22-high row gives r 20 high, so 20 / 1.3 = 15.4 and 15 px is
    // removed on the left, whatever the font's own size.
    const float maxFontHeight = (float) r.getHeight() / 1.3f;
    g.setFont (font);
    r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt (maxFontHeight)));
    r.removeFromRight (3);
    // One line only; text that does not fit is squeezed or truncated by drawFittedText.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
}

MenuComboBox::MenuComboBox()
    : juce::ComboBox (juce::String())
    , colours ({ { face, palette::window }, { iconColour, palette::greyA0 } })
    , icon (IconPaths().menu)
{
    // The member look-and-feel is built before this body runs, so the box can point at it right
    // away.
    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);
    setTitle ("Menu");
}

MenuComboBox::~MenuComboBox()
{
    // Members are destroyed after this body, so the box must stop using its own look-and-feel
    // before that member goes. Otherwise the component would keep a pointer to a destroyed object.
    setLookAndFeel (nullptr);
}

std::unique_ptr<juce::AccessibilityHandler> MenuComboBox::createAccessibilityHandler()
{
    return std::make_unique<my::ChoiceAccessibility> (*this, false);
}

bool MenuComboBox::keyPressed (const juce::KeyPress& key)
{
    // Every other key returns false, so arrow keys never step through, and so never run, the
    // menu's actions.
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        my::openList (*this);
        return true;
    }
    return false;
}

void MenuComboBox::mouseEnter (const juce::MouseEvent&)
{
    // Only paint reads this flag; unlike the other widgets, the menu reports no hint id.
    hovered = true;
}

void MenuComboBox::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
}

void MenuComboBox::paint (juce::Graphics& g)
{
    juce::Path faceShape;
    faceShape.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 3.0f);
    g.setColour (colours[face]);
    g.fillPath (faceShape);

    if (hovered)
    {
        g.setColour (palette::hoverHeader);
        g.fillPath (faceShape);
    }

    // Scales the menu path's large coordinates into the same 12 by 12 area the header buttons use.
    icon.applyTransform (
        icon.getTransformToScaleToFit ({ 4.0f, 4.0f, 12.0f, 12.0f }, true, juce::Justification::centred));
    g.setColour (colours[iconColour]);
    g.fillPath (icon);
}

} // namespace zyl
