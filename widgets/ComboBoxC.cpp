/*
 * Gives a combo box a flat look whose colours come from a slot table, with the `active` flag
 * choosing between the active and inactive slots in every draw method. drawComboBox paints the
 * frame, the inner fill and the arrow, then stores the background and text colours under JUCE's
 * popup-menu colour ids, which the list's background drawing later reads back. ComboBoxC owns its
 * look-and-feel as a member, installs it on construction and detaches it on destruction. attach
 * binds the box to a choice parameter, fills the items and selects the current value; setActive
 * flips the flag and pushes the text colour. The footer variant overwrites colour slots after the
 * base constructor has filled them.
 */
#include "widgets/ComboBoxC.h"

#include "widgets/Palette.h"
namespace zyl
{

// Only the colours come from the table; the shape settings below are plain inherited fields.
ComboBoxCLookAndFeel::ComboBoxCLookAndFeel()
    : colours ({ { background, palette::window },
                 { highlightActive, palette::grey46 },
                 { highlightInactive, juce::Colour (0x80464646) },
                 { frameActive, palette::window },
                 { frameInactive, palette::window },
                 { listFrameActive, juce::Colour (0x80CDCDCD) },
                 { listFrameInactive, juce::Colour (0x808C8C8C) },
                 { textActive, palette::light },
                 { textInactive, palette::grey8C } })
{
    // Square corners and a 1-pixel frame: drawComboBox fills the whole box in the frame colour,
    // then insets the background by this thickness on every side.
    cornerSize = 0.0f;
    frameThickness = 1.0f;
    arrowStyle = 1;
}

void ComboBoxCLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (colours[background]);
    g.setColour (colours[active ? listFrameActive : listFrameInactive]);
    g.drawRect (0, 0, width, height, 1);
    // The text colour stored by drawComboBox, drawn partly transparent.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x99));
    g.drawRect (0, 0, width, height, 1);
}

void ComboBoxCLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool,
                                              bool isActive, bool isHighlighted, bool, bool,
                                              const juce::String& text, const juce::String&,
                                              const juce::Drawable*, const juce::Colour*)
{
    // Only an enabled item under the pointer gets the band; disabled items are drawn with plain
    // text.
    if (isHighlighted && isActive)
    {
        g.setColour (colours[active ? highlightActive : highlightInactive]);
        g.fillRect (area);
    }

    g.setColour (colours[active ? textActive : textInactive]);
    g.setFont (font);
    // The indent is clamped to the row's width, so a row narrower than textIndent + 5 trims to
    // nothing rather than past its edge.
    g.drawText (text, area.withTrimmedLeft (juce::jmin (area.getWidth(), textIndent + 5)),
                juce::Justification::centredLeft, true);
}

void ComboBoxCLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool, int, int& idealWidth,
                                                      int& idealHeight)
{
    // Every row is 15 pixels high whatever its text; the small width leaves the list's width to
    // the menu's own minimum.
    idealWidth = 5;
    idealHeight = 15;
}

void ComboBoxCLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox&)
{
    const float t = frameThickness;
    const float c = cornerSize;
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    // With a zero thickness no frame is drawn and the background below covers the whole box.
    if (t > 0.0f)
    {
        g.setColour (colours[active ? frameActive : frameInactive]);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, c);
    }

    g.setColour (colours[background]);
    // For a 100 x 20 box with t = 1 the background covers (1, 1, 98, 18), leaving a 1-pixel ring
    // of frame colour.
    g.fillRoundedRectangle (t, t, w - 2.0f * t, h - 2.0f * t, c - t);

    juce::Path arrow;
    arrow.startNewSubPath (0.0f, 0.0f);
    arrow.lineTo (4.5f, 4.5f);
    arrow.lineTo (9.0f, 0.0f);
    // The V is 9 wide and 4.5 tall; on a 100-pixel box it spans x 85.5 to 94.5, 5.5 pixels from
    // the right edge.
    arrow.applyTransform (juce::AffineTransform::translation (w - 14.5f, 8.25f));
    g.setColour (colours[active ? textActive : textInactive]);
    g.strokePath (arrow,
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The list drawn later takes its colours from these.
    setColour (juce::PopupMenu::backgroundColourId, colours[background]);
    setColour (juce::PopupMenu::textColourId, colours[active ? textActive : textInactive]);
}

void ComboBoxCLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts at the indent and runs to the right edge, under the arrow.
    label.setBounds (textIndent, 0, box.getWidth() - textIndent, box.getHeight());
    label.setFont (font);
    // JUCE repositions the label after every colour change of the box, so the label must take the state's
    // colour here too, or the inactive look would never grey the text.
    label.setColour (juce::Label::textColourId, colours[active ? textActive : textInactive]);
    label.setJustificationType (juce::Justification::centredLeft);
}

ComboBoxC::ComboBoxC()
{
    // The look-and-feel is a member, so it outlives the constructor call and must be detached
    // before it is destroyed.
    setLookAndFeel (&lookAndFeel);
}

ComboBoxC::~ComboBoxC()
{
    // Clears the box's pointer to the member look-and-feel before that member is destroyed after
    // this body.
    setLookAndFeel (nullptr);
}

void ComboBoxC::attach (juce::AudioProcessorValueTreeState& valueTree, const my::ChoiceParamDef& def,
                        const juce::String& componentId)
{
    attachToParameter (valueTree, def.id);

    const auto choices = def.choices;
    // Item ids are positions plus one because JUCE reserves id 0 for no selection; an empty choice
    // adds no item but its id is still skipped, e.g. {"A", "", "C"} gives ids 1 and 3.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].isNotEmpty())
            addItem (choices[i], i + 1);

    // The raw value, truncated to an integer, is read as an item index and that item's id is
    // selected; with no such parameter in the tree the selection stays as it is.
    if (auto* raw = valueTree.getRawParameterValue (def.id))
        setSelectedId (getItemId (static_cast<int> (raw->load())), juce::sendNotificationAsync);

    setComponentID (componentId);
}

void ComboBoxC::setActive (bool active)
{
    // Every draw method reads this flag, so it decides which slot each colour comes from.
    lookAndFeel.active = active;
    const auto colour =
        lookAndFeel.colours[active ? ComboBoxCLookAndFeel::textActive : ComboBoxCLookAndFeel::textInactive];
    lookAndFeel.setColour (juce::ComboBox::textColourId, colour);
    // A colour set on the box itself wins over the look-and-feel's in JUCE's lookup, so both must
    // carry the new text colour.
    setColour (juce::ComboBox::textColourId, colour);
}

ComboBoxCFooter::ComboBoxCFooter()
{
    // The base constructor has already filled every slot; these overwrite all but
    // highlightInactive, which keeps the base's value.
    auto& c = lookAndFeel.colours;
    c.set (ComboBoxCLookAndFeel::background, palette::window);
    c.set (ComboBoxCLookAndFeel::highlightActive, palette::grey46);
    c.set (ComboBoxCLookAndFeel::frameActive, juce::Colour (0x80CDCDCD));
    c.set (ComboBoxCLookAndFeel::frameInactive, juce::Colour (0x808C8C8C));
    c.set (ComboBoxCLookAndFeel::listFrameActive, juce::Colour (0x80A0A0A0));
    c.set (ComboBoxCLookAndFeel::listFrameInactive, juce::Colour (0x80A0A0A0));
    c.set (ComboBoxCLookAndFeel::textActive, palette::greyA0);
    c.set (ComboBoxCLookAndFeel::textInactive, juce::Colour (0x80A0A0A0));
}

} // namespace zyl
