# JUCE 7.0.5's VST3 client, with eight changes.
#
# When a host loads a preset file into the plug-in, JUCE's edit controller asks the host at once, from inside
# setComponentState, to restart the component (kParamValuesChanged). Ardour 7.3 loads a preset file holding its
# plug-in's process lock and takes that same lock again to handle the restart: it hangs for good. The changed
# client sends that one restart through the controller's own deferred restarter instead, as it already sends
# every other restart: the host gets it on its message thread right after the load.
#
# A component state ends in JUCE's private data and its size. The client subtracts that size from the state's
# without looking at it: a damaged or hostile state (a project file, a preset) claiming more than it holds sent
# the reads that follow outside the buffer and crashed the host. The changed client refuses such a state, as the
# plug-in refuses any state it cannot read: nothing changes.
# A host that proposes a bus arrangement the plug-in refuses gets kResultFalse, and the client then switched the
# plug-in to the "next best" layout it could find, without the host asking for it. Ardour 7.3 on a mono track
# with Strict I/O proposes stereo in, mono out; the plug-in refuses that, and the client switched it to mono in,
# mono out, while Ardour went on passing two channels each way: the client then found the host's buffers wrong
# for the layout and gave silence. The changed client keeps the layout it had when it refuses one, so what the
# host believes stays true; a host that wants to know asks with getBusArrangement, as before.
#
# Linux: a view registers the plug-in's file descriptors with the host's run loop (IRunLoop, asked of the view's
# frame) when it is attached, and the client looked the loop up in the frame again in removed(). A host may clear
# the frame first (the SDK's own editor host calls setFrame (nullptr) before removed()): the loop was then not
# found and the registration stayed, pointing into the plug-in after its window had gone. And the client dropped
# every registration of that loop when one view closed, although all views of the module share it: a second
# instance's open window lost its events and froze. The changed client remembers the loop each view registered
# with, drops that one registration in removed() (or when a view is released without it), and keeps the others.
#
# Linux: the client registers its one event handler with the host's run loop once for each of its file
# descriptors (two), and unregistered it with one call. The VST3 SDK's reference run loop removes one entry per
# unregister call and holds a reference to the handler for each entry: one registration stayed behind, and the
# SDK's example editor host released it when it exited, after the module was unloaded (SIGSEGV at exit). The
# changed client makes one unregister call for each registration that succeeded, and stops early when the loop
# says none is left (hosts that drop all of a handler's entries in one call).
#
# The audio thread: process() handed each parameter change the host sent to the parameter with
# setValueNotifyingHost, which tells every listener of the parameter and of the processor there and then, on the
# audio thread: JUCE's listener locks, and the window's attachments posting a message (a lock, an allocation and
# a write to the message queue's socket) for every change. The changed client only stores the host's value in the
# parameter (an atomic) and marks it; a timer on the message thread tells the parameter's listeners (the window,
# the parameter tree and its undo history), marked as the host's own change so that the client does not send it
# back to the host as an edit. process() also took the processor's callback lock on every block, which guards
# only suspendProcessing(), which this plug-in never calls: it is gone. And the buffer mapping the client shares
# with JUCE's hosting (juce_VST3Common.h) copied each bus's channel mapping (a vector and a BigInteger) on every
# block: an allocation and a free per block; the client's copy of it takes a reference. tests/realtime counts
# what the audio thread does inside process().
include(${CMAKE_CURRENT_LIST_DIR}/JucePatching.cmake)
set(_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(_patched_dir "${CMAKE_BINARY_DIR}/juce-vst3-client")
set(_client_what "JUCE's VST3 client (${_client_dir}, cmake/Vst3ClientPatch.cmake)")
file(READ "${_client_dir}/VST3/juce_VST3_Wrapper.cpp" _wrapper)
set(_immediate "        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);")
set(_deferred "        // Deferred: a host holding its own lock while it loads a preset file (Ardour 7.3) must not be called back.
        if (getComponentHandler() != nullptr)
            componentRestarter.restart (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);")
vexa_replace_known(_wrapper "${_immediate}" "${_deferred}" "${_client_what}")

set(_unchecked "                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
set(_checked "                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // More private data than the state holds: a damaged state, refused.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                    || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
vexa_replace_known(_wrapper "${_unchecked}" "${_checked}" "${_client_what}")
set(_next_best "        // apply layout changes in reverse order as Steinberg says we should prioritize main buses
        const auto nextBest = [this, numInputBuses, numOutputBuses, &requestedLayout]
        {
            auto layout = pluginInstance->getBusesLayout();

            for (auto busIdx = jmax (numInputBuses, numOutputBuses) - 1; busIdx >= 0; --busIdx)
                for (const auto isInput : { true, false })
                    if (auto* bus = pluginInstance->getBus (isInput, busIdx))
                        bus->isLayoutSupported (requestedLayout.getChannelSet (isInput, busIdx), &layout);

            return layout;
        }();

        if (pluginInstance->setBusesLayoutWithoutEnabling (nextBest))
            bufferMapper.updateFromProcessor (*pluginInstance);

        return kResultFalse;")
set(_kept "        // Refused: the layout stays the one the host knows (see cmake/Vst3ClientPatch.cmake).
        return kResultFalse;")
vexa_replace_known(_wrapper "${_next_best}" "${_kept}" "${_client_what}")

set(_by_frame "    void registerHandlerForFrame (IPlugFrame* plugFrame)
    {
        if (auto* runLoop = getRunLoopFromFrame (plugFrame))
        {
            refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.insert (runLoop); });
            updateCurrentMessageThread();
        }
    }

    void unregisterHandlerForFrame (IPlugFrame* plugFrame)
    {
        if (auto* runLoop = getRunLoopFromFrame (plugFrame))
            refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });
    }")
set(_by_loop "    // The loop registered with, for unregisterRunLoop: the frame may be gone by then (see
    // cmake/Vst3ClientPatch.cmake).
    Steinberg::Linux::IRunLoop* registerHandlerForFrame (IPlugFrame* plugFrame)
    {
        auto* runLoop = getRunLoopFromFrame (plugFrame);

        if (runLoop != nullptr)
        {
            refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.insert (runLoop); });
            updateCurrentMessageThread();
        }

        return runLoop;
    }

    // One view's registration: the module's other views may share the loop.
    void unregisterRunLoop (Steinberg::Linux::IRunLoop* runLoop)
    {
        if (runLoop == nullptr)
            return;

        refreshAttachedEventLoop ([this, runLoop]
        {
            const auto registration = hostRunLoops.find (runLoop);

            if (registration != hostRunLoops.end())
                hostRunLoops.erase (registration);
        });
    }")
vexa_replace_known(_wrapper "${_by_frame}" "${_by_loop}" "${_client_what}")

set(_attach_old "           #if JUCE_LINUX || JUCE_BSD
            eventHandler->registerHandlerForFrame (plugFrame);
           #endif")
set(_attach_new "           #if JUCE_LINUX || JUCE_BSD
            eventHandler->unregisterRunLoop (std::exchange (registeredRunLoop, nullptr));
            registeredRunLoop = eventHandler->registerHandlerForFrame (plugFrame);
           #endif")
set(_removed_old "           #if JUCE_LINUX || JUCE_BSD
            eventHandler->unregisterHandlerForFrame (plugFrame);
           #endif")
set(_removed_new "           #if JUCE_LINUX || JUCE_BSD
            eventHandler->unregisterRunLoop (std::exchange (registeredRunLoop, nullptr));
           #endif")
set(_members_old "       #if JUCE_LINUX || JUCE_BSD
        SharedResourcePointer<MessageThread> messageThread;
        SharedResourcePointer<EventHandler> eventHandler;
       #endif
")
set(_members_new "       #if JUCE_LINUX || JUCE_BSD
        SharedResourcePointer<MessageThread> messageThread;
        SharedResourcePointer<EventHandler> eventHandler;

        // The host's loop this view registered with, until removed() (see cmake/Vst3ClientPatch.cmake).
        Steinberg::Linux::IRunLoop* registeredRunLoop = nullptr;

        struct RunLoopRegistration
        {
            JuceVST3Editor& view;

            ~RunLoopRegistration()
            {
                view.eventHandler->unregisterRunLoop (std::exchange (view.registeredRunLoop, nullptr));
            }
        };

        // Dropped with the view when a host releases it without calling removed().
        RunLoopRegistration runLoopRegistration { *this };
       #endif
")
foreach(_change attach removed members)
    vexa_replace_known(_wrapper "${_${_change}_old}" "${_${_change}_new}" "${_client_what}")
endforeach()

set(_register_old "            for (auto& fd : LinuxEventLoopInternal::getRegisteredFds())
                loop->registerEventHandler (handler, fd);
        }")
set(_register_new "            for (auto& fd : LinuxEventLoopInternal::getRegisteredFds())
                if (loop->registerEventHandler (handler, fd) == kResultTrue)
                    ++registrations;
        }")
set(_unregister_old "            loop->unregisterEventHandler (handler);
        }

    private:
        void swap (AttachedEventLoop& other)
        {
            std::swap (other.loop, loop);
            std::swap (other.handler, handler);
        }

        Steinberg::Linux::IRunLoop* loop = nullptr;
        Steinberg::Linux::IEventHandler* handler = nullptr;
    };")
set(_unregister_new "            // One call per registration: the SDK's run loop drops one entry per call (see
            // cmake/Vst3ClientPatch.cmake); a loop that drops them all at once says so at the next call.
            for (; registrations > 0; --registrations)
                if (loop->unregisterEventHandler (handler) != kResultTrue)
                    break;
        }

    private:
        void swap (AttachedEventLoop& other)
        {
            std::swap (other.loop, loop);
            std::swap (other.handler, handler);
            std::swap (other.registrations, registrations);
        }

        Steinberg::Linux::IRunLoop* loop = nullptr;
        Steinberg::Linux::IEventHandler* handler = nullptr;
        int registrations = 0;
    };")
foreach(_change register unregister)
    vexa_replace_known(_wrapper "${_${_change}_old}" "${_${_change}_new}" "${_client_what}")
endforeach()

set(_host_change_old "                if (const auto change = getPointFromQueue (paramQueue, numPoints - 1))
                {
                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
                        setValueAndNotifyIfChanged (*param, (float) change->value);
                }")
set(_host_change_new "                if (const auto change = getPointFromQueue (paramQueue, numPoints - 1))
                {
                    // The value only; its listeners hear of it on the message thread (see
                    // cmake/Vst3ClientPatch.cmake).
                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
                        if (param->getValue() != (float) change->value)
                        {
                            param->setValue ((float) change->value);
                            // Only the mark counts: the listeners are told the parameter's value then.
                            hostChanges.set (comPluginInstance->findCacheIndexForParamID (vstParamID), 0.0f);
                        }
                }")
set(_callback_lock_old "        {
            const ScopedLock sl (pluginInstance->getCallbackLock());

            pluginInstance->setNonRealtime (data.processMode == Vst::kOffline);")
set(_callback_lock_new "        {
            // No callback lock: it guards only suspendProcessing(), which this plug-in never calls (see
            // cmake/Vst3ClientPatch.cmake).
            pluginInstance->setNonRealtime (data.processMode == Vst::kOffline);")
set(_teller_old "        // Constructing the underlying static object involves dynamic allocation.
        // This call ensures that the construction won't happen on the audio thread.
        getHostType();
    }")
set(_teller_new "        // Constructing the underlying static object involves dynamic allocation.
        // This call ensures that the construction won't happen on the audio thread.
        getHostType();

        const auto& ids = comPluginInstance->getParamIDs();
        hostChanges = CachedParamValues { { ids.begin(), ids.end() } };
        hostChangeTeller.startTimerHz (60);
    }

    // Message thread: the listeners of each parameter the host changed in process() (see
    // cmake/Vst3ClientPatch.cmake), told as JUCE told them of a host's change, so that nothing goes back to the
    // host as an edit.
    void tellListenersOfHostChanges()
    {
        hostChanges.ifSet ([this] (Steinberg::int32 index, float)
        {
            if (auto* param = comPluginInstance->getParamForVSTParamID (hostChanges.getParamID (index)))
            {
                const InParameterChangedCallbackSetter scopedSetter { inParameterChangedCallback };
                param->sendValueChangedMessageToListeners (param->getValue());
            }
        });
    }")
set(_teller_member_old "    Vst::ProcessContext processContext;
    Vst::ProcessSetup processSetup;
")
set(_teller_member_new "    Vst::ProcessContext processContext;
    Vst::ProcessSetup processSetup;

    // The host's parameter changes, marked on the audio thread and told on the message thread.
    CachedParamValues hostChanges;

    struct HostChangeTeller : public Timer
    {
        explicit HostChangeTeller (JuceVST3Component& c) : component (c) {}

        ~HostChangeTeller() override
        {
            // The host may release the component on another thread: the callback must not be running.
            const MessageManagerLock lock;
            stopTimer();
        }

        void timerCallback() override { component.tellListenersOfHostChanges(); }

        JuceVST3Component& component;
    };

    HostChangeTeller hostChangeTeller { *this };
")
# The client includes its own copy of the buffer mapping (see above), beside the changed wrapper.
set(_common_include_old "#include <juce_audio_processors/format_types/juce_VST3Common.h>")
set(_common_include_new "#include \"juce_VST3Common.h\" // changed copy, see cmake/Vst3ClientPatch.cmake")
set(_common_what "JUCE's VST3 buffer mapping (${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h, cmake/Vst3ClientPatch.cmake)")
file(READ "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h" _common)
vexa_replace_known(_common "            const auto mapping = map[busIndex];" "            const auto& mapping = map[busIndex];"
    "${_common_what}")
vexa_write_if_changed("${_patched_dir}/juce_VST3Common.h" "${_common}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")

foreach(_change host_change callback_lock teller teller_member common_include)
    vexa_replace_known(_wrapper "${_${_change}_old}" "${_${_change}_new}" "${_client_what}")
endforeach()

vexa_write_if_changed("${_patched_dir}/juce_VST3_Wrapper.cpp" "${_wrapper}")
vexa_write_if_changed("${_patched_dir}/juce_audio_plugin_client_VST3.cpp"
    "// JUCE's VST3 client with the change described in cmake/Vst3ClientPatch.cmake.\n#include \"juce_VST3_Wrapper.cpp\"\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_client_dir}/VST3/juce_VST3_Wrapper.cpp")

# The client's relative includes ("../utility/...") resolve from its own folder.
get_target_property(_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM _sources REPLACE ".*/juce_audio_plugin_client_VST3.cpp$"
    "${_patched_dir}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${_sources})
target_include_directories(juce_audio_plugin_client_VST3 INTERFACE "${_client_dir}/VST3")
