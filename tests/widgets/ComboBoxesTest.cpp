#include "plugin/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/Render.h"
#include "widgets/ComboBoxCPreNext.h"
#include "widgets/TextInk.h"

#include <gtest/gtest.h>

namespace
{
float normalised (ThisPluginAudioProcessor& p, const char* id)
{
    return p.apvts.getParameter (id)->getValue();
}

// Whether the text (left of the arrow) is drawn in this colour.
bool textIs (juce::Component& box, juce::uint32 colour)
{
    const auto image = test::render (box, juce::Colour (0xFF232323));
    return test::near (test::brightest (image, { 2, 2, box.getWidth() - 20, box.getHeight() - 4 }),
                       juce::Colour (colour), 8);
}
// A box of the given kind bound to one choice parameter of a fresh processor, sized and settled.
template <typename Box>
struct BoundBox
{
    ThisPluginAudioProcessor p;
    th::Parameters defs;
    Box box;

    BoundBox (const my::ChoiceParamDef& (*pick) (const th::Parameters&), int width)
    {
        box.attach (p.apvts, pick (defs), pick (defs).id);
        box.setSize (width, 20);
        test::pump();
    }
};

const my::ChoiceParamDef& typeDef (const th::Parameters& d)
{
    return d.type;
}

const my::ChoiceParamDef& oversamplingDef (const th::Parameters& d)
{
    return d.oversampling;
}
} // namespace

TEST (ComboBoxC, FillsSelectsAndBinds)
{
    ThisPluginAudioProcessor p;
    th::Parameters defs;
    p.apvts.getParameter ("boost")->setValueNotifyingHost (0.5f); // "x3"
    p.apvts.copyState();

    zyl::ComboBoxC box;
    box.attach (p.apvts, defs.boost, "boost");
    box.setSize (80, 20);
    test::pump();

    EXPECT_EQ (box.getNumItems(), 5);
    EXPECT_EQ (box.getItemText (4), "x10");
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (box.getComponentID(), "boost");

    // A choice in the list is one undo transaction.
    box.setSelectedId (5, juce::sendNotificationSync);
    test::flushParameterTree (p.apvts);
    EXPECT_FLOAT_EQ (normalised (p, "boost"), 1.0f);
    EXPECT_TRUE (p.undoManager.undo());
    EXPECT_FLOAT_EQ (normalised (p, "boost"), 0.5f);
    test::pump();
    EXPECT_EQ (box.getSelectedId(), 3);
}

TEST (ComboBoxC, ActiveAndInactiveColours)
{
    BoundBox<zyl::ComboBoxC> bound (typeDef, 100);
    auto& box = bound.box;

    EXPECT_TRUE (textIs (box, 0xFFCDCDCD));
    box.setActive (false);
    EXPECT_TRUE (textIs (box, 0xFF8C8C8C));
    EXPECT_FALSE (textIs (box, 0xFFCDCDCD));
    box.setActive (true);
    EXPECT_TRUE (textIs (box, 0xFFCDCDCD));

    // With the default colours the frame is the background.
    const auto image = test::render (box, juce::Colour (0xFF000000));
    EXPECT_EQ (test::argb (image, 0, 10), 0xFF232323u);
    EXPECT_EQ (test::argb (image, 50, 0), 0xFF232323u);
}

TEST (ComboBoxCFooter, GreyTextAndVisibleFrame)
{
    BoundBox<zyl::ComboBoxCFooter> bound (oversamplingDef, 60);
    auto& box = bound.box;

    EXPECT_TRUE (textIs (box, 0xFFA0A0A0));
    const auto image = test::render (box, juce::Colour (0xFF232323));
    const auto frame = juce::Colour (0xFF232323).overlaidWith (juce::Colour (0x80CDCDCD));
    EXPECT_TRUE (test::near (image.getPixelAt (0, 10), frame));
    EXPECT_TRUE (test::near (image.getPixelAt (30, 19), frame));
    EXPECT_EQ (test::argb (image, 30, 10), 0xFF232323u);
}

TEST (ComboBoxCLookAndFeel, ListMetrics)
{
    zyl::ComboBoxCLookAndFeel lf;
    int w = 0, h = 0;
    lf.getIdealPopupMenuItemSize ("Hard Clip", false, 20, w, h);
    EXPECT_EQ (w, 5);
    EXPECT_EQ (h, 15);
    EXPECT_EQ (lf.getPopupMenuBorderSize(), 2);

    juce::Image row (juce::Image::ARGB, 100, 15, true);
    juce::Graphics g (row);
    lf.active = false;
    lf.drawPopupMenuItem (g, { 0, 0, 100, 15 }, false, true, true, false, false, "", {}, nullptr, nullptr);
    EXPECT_TRUE (test::near (row.getPixelAt (50, 7), juce::Colour (0x80464646)));
}

