# JUCE 7.0.5's window code (juce_gui_basics), with three changes. Each replaced passage is checked first: a JUCE
# whose code differs stops the configuration rather than build something nobody tested.
#
# Linux: JUCE looks several of the window manager's atoms up "only if they exist" (WM_PROTOCOLS, WM_STATE,
# _NET_WM_WINDOW_TYPE, _MOTIF_WM_HINTS, ...) and then sets and reads window properties with them. On an X
# server without a window manager none exist, the lookups give atom 0, the server answers BadAtom, and Xlib's
# default error handler ends the process: the host, with every plug-in in it. The changed code creates the atoms
# when it looks them up, as X lets any client do; with a window manager they exist already and nothing changes.
#
# Linux: a window that is not resizable (a plug-in window embedded in a host's, among others) says so through
# its size hints, min = max = its size, which JUCE writes in updateConstraints; but setBounds then writes hints
# of its own, with the size and no limits, over them, each time the window's bounds change. Hosts that embed
# through suil's X11 wrappers (jalv, Ardour) read the limits: without them they stretched the window to their own
# width and left a strip it never paints. The changed setBounds keeps the limits of a window that is not
# resizable; resizable windows get the hints they had.
#
# Windows: each display's repaints are paced by a thread that waits for the vertical blank
# (IDXGIOutput::WaitForVBlank) and paints after each one. Where that wait fails at once (Wine 8 implements it as
# a stub, and real Windows fails it with the display off or in some remote sessions) nothing ever paced a paint:
# the window showed its first frame and never changed again, while the plug-in worked underneath. The changed
# thread paces paints by the clock at the display's refresh rate (60 Hz when the rate is unknown) whenever the
# wait fails, and sleeps between them. The display list it works from is also left empty, rather than
# dereferencing a null factory, when DXGI cannot be created at all.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
set(_gui_dir "${JUCE_MODULES_DIR}/juce_gui_basics")
set(_gui_patched_dir "${CMAKE_BINARY_DIR}/juce-gui-basics")
set(_gui_what "JUCE's window code (${_gui_dir}, cmake/JuceGuiPatch.cmake)")

file(READ "${_gui_dir}/native/x11/juce_linux_XWindowSystem.cpp" _x11)
vexa_replace_known(_x11
"Atom XWindowSystemUtilities::Atoms::getIfExists (::Display* display, const char* name)
{
    return X11Symbols::getInstance()->xInternAtom (display, name, True);
}"
"Atom XWindowSystemUtilities::Atoms::getIfExists (::Display* display, const char* name)
{
    // Created if missing: without a window manager a missing atom would be 0, which the server refuses with an
    // error that ends the process (see cmake/JuceGuiPatch.cmake).
    return X11Symbols::getInstance()->xInternAtom (display, name, False);
}" "${_gui_what}")

vexa_replace_known(_x11
"            hints->width  = newBounds.getWidth();
            hints->height = newBounds.getHeight();
            X11Symbols::getInstance()->xSetWMNormalHints (display, windowH, hints.get());"
"            hints->width  = newBounds.getWidth();
            hints->height = newBounds.getHeight();

            // These hints replace the ones updateConstraints just wrote: a window that is not resizable keeps
            // its limits (see cmake/JuceGuiPatch.cmake).
            if ((peer->getStyleFlags() & ComponentPeer::windowIsResizable) == 0)
            {
                hints->min_width  = hints->max_width  = newBounds.getWidth();
                hints->min_height = hints->max_height = newBounds.getHeight();
                hints->flags |= PMinSize | PMaxSize;
            }

            X11Symbols::getInstance()->xSetWMNormalHints (display, windowH, hints.get());" "${_gui_what}")

file(READ "${_gui_dir}/native/juce_win32_Windowing.cpp" _win32)
vexa_replace_known(_win32
"    void run() override
    {
        while (! threadShouldExit())
        {
            if (output->WaitForVBlank() == S_OK)
                triggerAsyncUpdate();
            else
                Thread::sleep (1);
        }
    }"
"    void run() override
    {
        // Where the wait for the vertical blank fails (see cmake/JuceGuiPatch.cmake), the clock paces the paints
        // at the display's rate instead.
        const double period = 1000.0 / getRefreshRate();
        double next = Time::getMillisecondCounterHiRes() + period;

        while (! threadShouldExit())
        {
            if (output->WaitForVBlank() == S_OK)
            {
                triggerAsyncUpdate();
                next = Time::getMillisecondCounterHiRes() + period;
                continue;
            }

            const auto now = Time::getMillisecondCounterHiRes();

            if (now < next)
            {
                wait (jmax (1, roundToInt (next - now)));
                continue;
            }

            triggerAsyncUpdate();
            next = jmax (next + period, now);
        }
    }

    double getRefreshRate() const
    {
        MONITORINFOEXW info{};
        info.cbSize = sizeof (info);
        DEVMODEW mode{};
        mode.dmSize = sizeof (mode);

        if (GetMonitorInfoW (monitor, &info)
            && EnumDisplaySettingsW (info.szDevice, ENUM_CURRENT_SETTINGS, &mode)
            && mode.dmDisplayFrequency > 1)
            return (double) mode.dmDisplayFrequency;

        return 60.0; // \"0\" and \"1\" mean the hardware's default: unknown
    }" "${_gui_what}")
vexa_replace_known(_win32
"        CreateDXGIFactory (__uuidof (IDXGIFactory), (void**)factory.resetAndGetPointerAddress());
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        UINT i = 0;"
"        CreateDXGIFactory (__uuidof (IDXGIFactory), (void**)factory.resetAndGetPointerAddress());
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        // No DXGI at all: no displays to pace by (see cmake/JuceGuiPatch.cmake).
        if (factory == nullptr)
            return;

        UINT i = 0;" "${_gui_what}")

vexa_write_if_changed("${_gui_patched_dir}/native/x11/juce_linux_XWindowSystem.cpp" "${_x11}")
vexa_write_if_changed("${_gui_patched_dir}/native/juce_win32_Windowing.cpp" "${_win32}")
# The module's own unity file, copied beside the changed files: its relative includes find those first, and
# every other file through the module's folder.
file(READ "${_gui_dir}/juce_gui_basics.cpp" _unity)
vexa_write_if_changed("${_gui_patched_dir}/juce_gui_basics.cpp" "${_unity}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_gui_dir}/juce_gui_basics.cpp"
    "${_gui_dir}/native/x11/juce_linux_XWindowSystem.cpp" "${_gui_dir}/native/juce_win32_Windowing.cpp")

get_target_property(_gui_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM _gui_sources REPLACE ".*/juce_gui_basics/juce_gui_basics.cpp$" "${_gui_patched_dir}/juce_gui_basics.cpp")
set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES ${_gui_sources})
target_include_directories(juce_gui_basics INTERFACE "${_gui_dir}")
