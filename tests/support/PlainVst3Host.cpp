// A VST3 host that is not JUCE's, built on the SDK's interfaces alone, as most hosts are: it loads the module,
// gives the plug-in's view a window of its own (on Linux an X11 window and its own run loop, IRunLoop; on Windows
// a Win32 window and its own message loop), drags a dial with the mouse, closes the view and releases the
// plug-in in the order a scenario names, unloads the module, and then checks that nothing of the plug-in is still
// registered with its run loop.
//
//   vexa-plain-vst3-host MODULE.so SCENARIO CAPTURE_PREFIX [UNREGISTER]
//
// Scenarios (the orders hosts use):
//   frame-first      the view's frame cleared, then removed() (the SDK's own editor host), view before component
//   removed-first    removed(), then the frame cleared, view before component
//   component-first  removed(), then the component and controller released before the view
//   two-instances    a second instance with its window open while the first closes (removed-first); the
//                    second keeps working
//   audio            (Linux) the plug-in processes on an audio thread of its own, 400 blocks of 512 samples,
//                    each with changes of every parameter at two sample offsets (the type every 10 blocks, the
//                    oversampling every 50, the host's bypass now and then), while the main thread loads the
//                    plug-in's state and serves the run loop; the window stays closed
//   audio-window     the same while the main thread opens the window, drags, and closes it, again and again
//   refused-layout   proposes stereo in, mono out (Ardour 7.3 on a mono track with Strict I/O), which the
//                    plug-in refuses, and prints the arrangement it then reports: "after refusal: in N out N"
//                    (channel counts); no window
//
// With tests/realtime/AudioThreadCounter.c preloaded, the audio scenarios print what the audio thread did
// inside process(), and how often the plug-in told the host of a new latency.
//
// UNREGISTER (Linux) says how the run loop drops registrations, for both ways hosts do it:
//   one-per-call     the VST3 SDK's reference run loop (its example editor host): one entry per register call,
//                    each holding a reference to the handler, and each unregister call removes the first entry
//                    of that handler only, answering kResultFalse when none is left; the default
//   all-per-call     one unregister call removes every entry of the handler
//
// Prints what it saw ("edit ID VALUE" for every edit the view made, "open WxH"), writes what its windows
// showed as CAPTURE_PREFIX-N.ppm, and ends with status 0 when all went well, 3 when a handler or timer of the
// plug-in outlived the module, 2 for any other failure. A call into the unloaded module crashes it (a signal).

#define INIT_CLASS_IID

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#ifdef _WIN32
#include "support/WindowPixels.h"
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <poll.h>

#include "support/AudioThreadCounts.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
#ifdef _WIN32
using NativeWindow = HWND;
const auto platformType = kPlatformTypeHWND;
#else
using NativeWindow = Window;
const auto platformType = kPlatformTypeX11EmbedWindowID;
Display* display = nullptr;
#endif

// Reference counting that the host's own objects share: they live on the stack of main, so a count that
// reaches zero deletes nothing.
#define HOST_REFCOUNT                                                                                        \
    uint32 PLUGIN_API addRef() override                                                                      \
    {                                                                                                        \
        return 1;                                                                                            \
    }                                                                                                        \
    uint32 PLUGIN_API release() override                                                                     \
    {                                                                                                        \
        return 1;                                                                                            \
    }

template <typename Interface>
bool is (const TUID iid)
{
    return FUnknownPrivate::iidEqual (iid, Interface::iid);
}

