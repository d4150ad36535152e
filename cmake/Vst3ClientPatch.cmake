# JUCE 7.0.5's VST3 client, with five changes.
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
