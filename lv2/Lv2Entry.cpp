// The LV2 entry points: the plug-in's descriptor (the DSP part) and its window's (an X11 UI), both tables of
// plain functions around Lv2Plugin and Lv2Ui.

#include "lv2/Features.h"
#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Ui.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstring>

#ifndef VEXA_LV2_URI
#error "VEXA_LV2_URI names the plug-in"
#endif

namespace
{
using vexa::lv2::featureData;
using vexa::lv2::Lv2Plugin;
using vexa::lv2::Lv2Ui;

Lv2Plugin* pluginOf (LV2_Handle handle)
{
    return static_cast<Lv2Plugin*> (handle);
}

const LV2_Descriptor pluginDescriptor {
    VEXA_LV2_URI,
    [] (const LV2_Descriptor*, double sampleRate, const char*,
        const LV2_Feature* const* features) -> LV2_Handle
    {
        if (! (sampleRate > 0.0))
            return nullptr;
        try
        {
            return new Lv2Plugin (sampleRate, features);
        }
        catch (...)
        {
            return nullptr;
        }
    },
    [] (LV2_Handle handle, uint32_t port, void* data) { pluginOf (handle)->connect (port, data); },
    [] (LV2_Handle handle) { pluginOf (handle)->activate(); },
    [] (LV2_Handle handle, uint32_t numSamples) { pluginOf (handle)->run (numSamples); },
    [] (LV2_Handle handle) { pluginOf (handle)->deactivate(); },
    [] (LV2_Handle handle) { delete pluginOf (handle); },
    [] (const char*) -> const void* { return nullptr; },
};

Lv2Ui* uiOf (LV2UI_Handle handle)
{
    return static_cast<Lv2Ui*> (handle);
}

const LV2UI_Idle_Interface idleInterface { [] (LV2UI_Handle handle) { return uiOf (handle)->idle(); } };
const LV2UI_Resize resizeInterface { nullptr, [] (LV2UI_Feature_Handle handle, int width, int height)
                                     { return uiOf (handle)->resize (width, height); } };

const LV2UI_Descriptor uiDescriptor {
    VEXA_LV2_URI ":ui",
    [] (const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
        LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle
    {
        // The window shows the running instance's processor: it needs the instance and a window to live in.
        auto* instance =
            static_cast<Lv2Plugin*> (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI)));
        auto* parent = const_cast<void*> (featureData (features, LV2_UI__parent));
        if (std::strcmp (pluginUri, VEXA_LV2_URI) != 0 || instance == nullptr || parent == nullptr
            || widget == nullptr)
            return nullptr;

        auto* ui = new Lv2Ui (*instance, parent, write, controller,
                              static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize)));
        *widget = ui->widget();
        return ui;
    },
    [] (LV2UI_Handle handle) { delete uiOf (handle); },
    [] (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    { uiOf (handle)->portEvent (port, size, format, buffer); },
    [] (const char* uri) -> const void*
    {
        if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
            return &idleInterface;
        if (std::strcmp (uri, LV2_UI__resize) == 0)
            return &resizeInterface;
        return nullptr;
    },
};
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &pluginDescriptor : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &uiDescriptor : nullptr;
}