// queryInterface for an object of one interface: itself, as that interface or as FUnknown; nothing else.
template <typename Interface>
tresult answerAs (Interface* self, const TUID iid, void** obj)
{
    if (is<Interface> (iid) || is<FUnknown> (iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

#ifdef _WIN32
//==============================================================================
// Windows has no plug-in run loop: a window's messages come through the host's own message loop.
struct RunLoop
{
    void run (int ms)
    {
        const auto end = GetTickCount64() + (ULONGLONG) ms;
        while (GetTickCount64() < end)
        {
            MSG message;
            while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage (&message);
                DispatchMessageW (&message);
            }
            Sleep (5);
        }
    }
    size_t registeredHandlers() const { return 0; }
    size_t registeredTimers() const { return 0; }
};
#else
//==============================================================================
// The run loop: file descriptors and timers the plug-in registers, served from the host's main loop.
class RunLoop : public Linux::IRunLoop
{
public:
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        for (const auto& h : handlers)
            if (h.fd == fd)
                return kInvalidArgument;
        handler->addRef();
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        return drop (handlers, handler) ? kResultTrue : kResultFalse;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        if (handler == nullptr || ms == 0)
            return kInvalidArgument;
        handler->addRef();
        timers.push_back ({ handler, ms, now() + ms });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        return drop (timers, handler) ? kResultTrue : kResultFalse;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAs<Linux::IRunLoop> (this, iid, obj);
    }
    HOST_REFCOUNT

    /** Serves the plug-in's descriptors and timers, and drains the host's own X events, for `ms`. */
    void run (int ms)
    {
        const auto end = now() + (uint64_t) ms;
        while (now() < end)
        {
            std::vector<pollfd> fds;
            for (const auto& h : handlers)
                fds.push_back ({ h.fd, POLLIN, 0 });
            ::poll (fds.data(), fds.size(), 5);
            // Copies: a handler may register or unregister others while it runs.
            const auto served = handlers;
            for (size_t i = 0; i < fds.size() && i < served.size(); ++i)
                if (fds[i].revents != 0 && isRegistered (served[i]))
                    served[i].handler->onFDIsSet (served[i].fd);
            const auto due = timers;
            for (const auto& t : due)
                if (t.next <= now() && isRegistered (t))
                {
                    t.handler->onTimer();
                    for (auto& live : timers)
                        if (live.handler == t.handler)
                            live.next = now() + live.interval;
                }
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }
        }
    }

    size_t registeredHandlers() const { return handlers.size(); }
    size_t registeredTimers() const { return timers.size(); }

    /** What is still registered at exit is released then, as the SDK's static run loop does when the host
        process ends: after the module has been unloaded. */
    void releaseWhatIsLeft()
    {
        for (auto& h : handlers)
            h.handler->release();
        for (auto& t : timers)
            t.handler->release();
        handlers.clear();
        timers.clear();
    }

    bool oneEntryPerCall = true;

private:
    struct Handler
    {
        Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        uint64_t interval, next;
    };

    static uint64_t now()
    {
        using namespace std::chrono;
        return (uint64_t) duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
    }
    bool isRegistered (const Handler& h) const
    {
        for (const auto& live : handlers)
            if (live.handler == h.handler && live.fd == h.fd)
                return true;
        return false;
    }
    bool isRegistered (const Timer& t) const
    {
        for (const auto& live : timers)
            if (live.handler == t.handler)
                return true;
        return false;
    }

    // The first registration of `handler` removed (or every one, in the other hosts' way), and the host's
    // reference to it released; false if there was none.
    template <typename Entry, typename Interface>
    bool drop (std::vector<Entry>& entries, Interface* handler) const
    {
        const auto before = entries.size();
        for (auto it = entries.begin(); it != entries.end();)
            if (it->handler == handler)
            {
                it->handler->release();
                it = entries.erase (it);
                if (oneEntryPerCall)
                    break;
            }
            else
                ++it;
        return entries.size() != before;
    }

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

#endif

RunLoop runLoop;

//==============================================================================
class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* text = "Plain VST3 Host";
        for (int i = 0; i < 128; ++i)
            if ((name[i] = (Vst::TChar) text[i]) == 0)
                break;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAs<Vst::IHostApplication> (this, iid, obj);
    }
    HOST_REFCOUNT
};

HostApplication hostApplication;

