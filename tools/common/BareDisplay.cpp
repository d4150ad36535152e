/*
 * Opens a private connection to the default X display and interns a fixed list of window-manager
 * atoms on it, so the server already holds them when another client looks them up; returns false
 * when no display opens.
 */
#include "common/BareDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace vexa
{

bool prepareDisplayWithoutWindowManager()
{
    // Static, so the connection opens once and stays open for the life of the process; a later
    // call reuses it, and a failed open is not retried.
    static Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    for (const char* name : { "WM_PROTOCOLS",
                              "WM_TAKE_FOCUS",
                              "WM_DELETE_WINDOW",
                              "_NET_WM_PING",
                              "WM_CHANGE_STATE",
                              "WM_STATE",
                              "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_FULLSCREEN",
                              "_NET_FRAME_EXTENTS",
                              "_NET_WORKAREA",
                              "_MOTIF_WM_HINTS",
                              "_NET_WM_ALLOWED_ACTIONS",
                              "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_ACTION_MOVE",
                              "_NET_WM_ACTION_RESIZE",
                              "_NET_WM_ACTION_CLOSE",
                              "_NET_WM_ACTION_MINIMIZE",
                              "_NET_WM_ACTION_MAXIMIZE_HORZ",
                              "_NET_WM_ACTION_MAXIMIZE_VERT",
                              "_NET_WM_ACTION_FULLSCREEN" })
        XInternAtom (display, name, False);
    // Waits until the server has handled every request, so the atoms exist when this returns.
    XSync (display, False);
    return true;
}

} // namespace vexa
