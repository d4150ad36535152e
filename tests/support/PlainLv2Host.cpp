// An LV2 host that is not JUCE's, on lilv and Xlib alone, as small Linux hosts are built: it runs the plug-in
// and opens its window (an X11 UI) in a window of its own, calls the window's idle interface as suil does,
// asks it for another size, and closes and opens it again and again. It prints what a test checks: the
// process's open files, threads and memory after each close, and the sizes the window took.
//
//   vexa-plain-lv2-host BUNDLE_FOLDER PLUGIN_URI CYCLES CAPTURE.ppm
//   vexa-plain-lv2-host BUNDLE_FOLDER PLUGIN_URI audio closed|window
//   vexa-plain-lv2-host BUNDLE_FOLDER PLUGIN_URI two-instances CAPTURE_PREFIX
//
// The second form runs the plug-in on an audio thread of its own, as a live host does, moving every control
// port on every block (the type every 10 blocks, the oversampling every 50), while the main thread leaves the
// window closed or opens and closes it again and again, passing the port values to it as hosts do. With
// tests/realtime/AudioThreadCounter.c preloaded it prints what the audio thread did inside run().
//
// The third makes two instances, opens the second's window, frees the first, and then has the host change the
// second's gain and type: the window must repaint (CAPTURE_PREFIX-0.ppm before, -1.ppm after) and close cleanly,
// as the module's JUCE lives on with the second instance.
//
// Ends with status 0 when every step worked, 2 otherwise; a crash ends it by a signal.

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <dlfcn.h>

#include "support/AudioThreadCounts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
Display* display = nullptr;

int fail (const char* what)
{
    std::printf ("failed: %s\n", what);
    std::fflush (stdout);
    return 2;
}

size_t countEntries (const char* folder)
{
    size_t n = 0;
    if (auto* dir = opendir (folder))
    {
        while (auto* entry = readdir (dir))
            if (entry->d_name[0] != '.')
                ++n;
        closedir (dir);
    }
    return n;
}

long residentKilobytes()
{
    long kb = 0;
    if (auto* status = std::fopen ("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets (line, sizeof (line), status))
            if (std::strncmp (line, "VmRSS:", 6) == 0)
                kb = std::atol (line + 6);
        std::fclose (status);
    }
    return kb;
}

// URIs as numbers, for the plug-in's options and the window's features.
std::map<std::string, LV2_URID> uris;
LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri)
{
    const auto found = uris.find (uri);
    if (found != uris.end())
        return found->second;
    const auto id = (LV2_URID) uris.size() + 1;
    uris.emplace (uri, id);
    return id;
}

// What the window asks of the host.
struct HostSide
{
    int requestedWidth = 0, requestedHeight = 0;
    std::vector<std::pair<uint32_t, float>> writes;
};

int hostResize (LV2UI_Feature_Handle handle, int width, int height)
{
    auto* host = static_cast<HostSide*> (handle);
    host->requestedWidth = width;
    host->requestedHeight = height;
    return 0;
}

void hostWrite (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                const void* buffer)
{
    if (protocol == 0 && size == sizeof (float))
        static_cast<HostSide*> (controller)->writes.emplace_back (port, *static_cast<const float*> (buffer));
}