// What the view changes reaches the host here: the edits are printed for the test.
class ComponentHandler : public Vst::IComponentHandler
{
public:
    explicit ComponentHandler (int instanceIn)
        : instance (instanceIn)
    {
    }
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        std::printf ("edit %d %u %.6f\n", instance, id, value);
        std::fflush (stdout);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if ((flags & Vst::kLatencyChanged) != 0)
        {
            ++latencyRestarts;
            if (std::this_thread::get_id() != hostThread)
                ++latencyRestartsFromAnotherThread;
        }
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAs<Vst::IComponentHandler> (this, iid, obj);
    }
    HOST_REFCOUNT

    std::atomic<int> latencyRestarts { 0 };
    // The VST3 rules ask for restarts on the host's UI thread (this host's main thread, which makes the handler).
    std::atomic<int> latencyRestartsFromAnotherThread { 0 };
    const std::thread::id hostThread = std::this_thread::get_id();

private:
    int instance;
};

//==============================================================================
// One plug-in instance with its window.
struct Instance : public IPlugFrame
{
    explicit Instance (int number)
        : handler (number)
        , id (number)
    {
    }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;
#ifdef _WIN32
        SetWindowPos (window, nullptr, 0, 0, size->getWidth(), size->getHeight(), SWP_NOMOVE | SWP_NOZORDER);
#else
        XResizeWindow (display, window, (unsigned) size->getWidth(), (unsigned) size->getHeight());
#endif
        return view->onSize (size);
    }
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
#ifndef _WIN32
        // The frame answers for the run loop, as the SDK asks hosts on Linux to.
        if (is<Linux::IRunLoop> (iid))
        {
            *obj = static_cast<Linux::IRunLoop*> (&runLoop);
            return kResultOk;
        }
