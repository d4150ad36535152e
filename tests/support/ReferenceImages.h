#pragma once

// Comparing what a screen shows with the window's reference images (tests/editor/reference) where the picture
// comes from elsewhere than the reference's own renderer: another system's text rasteriser (Windows), or the
// window as a host's screen shows it.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace test
{

/** The gain dial's centre in the window at scale 1, as the reference images show it: where a test drags. */
inline const juce::Point<int> gainDialCentre { 109, 260 };

/** How far two pictures of the same window differ. */
struct Difference
{
    int pixels = 0;      // pixels that differ at all
    int largePixels = 0; // pixels where a channel differs by more than antialiasing moves it
    juce::Rectangle<int> largeArea;
};

inline Difference compare (const juce::Image& image, const juce::Image& reference)
{
    Difference d;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y);
            const auto b = reference.getPixelAt (x, y);
            const int channel =
                std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                            std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
            if (channel == 0)
                continue;
            ++d.pixels;
            if (channel > 96)
            {
                ++d.largePixels;
                d.largeArea = d.largeArea.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                    : d.largeArea.getUnion ({ x, y, 1, 1 });
            }
        }
    return d;
}

// What text rasterised from other glyph outlines changes (measured under Wine 8.0, GDI's outlines against
// FreeType's: up to 1.85 % of the pixels differ, up to 0.16 % by more than 96 levels, all within text). A
// control drawn wrongly, a stale, shifted or unpainted window moves far more pixels far more.
constexpr double maxDifferingShare = 0.025;
constexpr double maxLargeShare = 0.003;

/** The reference image `name` from `folder`, or an invalid image. */
inline juce::Image referenceImage (const juce::File& folder, const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (folder.getChildFile (name + ".png"));
}

/** The picture shows what the reference shows, within what another text rasteriser changes. */
inline ::testing::AssertionResult looksLike (const juce::Image& image, const juce::Image& reference)
{
    if (! reference.isValid())
        return ::testing::AssertionFailure() << "no reference image";
    if (image.getBounds() != reference.getBounds())
        return ::testing::AssertionFailure() << "the picture is " << image.getBounds().toString()
                                             << ", the reference " << reference.getBounds().toString();
    const auto d = compare (image, reference);
    const double area = image.getWidth() * image.getHeight();
    auto result = d.pixels / area <= maxDifferingShare && d.largePixels / area <= maxLargeShare
                      ? ::testing::AssertionSuccess()
                      : ::testing::AssertionFailure();
    return result << d.pixels << " pixels differ (" << 100.0 * d.pixels / area << " %), " << d.largePixels
                  << " by more than 96 levels, within " << d.largeArea.toString();
}

/** The picture is the reference, pixel for pixel: for a window drawn by the same renderer as the reference
    (Linux), as any host shows it. */
inline ::testing::AssertionResult identical (const juce::Image& image, const juce::Image& reference)
{
    if (! reference.isValid() || image.getBounds() != reference.getBounds())
        return looksLike (image, reference);
    const auto d = compare (image, reference);
    if (d.pixels == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d.pixels << " pixels differ, " << d.largePixels
                                         << " by more than 96 levels, within " << d.largeArea.toString();
}

} // namespace test
