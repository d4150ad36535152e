// JUCE's X11 declarations (its display and the X functions it loads) are needed here only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "lv2/FixedSizeHints.h"

namespace vexa::lv2
{

void holdWindowSize (void* nativeWindow, int width, int height)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    // Without a JUCE X11 display, a window or a positive size, there is nothing to hint, so the
    // call does nothing.
    if (system == nullptr || system->getDisplay() == nullptr || nativeWindow == nullptr || width <= 0
        || height <= 0)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (auto* hints = x.xAllocSizeHints())
    {
        // Setting the minimum and maximum to the same size tells the window manager that the
        // window cannot be resized.
        hints->flags = PMinSize | PMaxSize | USSize;
        hints->width = hints->min_width = hints->max_width = width;
        hints->height = hints->min_height = hints->max_height = height;
        x.xSetWMNormalHints (system->getDisplay(), (::Window) (juce::pointer_sized_uint) nativeWindow, hints);
        x.xFree (hints);
        // The flush sends the new hints to the X server now rather than with later requests.
        x.xFlush (system->getDisplay());
    }
}

} // namespace vexa::lv2
