/*
 * Builds the header and menu icons as paths in their own coordinate systems. The power icon uses
 * lines and curves; the others are straight-edged polygons. Each IconPaths construction builds all
 * four paths anew, then sets them to fill with the non-zero rule.
 */
#include "widgets/IconPaths.h"

namespace
{
// Two closed subpaths. The bar spans x 11 to 13 and y 3 to 13. The ring is a single outline: inner
// arc of radius 7 and outer arc of radius 9 around (12, 12). Its ends meet between (6.17, 5.17)
// and (17.83, 5.17), which leaves the gap at the top.
juce::Path powerIcon()
{
    juce::Path p;
    p.startNewSubPath (13.0f, 3.0f);
    p.lineTo (11.0f, 3.0f);
    p.lineTo (11.0f, 13.0f);
    p.lineTo (13.0f, 13.0f);
    p.lineTo (13.0f, 3.0f);
    p.closeSubPath();

    p.startNewSubPath (17.83f, 5.17f);
    p.lineTo (16.41f, 6.59f);
    p.cubicTo (17.99f, 7.86f, 19.0f, 9.81f, 19.0f, 12.0f);
    p.cubicTo (19.0f, 15.87f, 15.87f, 19.0f, 12.0f, 19.0f);
    p.cubicTo (8.13f, 19.0f, 5.0f, 15.87f, 5.0f, 12.0f);
    p.cubicTo (5.0f, 9.81f, 6.01f, 7.86f, 7.58f, 6.58f);
    p.lineTo (6.17f, 5.17f);
    p.cubicTo (4.23f, 6.82f, 3.0f, 9.26f, 3.0f, 12.0f);
    p.cubicTo (3.0f, 16.97f, 7.03f, 21.0f, 12.0f, 21.0f);
    p.cubicTo (16.97f, 21.0f, 21.0f, 16.97f, 21.0f, 12.0f);
    p.cubicTo (21.0f, 9.26f, 19.77f, 6.82f, 17.83f, 5.17f);
    p.closeSubPath();
    return p;
}

// The first point starts the subpath, every later point adds a straight edge, and the shape is
// closed at the end.
juce::Path polygon (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (const auto& point : points)
    {
        if (first)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
        first = false;
    }
    p.closeSubPath();
    return p;
}

juce::Path menuIcon()
{
    juce::Path p;
    // Each bar is 720 wide and 80 tall, with tops at -320, -520 and -720, so the three span y -720
    // to -240. Only the proportions survive fitting.
    for (const float top : { -320.0f, -520.0f, -720.0f })
        p.addPath (polygon (
            { { 120, top + 80 }, { 120, top }, { 840, top }, { 840, top + 80 }, { 120, top + 80 } }));
    return p;
}
} // namespace

IconPaths::IconPaths()
    : power (powerIcon())
    , back (polygon ({ { 20, 11 },
                       { 7.83f, 11 },
                       { 13.42f, 5.41f },
                       { 12, 4 },
                       { 4, 12 },
                       { 12, 20 },
                       { 13.41f, 18.59f },
                       { 7.83f, 13 },
                       { 20, 13 },
                       { 20, 11 } }))
    , forward (polygon ({ { 12, 4 },
                          { 10.59f, 5.41f },
                          { 16.17f, 11 },
                          { 4, 11 },
                          { 4, 13 },
                          { 16.17f, 13 },
                          { 10.59f, 18.59f },
                          { 12, 20 },
                          { 20, 12 } }))
    , menu (menuIcon())
{
    // Non-zero winding fills any area the outlines enclose, whatever direction each subpath runs.
    for (auto* icon : { &power, &back, &forward, &menu })
        icon->setUsingNonZeroWinding (true);
}
