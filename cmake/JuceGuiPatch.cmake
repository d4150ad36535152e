# JUCE 7.0.5's window code (juce_gui_basics), with the changes cmake/juce-patches/0009 to 0012 make (their headers
# say what and why; docs/architecture.md lists them with their tests):
#
# - X11: the window manager's atoms are created when JUCE looks them up, so that a window on an X server without
#   a window manager does not end the process with BadAtom;
# - X11: a window that is not resizable keeps its size limits in the hints setBounds writes, so that hosts
#   embedding through suil do not stretch it;
# - Windows: paints are paced by the clock where the wait for the vertical blank fails (Wine 8, a display that is
#   off), so that the window does not freeze on its first frame; and no display list is read from a DXGI factory
#   that could not be created.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
vexa_use_patched_juce_sources(juce_gui_basics juce_gui_basics "${CMAKE_BINARY_DIR}/juce-gui-basics"
    "JUCE's window code (juce_gui_basics)"
    UNITY juce_gui_basics.cpp
    PATCHED native/x11/juce_linux_XWindowSystem.cpp native/juce_win32_Windowing.cpp)