#endif
        if (is<IPlugFrame> (iid) || is<FUnknown> (iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    HOST_REFCOUNT

    bool create (IPluginFactory* factory)
    {
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk
                && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                if (factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component)
                    != kResultOk)
                    return false;
                break;
            }
        }
        if (component == nullptr || component->initialize (&hostApplication) != kResultOk)
            return false;
        TUID controllerId;
        if (component->queryInterface (Vst::IEditController::iid, (void**) &controller) != kResultOk)
        {
            if (component->getControllerClassId (controllerId) != kResultOk
                || factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller)
                       != kResultOk
                || controller->initialize (&hostApplication) != kResultOk)
                return false;
            separateController = true;
        }
        Vst::IConnectionPoint *componentPoint = nullptr, *controllerPoint = nullptr;
        component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
        connection = { componentPoint, controllerPoint };
        controller->setComponentHandler (&handler);
        return true;
    }

    bool open (int x)
    {
        view = controller->createView (Vst::ViewType::kEditor);
        if (view == nullptr || view->isPlatformTypeSupported (platformType) != kResultTrue)
            return false;
        ViewRect size;
        view->getSize (&size);
#ifdef _WIN32
        window =
            CreateWindowExW (0, L"STATIC", L"Plain VST3 Host", WS_POPUP | WS_VISIBLE, x, 0, size.getWidth(),
                             size.getHeight(), nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
#else
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), x, 0, (unsigned) size.getWidth(),
                                      (unsigned) size.getHeight(), 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
#endif
        view->setFrame (this);
        if (view->attached ((void*) window, platformType) != kResultTrue)
            return false;
        view->getSize (&size);
        width = size.getWidth();
        height = size.getHeight();
        left = x;
        std::printf ("open %d %dx%d\n", id, width, height);
        return true;
    }

    void capture (const std::string& path) const
    {
        std::vector<unsigned char> rgb ((size_t) (width * height * 3));
#ifdef _WIN32
        // What the plug-in's window (the host window's child) holds, from its device context.
        const auto pixels = test::windowPixels (GetWindow (window, GW_CHILD), width, height);
        const auto pixel = [&] (int x, int y) { return (unsigned long) pixels[(size_t) (y * width + x)]; };
#else
        XSync (display, False);
        auto* image = XGetImage (display, DefaultRootWindow (display), left, 0, (unsigned) width,
                                 (unsigned) height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return;
        const auto pixel = [&] (int x, int y) { return XGetPixel (image, x, y); };
#endif
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto value = pixel (x, y);
                auto* out = &rgb[(size_t) ((y * width + x) * 3)];
                out[0] = (unsigned char) (value >> 16);
                out[1] = (unsigned char) (value >> 8);
                out[2] = (unsigned char) value;
            }
#ifndef _WIN32
        XDestroyImage (image);
#endif
        if (auto* file = std::fopen (path.c_str(), "wb"))
        {
            std::fprintf (file, "P6\n%d %d\n255\n", width, height);
            std::fwrite (rgb.data(), 1, rgb.size(), file);
            std::fclose (file);
        }
    }

    void drag (int x, int y, int dy) const
    {
#ifdef _WIN32
        // Through Windows' own input queue, in screen pixels.
        const auto send = [] (int atX, int atY, DWORD flags)
        {
            INPUT input {};
            input.type = INPUT_MOUSE;
            input.mi.dx = MulDiv (atX, 65535, GetSystemMetrics (SM_CXSCREEN) - 1);
            input.mi.dy = MulDiv (atY, 65535, GetSystemMetrics (SM_CYSCREEN) - 1);
            input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            SendInput (1, &input, sizeof (input));
        };
        send (left + x, y, 0);
        runLoop.run (30);
        send (left + x, y, MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 10; ++i)
        {
            runLoop.run (30);
            send (left + x, y + dy * i / 10, 0);
        }
        runLoop.run (30);
        send (left + x, y + dy, MOUSEEVENTF_LEFTUP);
#else
        XTestFakeMotionEvent (display, -1, left + x, y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        for (int i = 1; i <= 10; ++i)
        {
            runLoop.run (30);
            XTestFakeMotionEvent (display, -1, left + x, y + dy * i / 10, CurrentTime);
        }
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
#endif
    }

    void closeView (bool frameFirst)
    {
        if (frameFirst)
            view->setFrame (nullptr);
        view->removed();
        if (! frameFirst)
            view->setFrame (nullptr);
#ifdef _WIN32
        DestroyWindow (window);
#else
        XDestroyWindow (display, window);
        XSync (display, False);
#endif
    }

    void releaseView()
    {
        view->release();
        view = nullptr;
    }

    void releasePlugIn()
    {
        if (connection.first != nullptr && connection.second != nullptr)
        {
            connection.first->disconnect (connection.second);
            connection.second->disconnect (connection.first);
        }
        if (connection.first != nullptr)
            connection.first->release();
        if (connection.second != nullptr)
            connection.second->release();
        controller->setComponentHandler (nullptr);
        if (separateController)
            controller->terminate();
        controller->release();
        component->terminate();
        component->release();
    }

    ComponentHandler handler;
    int id;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    bool separateController = false;
    std::pair<Vst::IConnectionPoint*, Vst::IConnectionPoint*> connection {};
    IPlugView* view = nullptr;
    NativeWindow window {};
    int left = 0, width = 0, height = 0;
};

// The gain dial's centre at scale 1, and how far a drag moves the mouse up.
constexpr int gainX = 109, gainY = 260, dragUp = -40;

int fail (const char* what)
{
    std::printf ("failed: %s\n", what);
    return 2;
}

#ifndef _WIN32
//==============================================================================
// What the audio scenarios need of a host: a stream for the plug-in's state, and the parameter changes a host
// hands to process(), made before the block and never allocating while the plug-in runs.
class MemoryStream : public IBStream
{
public:
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = (int32) std::min<size_t> ((size_t) std::max (numBytes, 0), bytes.size() - position);
        std::memcpy (buffer, bytes.data() + position, (size_t) n);
        position += (size_t) n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto* data = static_cast<const char*> (buffer);
        if (position + (size_t) numBytes > bytes.size())
            bytes.resize (position + (size_t) numBytes);
        std::memcpy (bytes.data() + position, data, (size_t) numBytes);
        position += (size_t) numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekCur   ? (int64) position
                           : mode == kIBSeekEnd ? (int64) bytes.size()
                                                : 0;
        position = (size_t) std::clamp<int64> (base + pos, 0, (int64) bytes.size());
        if (result != nullptr)
            *result = (int64) position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = (int64) position;
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAs<IBStream> (this, iid, obj);
    }
    HOST_REFCOUNT

    size_t size() const { return bytes.size(); }

