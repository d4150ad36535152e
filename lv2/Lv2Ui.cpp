#include "lv2/Lv2Ui.h"

#include <cmath>

namespace juce
{
// JUCE's own (juce_events, Linux): dispatches one pending event; false when none was waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vexa::lv2
{

// The editor inside a window of ours, which is the child of the host's. The window takes the editor's size; the
// editor takes the window's only when the host asks for a size (ui:resize), within its own limits. Other changes
// of the window's size (a host's embedding code may configure the child window while it sets itself up) leave
// the editor as it is.
struct Lv2Ui::Window : juce::Component
{
    explicit Window (std::unique_ptr<juce::AudioProcessorEditor> editorToShow)
        : editor (std::move (editorToShow))
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    void resized() override
    {
        if (hostAsked)
            editor->setBoundsConstrained (getLocalBounds());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool hostAsked = false;
};

Lv2Ui::Lv2Ui (Lv2Plugin& pluginToShow, void* parentWindow, LV2UI_Write_Function write,
              LV2UI_Controller controllerIn, const LV2UI_Resize* resize)
    : runtime (JuceRuntime::get())
    , plugin (pluginToShow)
    , writeFunction (write)
    , controller (controllerIn)
    , hostResize (resize)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // What the host changed while no window was open reaches the parameter tree first, so that the first frame
    // (the curve reads the tree) shows it.
    plugin.tellListenersOfHostChanges();
    for (size_t i = 0; i < port::controlCount; ++i)
        hostValue[i] = plugin.parameter (i).convertFrom0to1 (plugin.parameter (i).getValue());

    window = std::make_unique<Window> (
        std::unique_ptr<juce::AudioProcessorEditor> (plugin.processor().createEditorIfNeeded()));
    window->setVisible (false);
    // Not resizable by the window system: the window tells the host it keeps the editor's size (JUCE's size
    // hints, see cmake/JuceGuiPatch.cmake); a host that wants another asks through ui:resize.
    window->addToDesktop (0, parentWindow);
    window->setVisible (true);
    window->editor->addComponentListener (this);
    if (hostResize != nullptr)
        hostResize->ui_resize (hostResize->handle, window->getWidth(), window->getHeight());
}

Lv2Ui::~Lv2Ui()
{
    window->editor->removeComponentListener (this);
    plugin.processor().editorBeingDeleted (window->editor.get());
    window->removeFromDesktop();
    window.reset();
    // What the closing left to do (JUCE deletes some of its objects asynchronously), while JUCE is still up.
    dispatchPendingEvents();
}

LV2UI_Widget Lv2Ui::widget() const noexcept
{
    return window->getWindowHandle();
}

void Lv2Ui::portEvent (uint32_t index, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr || index < port::firstControl
        || index >= port::firstControl + port::controlCount)
        return;

    const auto i = index - port::firstControl;
    const float value = controlPorts()[i].constrain (*static_cast<const float*> (buffer));
    if (std::isnan (value))
        return;
    hostValue[i] = value;

    // The window's controls follow the parameter; the DSP part takes the same value from the port.
    auto& parameter = plugin.parameter (i);
    const float normalised = parameter.convertTo0to1 (value);
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void Lv2Ui::dispatchPendingEvents()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

int Lv2Ui::idle()
{
    plugin.tellListenersOfHostChanges();
    dispatchPendingEvents();
    tellHostOfChanges();
    return 0;
}

void Lv2Ui::tellHostOfChanges()
{
    if (writeFunction == nullptr)
        return;
    for (size_t i = 0; i < port::controlCount; ++i)
    {
        const float normalised = plugin.parameter (i).getValue();
        const float value = plugin.parameter (i).convertFrom0to1 (normalised);
        if (value == hostValue[i])
            continue;
        hostValue[i] = value;
        // The host's own value, which the DSP part took from the port before the host told the window of it:
        // written back, it would be a touch that overwrites the host's automation.
        if (normalised == plugin.lastValueFromHost (i))
            continue;
        writeFunction (controller, port::firstControl + (uint32_t) i, sizeof (float), 0, &value);
    }
}

int Lv2Ui::resize (int width, int height)
{
    const juce::ScopedValueSetter<bool> asked (window->hostAsked, true);
    window->setSize (width, height);
    return 0;
}

void Lv2Ui::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The editor resized itself (its corner, a new scale) or within the limits of what the host asked: the
    // window and the host's follow.
    if (! wasResized)
        return;
    window->setSize (component.getWidth(), component.getHeight());
    if (hostResize != nullptr)
        hostResize->ui_resize (hostResize->handle, component.getWidth(), component.getHeight());
}

} // namespace vexa::lv2
