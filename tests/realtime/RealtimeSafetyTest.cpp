// processBlock must not allocate, free or take a lock. This executable replaces the C allocator's entry points
// and pthread_mutex_lock with counting wrappers that are armed only around processBlock on this thread.

#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

// Glibc's own allocator entry points: the wrappers below forward to these, so calling the replaced
// malloc or free again from inside them cannot recurse.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
// Thread-local, so only the thread that arms it counts: allocations or locks made by other threads
// while processBlock runs here are never counted.
thread_local bool armed = false;
std::atomic<int> allocations { 0 }, frees { 0 }, locks { 0 };

using MutexLock = int (*) (pthread_mutex_t*);
// Looked up on the first lock through RTLD_NEXT, which finds the next definition after this
// executable's, the C library's real one.
MutexLock realMutexLock = nullptr;
} // namespace

extern "C"
{
    void* malloc (size_t n)
    {
        if (armed)
            ++allocations;
        return __libc_malloc (n);
    }

    void* calloc (size_t count, size_t n)
    {
        if (armed)
            ++allocations;
        return __libc_calloc (count, n);
    }

    void* realloc (void* p, size_t n)
    {
        if (armed)
            ++allocations;
        return __libc_realloc (p, n);
    }

    void* memalign (size_t alignment, size_t n)
    {
        if (armed)
            ++allocations;
        return __libc_memalign (alignment, n);
    }

    // Goes through memalign, so an armed call is counted once, not twice.
    void* aligned_alloc (size_t alignment, size_t n)
    {
        return memalign (alignment, n);
    }

    // Also goes through memalign; failure is reported only through the return value.
    int posix_memalign (void** out, size_t alignment, size_t n)
    {
        *out = memalign (alignment, n);
        return *out != nullptr ? 0 : 12; // ENOMEM
    }

    void free (void* p)
    {
        // Freeing a null pointer does nothing, so it is not counted as a free.
        if (armed && p != nullptr)
            ++frees;
        __libc_free (p);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (armed)
            ++locks;
        if (realMutexLock == nullptr)
            realMutexLock = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        return realMutexLock (mutex);
    }
}

namespace
{
using test::setPlain;

struct Counts
{
    int allocations, frees, locks;
};

// Runs one block with the counters reset and armed only for that call, and returns what it did.
// The MIDI buffer is made before arming, so its construction never counts.
Counts processArmed (ThisPluginAudioProcessor& p, juce::AudioBuffer<float>& buffer, bool bypassed = false)
{
    juce::MidiBuffer midi;
    allocations = frees = locks = 0;
    armed = true;
    if (bypassed)
        p.processBlockBypassed (buffer, midi);
    else
        p.processBlock (buffer, midi);
    armed = false;
    return { allocations.load(), frees.load(), locks.load() };
}
} // namespace

TEST (RealtimeSafety, ProcessBlockNeverAllocatesNorLocks)
{
    // Make sure the hooks work before trusting a zero.
    armed = true;
    void* probe = std::malloc (16);
    armed = false;
    std::free (probe);
    ASSERT_EQ (allocations.load(), 1);

    // Stereo, mono, and mono into stereo: the layout is set while the plug-in is not processing, as hosts do.
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const std::pair<juce::AudioChannelSet, juce::AudioChannelSet> layouts[] = { { stereo, stereo },
                                                                                { mono, mono },
                                                                                { mono, stereo } };
    // Six runs in all: three layouts, each with and without an open editor.
    for (const auto& [in, out] : layouts)
        for (const bool withEditor : { false, true })
        {
            ThisPluginAudioProcessor p;
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            ASSERT_TRUE (p.setBusesLayout (layout));
            // Prepared for 512 samples, the size of every block in the loop below.
            p.prepareToPlay (48000.0, 512);
            // The editor is made before anything is armed, so its allocations are not counted;
            // with it open, processBlock is checked for work that only an editor triggers.
            std::unique_ptr<juce::AudioProcessorEditor> editor (withEditor ? p.createEditor() : nullptr);
            const auto what = in.getDescription() + " -> " + out.getDescription();

            // A fixed seed, so a failing block repeats with the same parameter values and samples.
            juce::Random random (1);
            juce::AudioBuffer<float> buffer (out.size(), 512);
            int blocks = 0;

            // 5 oversampling factors × 4 curves × 3 settings × 4 blocks gives 240 blocks for each
            // layout and editor choice, which the check on blocks relies on.
            for (int factor = 0; factor <= 4; ++factor)
                for (int curve = 0; curve < 4; ++curve)
                    for (int change = 0; change < 3; ++change)
                    {
                        // Parameter changes happen on the message thread between blocks, as a host's would.
                        setPlain (p, "oversampling", (float) factor);
                        setPlain (p, "type", (float) curve);
                        setPlain (p, "gain", 10.0f * random.nextFloat());
                        setPlain (p, "boost", (float) random.nextInt (5));
                        setPlain (p, "offset", random.nextFloat() * 2.0f - 1.0f);
                        setPlain (p, "mix", 100.0f * random.nextFloat());
                        setPlain (p, "output", -20.0f * random.nextFloat());
                        setPlain (p, "autoGain", -20.0f * random.nextFloat());
                        // The third setting of each factor and curve switches the plug-in
                        // inactive, so the inactive path is counted too.
                        setPlain (p, "active", change == 2 ? 0.0f : 1.0f);
                        // Runs the message loop for a millisecond, so that updates posted by the
                        // parameter changes are handled before the next block, not inside it.
                        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

                        for (int i = 0; i < 4; ++i)
                        {
                            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                                for (int n = 0; n < 512; ++n)
                                    buffer.setSample (ch, n, random.nextFloat() * 2.0f - 1.0f);
                            // The fourth block carries a NaN at sample 100 of channel 0, so
                            // handling a non-finite input is counted too.
                            if (i == 3)
                                buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());

                            // The last block of each setting goes through the host's bypass, which delays the audio.
                            const auto counts = processArmed (p, buffer, i == 2);
                            ++blocks;
                            ASSERT_EQ (counts.allocations, 0)
                                << what << ", x" << factor << " curve " << curve << " editor " << withEditor;
                            ASSERT_EQ (counts.frees, 0) << "x" << factor << " curve " << curve;
                            ASSERT_EQ (counts.locks, 0) << "x" << factor << " curve " << curve;
                        }
                    }

            // A block longer than prepared is processed in slices, still without allocating.
            juce::AudioBuffer<float> longBlock (out.size(), 2000);
            longBlock.clear();
            const auto counts = processArmed (p, longBlock);
            EXPECT_EQ (counts.allocations + counts.frees + counts.locks, 0);
            // Checks that the loops ran: 240 blocks are expected.
            EXPECT_GT (blocks, 200);
        }
}
