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
set(_gui_dir "${JUCE_MODULES_DIR}/juce_gui_basics")
set(_gui_patched_dir "${CMAKE_BINARY_DIR}/juce-gui-basics")

vexa_patched_juce_file(juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp _x11)
vexa_patched_juce_file(juce_gui_basics/native/juce_win32_Windowing.cpp _win32)

vexa_write_if_changed("${_gui_patched_dir}/native/x11/juce_linux_XWindowSystem.cpp" "${_x11}")
vexa_write_if_changed("${_gui_patched_dir}/native/juce_win32_Windowing.cpp" "${_win32}")
# The module's own unity file, copied beside the changed files: its relative includes find those first, and
# every other file through the module's folder.
file(READ "${_gui_dir}/juce_gui_basics.cpp" _unity)
vexa_write_if_changed("${_gui_patched_dir}/juce_gui_basics.cpp" "${_unity}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_gui_dir}/juce_gui_basics.cpp")

get_target_property(_gui_sources juce_gui_basics INTERFACE_SOURCES)
vexa_swap_source(_gui_sources ".*/juce_gui_basics/juce_gui_basics.cpp$" "${_gui_patched_dir}/juce_gui_basics.cpp"
    "JUCE's window code (juce_gui_basics)")
set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES ${_gui_sources})
target_include_directories(juce_gui_basics INTERFACE "${_gui_dir}")
