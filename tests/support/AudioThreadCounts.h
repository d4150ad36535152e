#pragma once

// The host side of tests/realtime/AudioThreadCounter.c: a host arms its audio thread around each call into the
// plug-in, and prints what was counted. Without the counter preloaded, nothing is counted and the report says
// so.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace test
{

class AudioThreadCounts
{
public:
    AudioThreadCounts()
        : arm (reinterpret_cast<Arm> (dlsym (RTLD_DEFAULT, "vexa_audio_thread_arm")))
        , count (reinterpret_cast<Count> (dlsym (RTLD_DEFAULT, "vexa_audio_thread_count")))
    {
    }

    /** Counting on for this thread while it lives: wrap each call into the plug-in in one. */
    struct Armed
    {
        explicit Armed (const AudioThreadCounts& c)
            : counts (c)
        {
            if (counts.arm != nullptr)
                counts.arm (1);
        }
        ~Armed()
        {
            if (counts.arm != nullptr)
                counts.arm (0);
        }
        const AudioThreadCounts& counts;
    };

    /** One line a test reads: "audio thread: allocations N frees N locks N trylocks N signals N writes N
        syscalls N sleeps N calls N", or "audio thread: not counted". */
    void print (long calls) const
    {
        if (count == nullptr)
        {
            std::printf ("audio thread: not counted\n");
            return;
        }
        std::printf ("audio thread:");
        const char* names[] = { "allocations", "frees",  "locks",    "trylocks",
                                "signals",     "writes", "syscalls", "sleeps" };
        for (int kind = 0; kind < 8; ++kind)
            std::printf (" %s %ld", names[kind], count (kind));
        std::printf (" calls %ld\n", calls);
        std::fflush (stdout);
    }

    /** What a test plants in the audio path (VEXA_PLANT=vector or mutex) to see the counter catch it: called
        inside an Armed scope, next to the call into the plug-in. */
    void plant()
    {
        if (planted == Planted::vector)
            grown.push_back ((int) grown.size()); // grows now and then, as an audio path that appends does
        else if (planted == Planted::mutex)
            std::lock_guard<std::mutex> lock (mutex);
    }

private:
    enum class Planted
    {
        nothing,
        vector,
        mutex
    };
    static Planted plantedFromEnvironment()
    {
        const char* what = std::getenv ("VEXA_PLANT");
        if (what != nullptr && std::strcmp (what, "vector") == 0)
            return Planted::vector;
        if (what != nullptr && std::strcmp (what, "mutex") == 0)
            return Planted::mutex;
        return Planted::nothing;
    }
    Planted planted = plantedFromEnvironment();
    std::vector<int> grown;
    std::mutex mutex;

    using Arm = void (*) (int);
    using Count = long (*) (int);
    Arm arm;
    Count count;
};

} // namespace test
