// The LV2 entry points: the plug-ins' descriptors (the DSP part, stereo and mono) and their windows' (X11 UIs),
// tables of plain functions around Lv2Plugin and Lv2Ui.

#include "lv2/Features.h"
#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Ui.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstring>

#if ! defined(VEXA_LV2_URI) || ! defined(VEXA_LV2_MONO_URI)
#error "VEXA_LV2_URI and VEXA_LV2_MONO_URI name the stereo and the mono plug-in"
#endif

namespace
{
using vexa::lv2::featureData;
using vexa::lv2::Lv2Plugin;
using vexa::lv2::Lv2Ui;

// The handle is the pointer that instantiate returned, so the cast gives back that Lv2Plugin.
Lv2Plugin* pluginOf (LV2_Handle handle)
{
    return static_cast<Lv2Plugin*> (handle);
}

// The stereo plug-in and the mono one differ only in their URI and their number of audio channels.
template <uint32_t channels>
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*,
                        const LV2_Feature* const* features)
{
    // Written as a negated comparison so that NaN fails along with zero and negatives. For
    // example, NaN > 0.0 is false, so NaN returns nullptr.
    if (! (sampleRate > 0.0))
        return nullptr;
    // An exception must not cross the C interface to the host. A failed construction returns
    // nullptr, which the host treats as a failed instantiation.
    try
    {
        return new Lv2Plugin (sampleRate, features, channels);
    }
    catch (...)
    {
        return nullptr;
    }
}

constexpr LV2_Descriptor pluginDescriptor (const char* uri, decltype (LV2_Descriptor::instantiate) create)
{
    // The fields follow LV2_Descriptor's order: URI, instantiate, connect_port, activate, run,
    // deactivate, cleanup and extension_data. Each callback casts its handle back through
    // pluginOf.
    return {
        uri,
        create,
        [] (LV2_Handle handle, uint32_t port, void* data) { pluginOf (handle)->connect (port, data); },
        [] (LV2_Handle handle) { pluginOf (handle)->activate(); },
        [] (LV2_Handle handle, uint32_t numSamples) { pluginOf (handle)->run (numSamples); },
        [] (LV2_Handle handle) { pluginOf (handle)->deactivate(); },
        [] (LV2_Handle handle) { delete pluginOf (handle); },
        [] (const char*) -> const void* { return nullptr; },
    };
}

// The template argument is the channel count given to Lv2Plugin: 2 here and 1 for mono.
const LV2_Descriptor stereoPlugin = pluginDescriptor (VEXA_LV2_URI, instantiate<2>);
const LV2_Descriptor monoPlugin = pluginDescriptor (VEXA_LV2_MONO_URI, instantiate<1>);

Lv2Ui* uiOf (LV2UI_Handle handle)
{
    return static_cast<Lv2Ui*> (handle);
}

const LV2UI_Idle_Interface idleInterface { [] (LV2UI_Handle handle) { return uiOf (handle)->idle(); } };
// The first field is the feature handle, left null. When this struct comes from extension_data,
// the host passes the UI handle, which uiOf casts back.
const LV2UI_Resize resizeInterface { nullptr, [] (LV2UI_Feature_Handle handle, int width, int height)
                                     { return uiOf (handle)->resize (width, height); } };

// Each plug-in has its own window URI; the window is the same.
template <const char* ownPluginUri>
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char*,
                            LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    // The window shows the running instance's processor: it needs the instance and a window to live in.
    auto* instance =
        static_cast<Lv2Plugin*> (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI)));
    auto* parent = const_cast<void*> (featureData (features, LV2_UI__parent));
    // Instance access and ui:parent are both required. Without the running instance there is
    // nothing to show, and without a parent there is nowhere to embed the window.
    if (pluginUri == nullptr || std::strcmp (pluginUri, ownPluginUri) != 0 || instance == nullptr
        || parent == nullptr || widget == nullptr)
        return nullptr;

    // ui:resize is optional, so Lv2Ui may receive a null pointer here.
    auto* ui = new Lv2Ui (*instance, parent, write, controller,
                          static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize)));
    *widget = ui->widget();
    return ui;
}

constexpr LV2UI_Descriptor uiDescriptor (const char* uiUri, decltype (LV2UI_Descriptor::instantiate) create)
{
    return {
        uiUri,
        create,
        [] (LV2UI_Handle handle) { delete uiOf (handle); },
        [] (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
        { uiOf (handle)->portEvent (port, size, format, buffer); },
        [] (const char* uri) -> const void*
        {
            // Only the idle and resize interfaces are offered. Any other URI gets nullptr.
            if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
                return &idleInterface;
            if (std::strcmp (uri, LV2_UI__resize) == 0)
                return &resizeInterface;
            return nullptr;
        },
    };
}

// A non-type template argument must point to an object with static storage. That is why named
// arrays are used here rather than the macros' string literals.
constexpr char stereoUri[] = VEXA_LV2_URI;
constexpr char monoUri[] = VEXA_LV2_MONO_URI;
const LV2UI_Descriptor stereoUi = uiDescriptor (VEXA_LV2_URI ":ui", instantiateUi<stereoUri>);
const LV2UI_Descriptor monoUi = uiDescriptor (VEXA_LV2_MONO_URI ":ui", instantiateUi<monoUri>);
} // namespace

// Hosts ask for index 0, 1 and so on until they get nullptr. Here that means two plug-ins.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &stereoPlugin : index == 1 ? &monoPlugin : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    // Uses the same indexes as lv2_descriptor: 0 is stereo and 1 is mono.
    return index == 0 ? &stereoUi : index == 1 ? &monoUi : nullptr;
}