TEST (ComboBoxCLookAndFeel, ListRowCentresTheTextWithItsDescenders)
{
    zyl::ComboBoxCLookAndFeel lf;
    juce::Image row (juce::Image::ARGB, 100, 15, true);
    juce::Graphics g (row);
    g.fillAll (juce::Colour (0xFF000000));
    lf.drawPopupMenuItem (g, { 0, 0, 100, 15 }, false, true, false, false, false, "Hard Clip", {}, nullptr,
                          nullptr);
    test::dump (row, "list-row");

    // 12.5 px text centred in the 15 px row ends 1.25 px above its bottom: the "p" is whole, the last row clear.
    const auto expected =
        test::referenceInk (row.getBounds(), 1.0f, "Hard Clip", 12.5f,
                            { 5.0f, test::centredBaseline (0.0f, 15.0f, 12.5f) }, row.getBounds());
    const auto actual = test::inkRows (row, row.getBounds());
    EXPECT_NEAR (actual.centre, expected.centre, 0.25);
    EXPECT_NEAR (actual.extent, expected.extent, 0.75);
    EXPECT_EQ (test::brightest (row, { 0, 14, 100, 1 }).getARGB(), 0xFF000000u);
}

TEST (ComboBoxCWithPreNextButton, LayoutStepsAndHover)
{
    ThisPluginAudioProcessor p;
    th::Parameters defs;
    zyl::ComboBoxCWithPreNextButton selector;
    juce::String hint;
    selector.hintTarget = &hint;
    selector.attach (p.apvts, defs.type, "type");
    selector.setSize (140, 20);

    EXPECT_EQ (selector.box.getBounds(), juce::Rectangle<int> (0, 0, 98, 20));
    EXPECT_EQ (selector.stepButtons.getBounds(), juce::Rectangle<int> (99, 0, 41, 20));
    EXPECT_EQ (selector.stepButtons.previousButton.getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (selector.stepButtons.nextButton.getBounds(), juce::Rectangle<int> (21, 0, 20, 20));
    EXPECT_EQ (selector.getComponentID(), "type");
    EXPECT_EQ (selector.box.getComponentID(), "");

    auto& next = selector.stepButtons.nextButton;
    auto& previous = selector.stepButtons.previousButton;

    // Previous from the first choice wraps to the last, next from the last to the first. Each step is written
    // into the tree at once: the tree's own timer would record it whenever it fires, and a step still pending
    // when the list choice below opens its transaction would be recorded in it (and undone with it).
    previous.triggerClick();
    test::flushParameterTree (p.apvts);
    EXPECT_FLOAT_EQ (normalised (p, "type"), 1.0f);
    next.triggerClick();
    test::flushParameterTree (p.apvts);
    EXPECT_FLOAT_EQ (normalised (p, "type"), 0.0f);
    next.triggerClick();
    test::flushParameterTree (p.apvts);
    EXPECT_NEAR (normalised (p, "type"), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ (selector.box.getSelectedId(), 2);

    // Steps join the open transaction instead of starting their own: one undo takes back the list choice and
    // the step after it.
    selector.box.setSelectedId (4, juce::sendNotificationSync);
    test::flushParameterTree (p.apvts);
    previous.triggerClick();
    test::flushParameterTree (p.apvts);
    EXPECT_NEAR (normalised (p, "type"), 2.0f / 3.0f, 1e-6f);
    p.undoManager.undo();
    EXPECT_NEAR (normalised (p, "type"), 1.0f / 3.0f, 1e-6f);

    // Hovering any part shows the selector's hint; moving between its parts keeps it, leaving clears it, and
    // painting changes nothing. The selector hears its parts' events as their mouse listener, as here.
    auto& box = selector.box;
    selector.mouseEnter (test::mouseEvent (box, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (hint, "type");
    EXPECT_TRUE (selector.hintShown);
    selector.mouseExit (test::mouseEvent (box, { 125, 5 }, { 125, 5 }));
    selector.mouseEnter (test::mouseEvent (next, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (hint, "type");
    test::render (selector);
    EXPECT_EQ (hint, "type");
    selector.mouseExit (test::mouseEvent (next, { 30, 5 }, { 30, 5 }));
    EXPECT_EQ (hint, "");
    EXPECT_FALSE (selector.hintShown);
    test::render (selector);
    EXPECT_EQ (hint, "");
}

TEST (ComboBoxCWithPreNextButton, InactiveChevrons)
{
    ThisPluginAudioProcessor p;
    th::Parameters defs;
    zyl::ComboBoxCWithPreNextButton selector;
    selector.attach (p.apvts, defs.type, "type");
    selector.setSize (140, 20);

    const auto chevronColours = [&] (juce::uint32 colour) {
        return test::containsColour (test::render (selector), { 99, 0, 41, 20 }, colour);
    };
    EXPECT_TRUE (chevronColours (0xFFCDCDCD));
    selector.setActive (false);
    EXPECT_TRUE (chevronColours (0xFF8C8C8C));
    EXPECT_FALSE (chevronColours (0xFFCDCDCD));
}