private:
    std::vector<char> bytes;
    size_t position = 0;
};

// One parameter's changes in a block: at most a few points, kept in place.
class ParameterQueue : public Vst::IParamValueQueue
{
public:
    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
            return kResultFalse;
        sampleOffset = points[index].first;
        value = points[index].second;
        return kResultTrue;
    }
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAs<Vst::IParamValueQueue> (this, iid, obj);
    }
    HOST_REFCOUNT

    Vst::ParamID id = 0;
    int32 count = 0;
    std::pair<int32, Vst::ParamValue> points[4] {};
};

class ParameterChanges : public Vst::IParameterChanges
{
public:
    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override
    {
        return nullptr;
    }
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAs<Vst::IParameterChanges> (this, iid, obj);
    }
    HOST_REFCOUNT

    /** A change of `id` to `value` within the block: from where it was at offset 0, to `value` at 256. */
    void add (Vst::ParamID id, Vst::ParamValue from, Vst::ParamValue value)
    {
        auto& q = queues[count++];
        q.id = id;
        q.count = 2;
        q.points[0] = { 0, from };
        q.points[1] = { 256, value };
    }

    ParameterQueue queues[16];
    int32 count = 0;
};

// The plug-in on an audio thread of its own while the main thread does what a host's message thread does.
int runAudio (Instance& instance, bool withWindow)
{
    Vst::IAudioProcessor* processor = nullptr;
    if (instance.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
        return fail ("no audio processor");
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    processor->setBusArrangements (&stereo, 1, &stereo, 1);
    instance.component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    instance.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    if (processor->setupProcessing (setup) != kResultOk || instance.component->setActive (true) != kResultOk)
        return fail ("the plug-in refused to process");
    processor->setProcessing (true);

    // The plug-in's parameters and the host's bypass, which JUCE's client adds after them.
    std::vector<Vst::ParamID> ids;
    for (int32 i = 0; i < instance.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (instance.controller->getParameterInfo (i, info) == kResultOk)
            ids.push_back (info.id);
    }
    if (ids.size() < 10)
        return fail ("fewer parameters than nine and the bypass");

    test::AudioThreadCounts counts;
    std::atomic<bool> audioDone { false };
    long calls = 0;
    std::thread audioThread (
        [&]
        {
            std::vector<float> left (512), right (512);
            float* channels[] = { left.data(), right.data() };
            Vst::AudioBusBuffers in {}, out {};
            in.numChannels = out.numChannels = 2;
            in.channelBuffers32 = out.channelBuffers32 = channels;
            std::vector<Vst::ParamValue> last (ids.size(), 0.0);
            for (int block = 0; block < 400; ++block)
            {
                const auto choice = [] (int index, int count)
                { return (double) index / (double) (count - 1); };
                const Vst::ParamValue values[] = {
                    (block / 100) % 2 == 1 && block % 100 < 20 ? 0.0 : 1.0, // active
                    choice ((block / 10) % 4, 4),                           // type
                    (double) (block % 20) / 20.0,                           // gain
                    choice ((block / 25) % 5, 5),                           // boost
                    0.5 + 0.25 * std::sin ((double) block * 0.1),           // offset
                    0.5 + (double) (block % 50) / 100.0,                    // mix
                    (double) (block % 20) / 20.0,                           // output
                    (double) (block % 10) / 10.0,                           // autoGain
                    choice ((block / 50) % 5, 5),                           // oversampling
                    block % 100 >= 90 ? 1.0 : 0.0,                          // the host's bypass
                };
                ParameterChanges changes;
                for (size_t i = 0; i < 10; ++i)
                {
                    changes.add (ids[i], last[i], values[i]);
                    last[i] = values[i];
                }
                for (int n = 0; n < 512; ++n)
                    left[(size_t) n] = right[(size_t) n] =
                        0.5f * std::sin ((float) (block * 512 + n) * 0.05f);

                Vst::ProcessData data;
                data.processMode = Vst::kRealtime;
                data.symbolicSampleSize = Vst::kSample32;
                data.numSamples = 512;
                data.numInputs = data.numOutputs = 1;
                data.inputs = &in;
                data.outputs = &out;
                data.inputParameterChanges = &changes;
                {
                    const test::AudioThreadCounts::Armed armed (counts);
                    counts.plant();
                    processor->process (data);
                    ++calls;
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
            audioDone = true;
        });

    // The host's message thread: a state loaded as a preset or a session would (the component's own, read
    // back), the run loop served, and the window opened, dragged and closed while the audio runs.
    MemoryStream state;
    instance.component->getState (&state);
    int opened = 0;
    runLoop.run (200);
    while (! audioDone)
    {
        if (state.size() > 0)
        {
            state.seek (0, IBStream::kIBSeekSet, nullptr);
            instance.component->setState (&state);
            state.seek (0, IBStream::kIBSeekSet, nullptr);
            instance.controller->setComponentState (&state);
        }
        if (! withWindow)
        {
            runLoop.run (300);
            continue;
        }
        if (! instance.open (0))
            return fail ("cannot open the view");
        ++opened;
        runLoop.run (300);
        instance.drag (gainX, gainY, dragUp);
        runLoop.run (300);
        instance.closeView (false);
        instance.releaseView();
        runLoop.run (100);
    }
    audioThread.join();
    runLoop.run (300);
    processor->setProcessing (false);
    instance.component->setActive (false);
    processor->release();

    std::printf ("window opened %d times\n", opened);
    std::printf ("latency restarts %d, %d of them from another thread\n",
                 instance.handler.latencyRestarts.load(),
                 instance.handler.latencyRestartsFromAnotherThread.load());
    counts.print (calls);
    return 0;
}
#endif
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf (stderr, "usage: %s MODULE.so SCENARIO CAPTURE_PREFIX [one-per-call|all-per-call]\n",
                      argv[0]);
        return 2;
    }
    const std::string scenario = argv[2], prefix = argv[3], unregister = argc == 5 ? argv[4] : "one-per-call";
    if (unregister != "one-per-call" && unregister != "all-per-call")
        return fail ("unknown way to unregister");
#ifndef _WIN32
    runLoop.oneEntryPerCall = unregister == "one-per-call";
#endif
    using ModuleExit = bool (*)();
    using GetFactory = IPluginFactory* (*) ();
#ifdef _WIN32
    // A Windows module's entry points: InitDll and ExitDll around the factory.
    HMODULE module = LoadLibraryA (argv[1]);
    if (module == nullptr)
        return fail ("cannot load the module");
    using ModuleEntry = bool (*)();
    const auto entry = (ModuleEntry) (void*) GetProcAddress (module, "InitDll");
    const auto exit = (ModuleExit) (void*) GetProcAddress (module, "ExitDll");
    const auto getFactory = (GetFactory) (void*) GetProcAddress (module, "GetPluginFactory");
    if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry())
        return fail ("not a VST3 module");
#else
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail ("no display");

    void* module = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return fail (dlerror());
    using ModuleEntry = bool (*) (void*);
    const auto entry = (ModuleEntry) dlsym (module, "ModuleEntry");
    const auto exit = (ModuleExit) dlsym (module, "ModuleExit");
    const auto getFactory = (GetFactory) dlsym (module, "GetPluginFactory");
    if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry (module))
        return fail ("not a VST3 module");