void capture (Window window, const char* path)
{
    XWindowAttributes attributes;
    XGetWindowAttributes (display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    auto* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) attributes.width,
                             (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return;
    if (auto* file = std::fopen (path, "wb"))
    {
        std::fprintf (file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
        for (int row = 0; row < attributes.height; ++row)
            for (int column = 0; column < attributes.width; ++column)
            {
                const auto pixel = XGetPixel (image, column, row);
                const unsigned char rgb[] = { (unsigned char) (pixel >> 16), (unsigned char) (pixel >> 8),
                                              (unsigned char) pixel };
                std::fwrite (rgb, 1, 3, file);
            }
        std::fclose (file);
    }
    XDestroyImage (image);
}

// The window's own X window: the one child of the host's.
Window childOf (Window parent)
{
    Window root, up, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree (display, parent, &root, &up, &children, &count) && count > 0)
        found = children[count - 1];
    if (children != nullptr)
        XFree (children);
    return found;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr,
                      "usage: %s BUNDLE_FOLDER PLUGIN_URI CYCLES CAPTURE.ppm\n"
                      "       %s BUNDLE_FOLDER PLUGIN_URI audio closed|window\n",
                      argv[0], argv[0]);
        return 2;
    }
    const bool audioMode = std::strcmp (argv[3], "audio") == 0;
    const bool audioWithWindow = audioMode && std::strcmp (argv[4], "window") == 0;
    const bool twoInstances = std::strcmp (argv[3], "two-instances") == 0;
    const int cycles = audioMode || twoInstances ? 0 : std::atoi (argv[3]);
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail ("no display");

    auto* world = lilv_world_new();
    auto* bundle = lilv_new_file_uri (world, nullptr, argv[1]);
    lilv_world_load_bundle (world, bundle);
    auto* pluginUri = lilv_new_uri (world, argv[2]);
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
    if (plugin == nullptr)
        return fail ("no such plug-in");

    std::printf ("before: %zu files, %zu threads\n", countEntries ("/proc/self/fd"),
                 countEntries ("/proc/self/task"));

    LV2_URID_Map map { nullptr, mapUri };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature* pluginFeatures[] = { &mapFeature, nullptr };
    auto* instance = lilv_plugin_instantiate (plugin, 48000.0, pluginFeatures);
    if (instance == nullptr)
        return fail ("cannot instantiate the plug-in");
    std::vector<float> controls (lilv_plugin_get_num_ports (plugin), 0.0f);
    std::vector<float> audio (512 * 4, 0.0f);
    std::vector<uint32_t> controlInputs;
    std::map<std::string, uint32_t> portBySymbol;
    std::vector<uint32_t> audioPorts;
    {
        std::vector<float> defaults (controls.size());
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        for (uint32_t i = 0; i < controls.size(); ++i)
        {
            controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
            const auto* port = lilv_plugin_get_port_by_index (plugin, i);
            auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
            if (lilv_port_is_a (plugin, port, audioClass))
            {
                lilv_instance_connect_port (instance, i, audio.data() + 512 * (i % 4));
                audioPorts.push_back (i);
            }
            else
                lilv_instance_connect_port (instance, i, &controls[i]);
            auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
            if (! lilv_port_is_a (plugin, port, audioClass) && lilv_port_is_a (plugin, port, inputClass))
                controlInputs.push_back (i);
            portBySymbol[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = i;
            lilv_node_free (inputClass);
            lilv_node_free (audioClass);
        }
    }
    lilv_instance_activate (instance);

    // The plug-in's X11 window, loaded as hosts load it.
    auto* uis = lilv_plugin_get_uis (plugin);
    auto* x11Class = lilv_new_uri (world, LV2_UI__X11UI);
    const LilvUI* ui = nullptr;
    LILV_FOREACH (uis, it, uis)
    if (lilv_ui_is_a (lilv_uis_get (uis, it), x11Class))
        ui = lilv_uis_get (uis, it);
    if (ui == nullptr)
        return fail ("no X11 window");
    char* binary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
    void* module = dlopen (binary, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return fail (dlerror());
    const auto getDescriptor = (LV2UI_DescriptorFunction) dlsym (module, "lv2ui_descriptor");
    const LV2UI_Descriptor* descriptor = nullptr;
    for (uint32_t i = 0; getDescriptor != nullptr && (descriptor = getDescriptor (i)) != nullptr; ++i)
        if (std::strcmp (descriptor->URI, lilv_node_as_uri (lilv_ui_get_uri (ui))) == 0)
            break;
    if (descriptor == nullptr)
        return fail ("no window descriptor");
    char* uiBundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr);

    HostSide host;
    const Window hostWindow =
        XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 800, 0, 0, 0);
    XMapWindow (display, hostWindow);
    XSync (display, False);

    // The window of an instance, opened as suil opens it; its handle is null when it did not open.
    LV2UI_Resize resize { &host, hostResize };
    struct OpenWindow
    {
        LV2UI_Handle handle = nullptr;
        LV2UI_Widget widget = nullptr;
    };
    const auto openWindow = [&] (LilvInstance* of)
    {
        const LV2_Feature parentFeature { LV2_UI__parent, (void*) hostWindow };
        const LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (of) };
        const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
        const LV2_Feature* uiFeatures[] = { &mapFeature, &parentFeature, &instanceFeature, &resizeFeature,
                                            nullptr };
        OpenWindow opened;
        opened.handle = descriptor->instantiate (descriptor, argv[2], uiBundle, hostWrite, &host,
                                                 &opened.widget, uiFeatures);
        if (opened.widget == nullptr)
            opened.handle = nullptr;
        return opened;
    };

    const auto idleFor = [&] (LV2UI_Handle handle, const LV2UI_Idle_Interface* idle, int ms)
    {
        for (int waited = 0; waited < ms; waited += 33)
        {
            lilv_instance_run (instance, 512);
            if (idle->idle (handle) != 0)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (33));
        }
        return true;
    };

    if (twoInstances)
    {
        auto* second = lilv_plugin_instantiate (plugin, 48000.0, pluginFeatures);
        if (second == nullptr)
            return fail ("cannot instantiate a second plug-in");
        std::vector<float> secondControls (controls);
        std::vector<float> secondAudio (audio.size(), 0.0f);
        for (uint32_t i = 0; i < secondControls.size(); ++i)
        {
            const bool isAudio = std::find (audioPorts.begin(), audioPorts.end(), i) != audioPorts.end();
            lilv_instance_connect_port (second, i,
                                        isAudio ? secondAudio.data() + 512 * (i % 4) : &secondControls[i]);
        }
        lilv_instance_activate (second);

        // Plain variables: the idle lambda below captures the handle.
        const auto opened = openWindow (second);
        const auto handle = opened.handle;
        const auto widget = opened.widget;
        if (handle == nullptr)
            return fail ("the second window did not open");
        const auto* idle = (const LV2UI_Idle_Interface*) descriptor->extension_data (LV2_UI__idleInterface);
        if (idle == nullptr)
            return fail ("no idle interface");
        const auto idleSecond = [&] (int ms)
        {
            for (int waited = 0; waited < ms; waited += 33)
            {
                lilv_instance_run (second, 512);
                idle->idle (handle);
                std::this_thread::sleep_for (std::chrono::milliseconds (33));
            }
        };
        idleSecond (400);
        const Window window = (Window) (uintptr_t) widget;
        capture (window, (std::string (argv[4]) + "-0.ppm").c_str());

        // The first instance goes while the second's window is open.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
        idleSecond (200);

        // The host changes the second's gain and type, as automation or a generic control would.
        for (const auto& [symbol, value] : { std::pair { "gain", 10.0f }, std::pair { "type", 3.0f } })
        {
            const auto i = portBySymbol.at (symbol);
            secondControls[i] = value;
            descriptor->port_event (handle, i, sizeof (float), 0, &secondControls[i]);
        }
        idleSecond (400);
        capture (window, (std::string (argv[4]) + "-1.ppm").c_str());

        descriptor->cleanup (handle);
        XSync (display, False);
        lilv_instance_deactivate (second);
        lilv_instance_free (second);
        std::printf ("second window closed\n");
        dlclose (module);
        std::printf ("done\n");
        return 0;
    }

    if (audioMode)
    {
        // The host's port values, which the audio thread writes before each run and the window is sent.
        std::vector<std::atomic<float>> shown (controls.size());
        const auto port = [&] (const char* symbol) { return portBySymbol.at (symbol); };
        const auto setPort = [&] (const char* symbol, float value)
        {
            controls[port (symbol)] = value;
            shown[port (symbol)] = value;
        };
        std::atomic<bool> audioDone { false };
        test::AudioThreadCounts counts;
        long calls = 0;
        std::thread audioThread (
            [&]
            {
                for (int block = 0; block < 400; ++block)
                {
                    setPort ("active", (block / 100) % 2 == 1 && block % 100 < 20 ? 0.0f : 1.0f);
                    setPort ("type", (float) ((block / 10) % 4));
                    setPort ("gain", (float) (block % 20) * 0.5f);
                    setPort ("boost", (float) ((block / 25) % 5));
                    setPort ("offset", std::sin ((float) block * 0.1f) * 0.5f);
                    setPort ("mix", 50.0f + (float) (block % 50));
                    setPort ("output", -(float) (block % 20));
                    setPort ("autoGain", -(float) (block % 10));
                    setPort ("oversampling", (float) ((block / 50) % 5));
                    for (size_t n = 0; n < audio.size(); ++n)
                        audio[n] = 0.5f * std::sin ((float) (block * 512 + (int) n) * 0.05f);
                    {
                        const test::AudioThreadCounts::Armed armed (counts);
                        counts.plant();
                        lilv_instance_run (instance, 512);
                        ++calls;
                    }
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
                audioDone = true;
            });

        int opened = 0;
        while (audioWithWindow && ! audioDone)
        {
            const auto [handle, widget] = openWindow (instance);
            if (handle == nullptr)
                return fail ("the window did not open");
            ++opened;
            const auto* idle =
                (const LV2UI_Idle_Interface*) descriptor->extension_data (LV2_UI__idleInterface);
            std::vector<float> sent (controls.size(), std::nanf (""));
            // About 30 times a second, as suil's wrappers call it, for 600 ms: the host passes the values its
            // ports hold to the window, as hosts do.
            for (int tick = 0; tick < 18 && ! audioDone; ++tick)
            {
                for (const auto i : controlInputs)
                {
                    const float value = shown[i];
                    if (value != sent[i])
                    {
                        descriptor->port_event (handle, i, sizeof (float), 0, &value);
                        sent[i] = value;
                    }
                }
                if (idle != nullptr && idle->idle (handle) != 0)
                    return fail ("the window asked to close");
                std::this_thread::sleep_for (std::chrono::milliseconds (33));
            }
            descriptor->cleanup (handle);
            XSync (display, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
        audioThread.join();
        std::printf ("window opened %d times\n", opened);
        // Nobody touched the window: whatever it wrote to the host would overwrite the host's automation.
        std::printf ("window wrote %zu values\n", host.writes.size());
        for (const auto& [port, value] : host.writes)
            std::printf ("  port %u %.6f\n", port, value);
        counts.print (calls);
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
        dlclose (module);
        std::printf ("done\n");
        return 0;
    }

    size_t filesAfterFirst = 0, threadsAfterFirst = 0;
    long memoryAfterFirst = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        const auto [handle, widget] = openWindow (instance);
        if (handle == nullptr)
            return fail ("the window did not open");
        const auto* idle = (const LV2UI_Idle_Interface*) descriptor->extension_data (LV2_UI__idleInterface);
        const auto* resizer = (const LV2UI_Resize*) descriptor->extension_data (LV2_UI__resize);
        if (idle == nullptr || resizer == nullptr)
            return fail ("no idle or resize interface");
        // The host's current control values, as hosts send them when a window opens.
        for (const auto i : controlInputs)
            descriptor->port_event (handle, i, sizeof (float), 0, &controls[i]);
        if (! idleFor (handle, idle, 400))
            return fail ("the window asked to close");

        const Window window = (Window) (uintptr_t) widget;
        // The window's size as the X server has it, and the size it asked the host for.
        const auto reportSize = [&] (const char* when)
        {
            XWindowAttributes shown;
            XGetWindowAttributes (display, window, &shown);
            std::printf ("%s %dx%d, told the host %dx%d\n", when, shown.width, shown.height,
                         host.requestedWidth, host.requestedHeight);
        };
        // The size hints, which suil's wrappers and window managers read to keep the window at its size.
        const auto reportHints = [&] (const char* when)
        {
            XSizeHints hints {};
            long supplied = 0;
            if (XGetWMNormalHints (display, window, &hints, &supplied) == 0)
                hints.flags = 0;
            std::printf ("size hints when %s: min %dx%d, max %dx%d\n", when,
                         (hints.flags & PMinSize) ? hints.min_width : -1,
                         (hints.flags & PMinSize) ? hints.min_height : -1,
                         (hints.flags & PMaxSize) ? hints.max_width : -1,
                         (hints.flags & PMaxSize) ? hints.max_height : -1);
        };
        if (cycle == 1)
        {
            capture (window, argv[4]);
            reportSize ("opened");
            reportHints ("opened");
            // The host asks for twice the size (a scale of 2): the window takes it and tells the host.
            resizer->ui_resize (handle, 798, 700);
            idleFor (handle, idle, 300);
            reportSize ("resized");
            reportHints ("resized");
            resizer->ui_resize (handle, 399, 350);
            idleFor (handle, idle, 300);
        }
        if (childOf (hostWindow) != window)
            return fail ("the window is not the host window's child");

        descriptor->cleanup (handle);
        XSync (display, False);
        for (int i = 0; i < 10; ++i)
        {
            lilv_instance_run (instance, 512);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        const auto files = countEntries ("/proc/self/fd"), threads = countEntries ("/proc/self/task");
        const auto memory = residentKilobytes();
        if (cycle == 1)
        {
            filesAfterFirst = files;
            threadsAfterFirst = threads;
            memoryAfterFirst = memory;
        }
        std::printf ("closed %d: %zu files, %zu threads, %ld kB\n", cycle, files, threads, memory);
        std::fflush (stdout);
    }
    std::printf ("growth after the first close: %ld files, %ld threads, %ld kB\n",
                 (long) countEntries ("/proc/self/fd") - (long) filesAfterFirst,
                 (long) countEntries ("/proc/self/task") - (long) threadsAfterFirst,
                 residentKilobytes() - memoryAfterFirst);

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    dlclose (module);
    lilv_free (binary);
    lilv_free (uiBundle);
    lilv_node_free (x11Class);
    lilv_uis_free (uis);
    lilv_node_free (pluginUri);
    lilv_node_free (bundle);
    lilv_world_free (world);
    std::printf ("after: %zu files, %zu threads\n", countEntries ("/proc/self/fd"),
                 countEntries ("/proc/self/task"));
    XDestroyWindow (display, hostWindow);
    XCloseDisplay (display);
    std::printf ("done\n");
    return 0;
}
