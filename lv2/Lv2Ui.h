#pragma once

#include "lv2/Lv2Plugin.h"

#include <lv2/ui/ui.h>

#include <array>
#include <memory>

namespace vexa::lv2
{

/** The window part of the LV2 plug-in: the processor's own editor, embedded in the window the host gives
    (ui:parent), on the host's UI thread, which becomes JUCE's message thread. JUCE's events are dispatched
    from the host's idle calls (ui:idleInterface), so no message thread of ours wakes while nothing happens.

    The ports stay the truth: a change made in the window (a drag, a menu, undo or redo) is written to its port
    through the host's write function, so that the host's controls, automation and saved sessions follow it, and
    a value the host sends (port_event) moves the window's controls. */
class Lv2Ui : private juce::ComponentListener
{
public:
    Lv2Ui (Lv2Plugin& plugin, void* parentWindow, LV2UI_Write_Function write, LV2UI_Controller controller,
           const LV2UI_Resize* resize);
    ~Lv2Ui() override;

    LV2UI_Widget widget() const noexcept;

    /** A port's value from the host. */
    void portEvent (uint32_t portIndex, uint32_t bufferSize, uint32_t format, const void* buffer);
    /** The host's idle call: JUCE's pending events, then any change made in the window, to the host. */
    int idle();
    /** The host resizes the window. */
    int resize (int width, int height);

    /** Dispatches JUCE's pending events on the calling (the host's UI) thread. */
    static void dispatchPendingEvents();

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void tellHostOfChanges();

    std::shared_ptr<JuceRuntime> runtime;

    Lv2Plugin& plugin;
    LV2UI_Write_Function writeFunction;
    LV2UI_Controller controller;
    const LV2UI_Resize* hostResize;

    // What the host was told (or told us) last, per control port, in the port's own values.
    std::array<float, port::controlCount> hostValue {};

    struct Window;
    std::unique_ptr<Window> window;
};

} // namespace vexa::lv2
