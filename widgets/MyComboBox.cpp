/*
 * Implements the parameter-bound combo box and the library's combo look-and-feel. The box drops
 * any old attachment before binding, reports hover ids to its hint target, and opens its list on
 * Space; all other keys go to JUCE's ComboBox handling. The look-and-feel keeps colours by name in
 * a vector filled with defaults, and its drawing methods look them up by name. When its `active`
 * flag is false, they use the inactive variants.
 */
#include "widgets/MyComboBox.h"

#include "widgets/ChoiceAccessibility.h"
#include "widgets/HintRegistry.h"
namespace my
{

void MyComboBox::attachToParameter (juce::AudioProcessorValueTreeState& valueTree, const juce::String& id)
{
    // Reset first, so the old binding is gone before a new one is made. An unknown id then leaves
    // the box unbound instead of tied to its previous parameter.
    attachment.reset();
    if (auto* parameter = valueTree.getParameter (id))
    {
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (valueTree, id, *this);
        // The parameter's name, cut to 64 characters, becomes the title that screen readers
        // announce.
        setTitle (parameter->getName (64));
    }
}

std::unique_ptr<juce::AccessibilityHandler> MyComboBox::createAccessibilityHandler()
{
    return std::make_unique<ChoiceAccessibility> (*this, true);
}

bool MyComboBox::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey)
    {
        my::openList (*this);
        return true;
    }
    // Return and the arrow keys fall through to JUCE's own handling.
    return juce::ComboBox::keyPressed (key);
}

void MyComboBox::mouseEnter (const juce::MouseEvent&)
{
    reportHover (hintTarget, getComponentID());
}

void MyComboBox::mouseExit (const juce::MouseEvent&)
{
    reportHover (hintTarget, {});
}

MyComboBoxLookAndFeel::MyComboBoxLookAndFeel()
{
    const std::pair<const char*, juce::uint32> defaults[] = {
        { "bg", 0xFF000000 },
        { "frame", 0xFFFFFFFF },
        { "frameInactive", 0xFF000000 },
        { "text", 0xFFFFFFFF },
        { "textInactive", 0xFF969696 },
        { "highLight", 0xFF646464 },
        { "highLightInactive", 0xFF646464 },
        { "popupBg", 0xFF000000 },
        { "popupFrame", 0xFFFFFFFF },
        { "popupFrameInactive", 0xFFFFFFFF },
    };
    // The vector starts empty, so every default is added. Because addNamedColour keeps the first
    // entry for a name, a subclass calling it later with one of these names changes nothing.
    for (const auto& [name, argb] : defaults)
        addNamedColour (name, juce::Colour (argb));

    // Copied once, so later changes to the "text" entry do not reach this colour id.
    setColour (juce::ComboBox::textColourId, namedColour ("text"));
}

void MyComboBoxLookAndFeel::addNamedColour (const juce::String& name, juce::Colour colour)
{
    // Linear search; the first entry with the name wins.
    for (const auto& entry : namedColours)
        if (entry.first == name)
            return;
    namedColours.emplace_back (name, colour);
}

juce::Colour MyComboBoxLookAndFeel::namedColour (const juce::String& name) const
{
    for (const auto& entry : namedColours)
        if (entry.first == name)
            return entry.second;
    return juce::Colour (0xFFFF0000);
}

void MyComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool,
                                               bool isActive, bool isHighlighted, bool, bool,
                                               const juce::String& text, const juce::String&,
                                               const juce::Drawable*, const juce::Colour*)
{
    if (isHighlighted && isActive)
    {
        // The look-and-feel's `active` flag, not the item's isActive, picks the colour variant.
        g.setColour (namedColour (active ? "highLight" : "highLightInactive"));
        g.fillRect (area);
    }
    g.setColour (namedColour (active ? "text" : "textInactive"));
    g.setFont (font);
    // Text starts textIndent + 5 px in, at most the row width: with textIndent 0, that is 5 px.
    g.drawText (text, area.withTrimmedLeft (juce::jmin (area.getWidth(), textIndent + 5)),
                juce::Justification::centredLeft, true);
}

void MyComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool, int, int& idealWidth,
                                                       int& idealHeight)
{
    // Every item asks for the same 5 by 15 size, so the text length never widens the list through
    // this method.
    idealWidth = 5;
    idealHeight = 15;
}

void MyComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                          juce::ComboBox&)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (namedColour (active ? "frame" : "frameInactive"));
    // The whole shape is filled with the frame colour, then the inner part is painted over with
    // the background. The frame is whatever stays uncovered: with cornerSize 0 and frameThickness
    // 1, a square one-pixel border.
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (namedColour ("bg"));
    // The inner radius shrinks by the frame thickness so both curves stay concentric, and it never
    // goes below 0.
    g.fillRoundedRectangle (bounds.reduced (frameThickness), juce::jmax (0.0f, cornerSize - frameThickness));

    juce::Path arrow;
    // A downward triangle 8 px wide and 4 px tall near the right edge, its tip at (width - 10,
    // 12), at a fixed height whatever the box's height.
    arrow.addTriangle ((float) width - 14.0f, 8.0f, (float) width - 6.0f, 8.0f, (float) width - 10.0f, 12.0f);
    g.setColour (namedColour (active ? "text" : "textInactive"));
    g.fillPath (arrow);
}

void MyComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text label spans from textIndent to the right edge at full height, and its font and
    // left-centred layout are reapplied each time the box positions it.
    label.setBounds (textIndent, 0, box.getWidth() - textIndent, box.getHeight());
    label.setFont (font);
    label.setJustificationType (juce::Justification::centredLeft);
}

} // namespace my