#endif
    auto* factory = getFactory();

    std::vector<std::unique_ptr<Instance>> instances;
    if (scenario == "refused-layout")
    {
        Instance instance (0);
        Vst::IAudioProcessor* processor = nullptr;
        if (! instance.create (factory)
            || instance.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor)
                   != kResultOk)
            return fail ("cannot create the plug-in");
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo, mono = Vst::SpeakerArr::kMono;
        const auto answer = processor->setBusArrangements (&stereo, 1, &mono, 1);
        Vst::SpeakerArrangement in = 0, out = 0;
        processor->getBusArrangement (Vst::kInput, 0, in);
        processor->getBusArrangement (Vst::kOutput, 0, out);
        std::printf ("proposal %s; after refusal: in %d out %d\n",
                     answer == kResultTrue ? "taken" : "refused", Vst::SpeakerArr::getChannelCount (in),
                     Vst::SpeakerArr::getChannelCount (out));
        processor->release();
        instance.releasePlugIn();
        factory->release();
        exit();
        std::printf ("done\n");
        return 0;
    }
#ifndef _WIN32
    if (scenario == "audio" || scenario == "audio-window")
    {
        Instance instance (0);
        if (! instance.create (factory))
            return fail ("cannot create the plug-in");
        if (const int failed = runAudio (instance, scenario == "audio-window"); failed != 0)
            return failed;
        instance.releasePlugIn();
        factory->release();
        std::printf ("unloading: %zu handlers, %zu timers still registered\n", runLoop.registeredHandlers(),
                     runLoop.registeredTimers());
        exit();
        dlclose (module);
        std::printf ("done\n");
        return 0;
    }
