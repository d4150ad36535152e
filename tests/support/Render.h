#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace test
{

/** Writes the image as a PNG into $VEXA_DUMP_DIR when that is set: for looking at what a test saw. */
inline void dump (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VEXA_DUMP_DIR", {});
    if (dir.isEmpty())
        return;
    juce::FileOutputStream out (juce::File (dir).getChildFile (name + ".png"));
    if (out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

/** Paints a component (and its children) over an opaque background, as it shows inside its section. */
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colour (0xFF000000))
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                       juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    dump (image, component.getComponentID().isNotEmpty() ? component.getComponentID() : component.getName());
    return image;
}

inline juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** Colours equal within `tolerance` per channel: blending through premultiplied alpha rounds. */
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto close = [&] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
        && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

/** Whether any pixel in the area has exactly this colour. */
inline bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 colour)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (argb (image, x, y) == colour)
                return true;
    return false;
}

/** The brightest pixel in the area: for antialiased text on a dark ground, the text colour where a glyph's
    stem covers a whole pixel. */
inline juce::Colour brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best (0xFF000000);
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                best = image.getPixelAt (x, y);
    return best;
}

/** A mouse event on a component, at a position in its coordinates. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::Point<float> downPosition, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &component, &component, now, downPosition, now, 1,
                             position != downPosition);
}

} // namespace test
