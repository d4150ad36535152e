#pragma once

namespace vexa::lv2
{

/** Tells the embedding host, through the X window's size hints, that the window keeps the given size: suil's X11
    wrappers (jalv, Ardour) then leave it at that size and centre it in the space they have, instead of
    stretching it to their own width and leaving a strip the editor never paints. JUCE writes the window's hints
    whenever it sets the window's bounds (without these limits), so this is said again after each change. */
void holdWindowSize (void* nativeWindow, int width, int height);

} // namespace vexa::lv2