#endif
    const int count = scenario == "two-instances" ? 2 : 1;
    for (int i = 0; i < count; ++i)
    {
        instances.push_back (std::make_unique<Instance> (i));
        if (! instances.back()->create (factory) || ! instances.back()->open (i * 420))
            return fail ("cannot open the view");
    }

    runLoop.run (1500);
    instances[0]->capture (prefix + "-0.ppm");
    instances[0]->drag (gainX, gainY, dragUp);
    runLoop.run (800);
    instances[0]->capture (prefix + "-1.ppm");

    // The second instance's window stays open while the first closes in the order JUCE's own hosting uses.
    const bool frameFirst = scenario == "frame-first";
    instances[0]->closeView (frameFirst);
    if (scenario == "component-first")
    {
        instances[0]->releasePlugIn();
        instances[0]->releaseView();
    }
    else
    {
        instances[0]->releaseView();
        // The plug-in still runs (a host keeps it when its window closes): its window is gone, so nothing of
        // the window may stay in the host's run loop.
        std::printf ("view 0 closed: %zu handlers, %zu timers\n", runLoop.registeredHandlers(),
                     runLoop.registeredTimers());
        instances[0]->releasePlugIn();
    }
    std::printf ("instance 0 released: %zu handlers, %zu timers\n", runLoop.registeredHandlers(),
                 runLoop.registeredTimers());
    runLoop.run (300);

    if (count == 2)
    {
        // The second window still works with the first gone: a drag reaches its host, and it repaints.
        instances[1]->drag (gainX, gainY, dragUp);
        runLoop.run (800);
        instances[1]->capture (prefix + "-2.ppm");
        instances[1]->closeView (true);
        instances[1]->releaseView();
        instances[1]->releasePlugIn();
    }
    factory->release();

    const auto handlers = runLoop.registeredHandlers(), timers = runLoop.registeredTimers();
    std::printf ("unloading: %zu handlers, %zu timers still registered\n", handlers, timers);
    std::fflush (stdout);
    exit();
#ifdef _WIN32
    FreeLibrary (module);
#else
    dlclose (module);
#endif
    if (handlers != 0 || timers != 0)
    {
#ifndef _WIN32
        // As the SDK's host ends: what is left is released into the unloaded module (a crash, usually).
        runLoop.releaseWhatIsLeft();
#endif
        return 3;
    }
    // A handler the plug-in left behind would be called here, into a module that is gone.
    runLoop.run (300);
#ifndef _WIN32
    XCloseDisplay (display);
#endif
    std::printf ("done\n");
    return 0;
}
