/*
 * Checks the plug-in header strip: its caption and power button, whose drawing follows the
 * processor's "active" parameter; the links menu, which opens a page for each pick and then
 * returns to no selection; the undo and redo buttons working through the processor's undo manager;
 * and the logo's drawing. Tests that change a parameter pump messages before they look at the
 * result. The menu test captures standard output to check the line printed for each change.
 */
#include "plugin/PluginProcessor.h"
#include "sections/HeaderZylarD.h"
#include "sections/MakerLinks.h"
#include "support/MessagePump.h"
#include "support/Render.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

TEST (Header, CaptionAndPowerButton)
{
    // Default-constructed, the bar holds its placeholder caption, while the section below shows
    // the plug-in's own.
    zyl::HeaderZylarD plain;
    EXPECT_EQ (plain.caption, "DEVICE NAME");

    ThisPluginAudioProcessor p;
    my::SectionHeader section (p);
    // 399 by 32 matches the header's bounds in the full window layout.
    section.setBounds (0, 0, 399, 32);
    auto& bar = section.bar;
    EXPECT_EQ (bar.captionLabel.getText(), "VEXA");
    EXPECT_EQ (bar.powerButton.getComponentID(), "active");

    auto image = test::render (section);
    // Pixel (6, 16) falls inside the power button, which the window layout places at x 5 to 24 and
    // y 6 to 25.
    EXPECT_EQ (test::argb (image, 6, 16), 0xFF5FB4FFu) << "power on";
    EXPECT_EQ (bar.captionLabel.findColour (juce::Label::textColourId).getARGB(), 0xFFDCDCDCu);

    // Switching "active" off must repaint the button in its off colour.
    p.apvts.getParameter ("active")->setValueNotifyingHost (0.0f);
    test::pump();
    image = test::render (section);
    EXPECT_EQ (test::argb (image, 6, 16), 0xFF232323u) << "power off";
}

TEST (Header, MenuPrintsItsPicksOpensThePageAndKeepsNoSelection)
{
    th::MenuComboBox menu;
    std::vector<juce::String> opened;
    menu.openPage = [&] (const juce::URL& url) { opened.push_back (url.toString (false)); };

    std::ostringstream captured;
    // std::cout is redirected so the menu's printed change lines can be compared, and the old
    // buffer is put back before any assertion runs.
    auto* previous = std::cout.rdbuf (captured.rdbuf());
    // Contact is picked twice. Each pick returns the menu to no selection, so the repeat is still
    // a change and opens the page again.
    for (int pick = 0; pick < 2; ++pick)
    {
        menu.setSelectedId (th::MenuComboBox::contact, juce::sendNotificationSync);
        test::pump();
    }
    menu.setSelectedId (th::MenuComboBox::website, juce::sendNotificationSync);
    test::pump();
    std::cout.rdbuf (previous);

    // Each pick prints its id and then 0 for the reset. Contact is 2 and website is 1, which gives
    // six lines for three picks.
    EXPECT_EQ (captured.str(),
               "onChange: 2\nonChange: 0\nonChange: 2\nonChange: 0\nonChange: 1\nonChange: 0\n");
    EXPECT_EQ (menu.getSelectedId(), 0);
    ASSERT_EQ (opened.size(), 3u);
    EXPECT_EQ (opened[0], juce::URL (makerLinks::contact).toString (false));
    EXPECT_EQ (opened[2], juce::URL (makerLinks::website).toString (false));
    EXPECT_EQ (menu.getItemText (0), "Open Zylar Website");
    EXPECT_EQ (menu.getItemText (1), "Contact");
}

TEST (Header, UndoButtonRestoresADialChange)
{
    ThisPluginAudioProcessor p;
    my::SectionHeader section (p);
    // Gestures made through an attachment that is given the undo manager are recorded as undoable.
    // The callback is empty because the test reads the raw value instead.
    juce::ParameterAttachment gain (
        *p.apvts.getParameter ("gain"), [] (float) {}, &p.undoManager);
    gain.beginGesture();
    gain.setValueAsPartOfGesture (4.0f);
    gain.endGesture();
    p.apvts.copyState();

    section.bar.undoRedo.undoButton.triggerClick();
    test::pump();
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("gain")->load(), 0.0f);
    section.bar.undoRedo.redoButton.triggerClick();
    test::pump();
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("gain")->load(), 4.0f);
}

TEST (Logo, DrawsInItsTwoColoursWithinItsBox)
{
    zyl::LogoZylar logo;
    logo.setSize (37, 9);
    logo.foregroundColour = juce::Colour (0xFFCDCDCD);
    logo.backgroundColour = juce::Colour (0xFF232323);
    const auto image = test::render (logo, juce::Colour (0xFF232323));
    EXPECT_TRUE (test::containsColour (image, image.getBounds(), 0xFFCDCDCD));
    int lit = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x)
            lit += image.getPixelAt (x, y).getRed() > 0x60 ? 1 : 0;
    // Between 40 pixels and half of the 333-pixel box (166) must be brighter than red 0x60, so the
    // logo is neither blank nor a filled block.
    EXPECT_GT (lit, 40);
    EXPECT_LT (lit, 37 * 9 / 2);
}
