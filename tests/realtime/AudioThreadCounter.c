/* Counts what a thread does while a host has armed it: loaded with LD_PRELOAD into a host process, it stands in
 * front of the C library for the calls an audio thread must never make, counts them on armed threads only, and
 * passes every call on. A host arms its audio thread around each call into the plug-in (run(), process()):
 *
 *   vexa_audio_thread_arm (1); plugin->process (...); vexa_audio_thread_arm (0);
 *
 * and reads the counts with vexa_audio_thread_count (WHAT) (found with dlsym, so a host runs without it too).
 *
 * What it catches: allocations (malloc, calloc, realloc, memalign, aligned_alloc, posix_memalign, valloc, and so
 * operator new) and frees; pthread mutex lock and trylock (std::mutex, juce::CriticalSection); condition
 * variable signals and waits; writes (write, writev, pwrite, send, sendto, sendmsg: JUCE's message queue wakes
 * its thread through a socket); other system calls that block or reach the kernel (read, poll, ppoll, select,
 * epoll_wait, ioctl, open, openat, close, syscall: futex waits); sleeps (nanosleep, clock_nanosleep, usleep,
 * sleep, sched_yield). What it does not: calls made inside the C library itself (they do not go through these
 * entry points), inline system calls, and page faults.
 *
 * A program that cannot arm its own audio thread (the standalone application, whose audio thread is JUCE's) is
 * counted by the thread's name: with VEXA_AUDIO_THREAD_NAME set, the thread that gives itself that name (JUCE's
 * ALSA thread is "JUCE ALSA") is counted between its calls into the sound device (the ALSA library's snd_pcm_*
 * reads, writes and waits, which are the device's own business), from the first of those calls on. What it did
 * between two device calls is added to the counts when it makes the next one, so that the thread's start and its
 * exit (after its last device call) are not counted. At exit the counter prints the line hosts print, "audio
 * thread: allocations N … calls N", to standard error, with the periods written to the device as calls.
 *
 * VEXA_AUDIO_THREAD_TRACE=1 prints the stack of each counted call to standard error, to find where it came
 * from (build with symbols to read it). */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

enum
{
    countAllocations,
    countFrees,
    countLocks,
    countTrylocks,
    countSignals,
    countWrites,
    countSyscalls,
    countSleeps,
    countKinds
};

static __thread int armed;
static long counts[countKinds];
static int tracing;

/* The named thread's counts since its last device call, and whether it has made one yet. */
static const char* threadName;
static __thread int named;
static __thread int betweenDeviceCalls;
static __thread long pending[countKinds];
static long devicePeriods;
static long deviceRate;

static const char* const kindNames[] = { "allocations", "frees",  "locks",    "trylocks",
                                         "signals",     "writes", "syscalls", "sleeps" };

__attribute__ ((constructor)) static void readTheEnvironment (void)
{
    const char* trace = getenv ("VEXA_AUDIO_THREAD_TRACE");
    tracing = trace != NULL && strcmp (trace, "1") == 0;
    threadName = getenv ("VEXA_AUDIO_THREAD_NAME");
    const char* rate = getenv ("VEXA_AUDIO_DEVICE_RATE");
    deviceRate = rate != NULL ? atol (rate) : 0;
    if (tracing)
    {
        void* frames[1];
        backtrace (frames, 1); /* loads what backtrace needs now, not on the audio thread */
    }
}

static void seen (int kind)
{
    if (! armed)
        return;
    if (named)
        ++pending[kind];
    else
        __atomic_fetch_add (&counts[kind], 1, __ATOMIC_RELAXED);
    if (tracing)
    {
        armed = 0;
        void* frames[32];
        const int n = backtrace (frames, 32);
        dprintf (2, "--- %s on the audio thread:\n", kindNames[kind]);
        backtrace_symbols_fd (frames, n, 2);
        armed = 1;
    }
}

__attribute__ ((visibility ("default"))) void vexa_audio_thread_arm (int on)
{
    armed = on;
}

/* 0 allocations, 1 frees, 2 locks, 3 trylocks, 4 condition-variable signals and waits, 5 writes, 6 other
 * system calls, 7 sleeps; -1 for another number. */
__attribute__ ((visibility ("default"))) long vexa_audio_thread_count (int kind)
{
    return kind >= 0 && kind < countKinds ? __atomic_load_n (&counts[kind], __ATOMIC_RELAXED) : -1;
}

/* The C library's allocator under its own names: reaching it needs no dlsym, which allocates itself. */
extern void* __libc_malloc (size_t);
extern void* __libc_calloc (size_t, size_t);
extern void* __libc_realloc (void*, size_t);
extern void* __libc_memalign (size_t, size_t);
extern void* __libc_valloc (size_t);
extern void __libc_free (void*);

void* malloc (size_t n)
{
    seen (countAllocations);
    return __libc_malloc (n);
}

void* calloc (size_t count, size_t n)
{
    seen (countAllocations);
    return __libc_calloc (count, n);
}

void* realloc (void* p, size_t n)
{
    seen (countAllocations);
    return __libc_realloc (p, n);
}

void* memalign (size_t alignment, size_t n)
{
    seen (countAllocations);
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (size_t alignment, size_t n)
{
    seen (countAllocations);
    return __libc_memalign (alignment, n);
}

void* valloc (size_t n)
{
    seen (countAllocations);
    return __libc_valloc (n);
}

int posix_memalign (void** out, size_t alignment, size_t n)
{
    seen (countAllocations);
    *out = __libc_memalign (alignment, n);
    return *out != NULL ? 0 : 12; /* ENOMEM */
}

void free (void* p)
{
    if (p != NULL)
        seen (countFrees);
    __libc_free (p);
}

/* The next definition of a symbol, looked up once. */
#define NEXT(type, name, ...)                                                                                \
    static type (*real) (__VA_ARGS__);                                                                       \
    if (real == NULL)                                                                                        \
        real = (type (*) (__VA_ARGS__)) dlsym (RTLD_NEXT, name);

__attribute__ ((destructor)) static void reportTheNamedThread (void)
{
    if (threadName == NULL)
        return;
    char line[512];
    int length = snprintf (line, sizeof line, "audio thread:");
    for (int kind = 0; kind < countKinds; ++kind)
        length += snprintf (line + length, sizeof line - (size_t) length, " %s %ld", kindNames[kind],
                            __atomic_load_n (&counts[kind], __ATOMIC_RELAXED));
    snprintf (line + length, sizeof line - (size_t) length, " calls %ld\n",
              __atomic_load_n (&devicePeriods, __ATOMIC_RELAXED));
    dprintf (2, "%s", line);
}

int pthread_setname_np (pthread_t thread, const char* name)
{
    NEXT (int, "pthread_setname_np", pthread_t, const char*)
    if (threadName != NULL && thread == pthread_self() && strcmp (name, threadName) == 0)
        named = 1;
    return real (thread, name);
}

/* The named thread enters a device call: what it did since the last one is counted. */
static void deviceCallStarts (int writesAPeriod)
{
    if (! named)
        return;
    if (betweenDeviceCalls)
    {
        for (int kind = 0; kind < countKinds; ++kind)
        {
            __atomic_fetch_add (&counts[kind], pending[kind], __ATOMIC_RELAXED);
            pending[kind] = 0;
        }
        if (writesAPeriod)
            __atomic_fetch_add (&devicePeriods, 1, __ATOMIC_RELAXED);
    }
    armed = 0;
}

/* ALSA's null device, which the tests play into, has no clock: it takes every write at once. With
 * VEXA_AUDIO_DEVICE_RATE set (frames per second), the counter gives it one: a write returns when the frames
 * written so far are due at that rate, as a sound card's would, so that the audio thread runs in real time
 * beside the window rather than as fast as it can. */
static __thread struct timespec deviceStarted;
static __thread unsigned long deviceFrames;

static void paceTheDevice (unsigned long frames)
{
    if (! named || deviceRate <= 0 || frames == 0)
        return;
    if (deviceFrames == 0)
        clock_gettime (CLOCK_MONOTONIC, &deviceStarted);
    deviceFrames += frames;
    const long long due =
        deviceStarted.tv_nsec + (long long) (deviceFrames * 1000000000ull / (unsigned long) deviceRate);
    struct timespec until = { deviceStarted.tv_sec + (time_t) (due / 1000000000), (long) (due % 1000000000) };
    while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == 4) /* EINTR */
    {
    }
}

static void deviceCallEnds (void)
{
    if (! named)
        return;
    betweenDeviceCalls = 1;
    armed = 1;
}

/* The ALSA library's calls an audio thread makes on its device, passed on unchanged. The types are the
 * library's (snd_pcm_t*, snd_pcm_sframes_t, snd_pcm_uframes_t) written out, so that no ALSA header is needed. */
#define DEVICE_CALL(result, name, framesWritten, parameters, arguments, ...)                                 \
    result name parameters                                                                                   \
    {                                                                                                        \
        NEXT (result, #name, __VA_ARGS__)                                                                    \
        deviceCallStarts (framesWritten > 0);                                                                \
        const result r = real arguments;                                                                     \
        paceTheDevice (framesWritten);                                                                       \
        deviceCallEnds();                                                                                    \
        return r;                                                                                            \
    }

DEVICE_CALL (int, snd_pcm_wait, 0, (void* pcm, int timeout), (pcm, timeout), void*, int)
DEVICE_CALL (long, snd_pcm_avail_update, 0, (void* pcm), (pcm), void*)
DEVICE_CALL (long, snd_pcm_avail, 0, (void* pcm), (pcm), void*)
DEVICE_CALL (int, snd_pcm_recover, 0, (void* pcm, int error, int silent), (pcm, error, silent), void*, int,
             int)
DEVICE_CALL (long, snd_pcm_writei, n, (void* pcm, const void* data, unsigned long n), (pcm, data, n), void*,
             const void*, unsigned long)
DEVICE_CALL (long, snd_pcm_writen, n, (void* pcm, void** data, unsigned long n), (pcm, data, n), void*,
             void**, unsigned long)
DEVICE_CALL (long, snd_pcm_readi, 0, (void* pcm, void* data, unsigned long n), (pcm, data, n), void*, void*,
             unsigned long)
DEVICE_CALL (long, snd_pcm_readn, 0, (void* pcm, void** data, unsigned long n), (pcm, data, n), void*, void**,
             unsigned long)

int pthread_mutex_lock (pthread_mutex_t* m)
{
    NEXT (int, "pthread_mutex_lock", pthread_mutex_t*)
    seen (countLocks);
    return real (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    NEXT (int, "pthread_mutex_trylock", pthread_mutex_t*)
    seen (countTrylocks);
    return real (m);
}

/* The condition variables' current versions (the unversioned lookup finds the old ones). */
#define NEXT_VERSIONED(type, name, ...)                                                                      \
    static type (*real) (__VA_ARGS__);                                                                       \
    if (real == NULL)                                                                                        \
        real = (type (*) (__VA_ARGS__)) dlvsym (RTLD_NEXT, name, "GLIBC_2.3.2");

int pthread_cond_signal (pthread_cond_t* c)
{
    NEXT_VERSIONED (int, "pthread_cond_signal", pthread_cond_t*)
    seen (countSignals);
    return real (c);
}

int pthread_cond_broadcast (pthread_cond_t* c)
{
    NEXT_VERSIONED (int, "pthread_cond_broadcast", pthread_cond_t*)
    seen (countSignals);
    return real (c);
}

int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    NEXT_VERSIONED (int, "pthread_cond_wait", pthread_cond_t*, pthread_mutex_t*)
    seen (countSignals);
    return real (c, m);
}

int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    NEXT_VERSIONED (int, "pthread_cond_timedwait", pthread_cond_t*, pthread_mutex_t*, const struct timespec*)
    seen (countSignals);
    return real (c, m, t);
}

ssize_t write (int fd, const void* data, size_t n)
{
    NEXT (ssize_t, "write", int, const void*, size_t)
    seen (countWrites);
    return real (fd, data, n);
}

ssize_t writev (int fd, const struct iovec* v, int n)
{
    NEXT (ssize_t, "writev", int, const struct iovec*, int)
    seen (countWrites);
    return real (fd, v, n);
}

ssize_t pwrite (int fd, const void* data, size_t n, off_t at)
{
    NEXT (ssize_t, "pwrite", int, const void*, size_t, off_t)
    seen (countWrites);
    return real (fd, data, n, at);
}

ssize_t send (int fd, const void* data, size_t n, int flags)
{
    NEXT (ssize_t, "send", int, const void*, size_t, int)
    seen (countWrites);
    return real (fd, data, n, flags);
}

ssize_t sendto (int fd, const void* data, size_t n, int flags, const struct sockaddr* to, socklen_t length)
{
    NEXT (ssize_t, "sendto", int, const void*, size_t, int, const struct sockaddr*, socklen_t)
    seen (countWrites);
    return real (fd, data, n, flags, to, length);
}

ssize_t sendmsg (int fd, const struct msghdr* message, int flags)
{
    NEXT (ssize_t, "sendmsg", int, const struct msghdr*, int)
    seen (countWrites);
    return real (fd, message, flags);
}

ssize_t read (int fd, void* data, size_t n)
{
    NEXT (ssize_t, "read", int, void*, size_t)
    seen (countSyscalls);
    return real (fd, data, n);
}

int poll (struct pollfd* fds, nfds_t n, int timeout)
{
    NEXT (int, "poll", struct pollfd*, nfds_t, int)
    seen (countSyscalls);
    return real (fds, n, timeout);
}

int ppoll (struct pollfd* fds, nfds_t n, const struct timespec* timeout, const sigset_t* mask)
{
    NEXT (int, "ppoll", struct pollfd*, nfds_t, const struct timespec*, const sigset_t*)
    seen (countSyscalls);
    return real (fds, n, timeout, mask);
}

int select (int n, fd_set* r, fd_set* w, fd_set* e, struct timeval* timeout)
{
    NEXT (int, "select", int, fd_set*, fd_set*, fd_set*, struct timeval*)
    seen (countSyscalls);
    return real (n, r, w, e, timeout);
}

int epoll_wait (int fd, void* events, int n, int timeout)
{
    NEXT (int, "epoll_wait", int, void*, int, int)
    seen (countSyscalls);
    return real (fd, events, n, timeout);
}

int ioctl (int fd, unsigned long request, ...)
{
    NEXT (int, "ioctl", int, unsigned long, void*)
    va_list rest;
    va_start (rest, request);
    void* argument = va_arg (rest, void*);
    va_end (rest);
    seen (countSyscalls);
    return real (fd, request, argument);
}

int open (const char* path, int flags, ...)
{
    NEXT (int, "open", const char*, int, unsigned)
    va_list rest;
    va_start (rest, flags);
    const unsigned mode = va_arg (rest, unsigned);
    va_end (rest);
    seen (countSyscalls);
    return real (path, flags, mode);
}

int openat (int dir, const char* path, int flags, ...)
{
    NEXT (int, "openat", int, const char*, int, unsigned)
    va_list rest;
    va_start (rest, flags);
    const unsigned mode = va_arg (rest, unsigned);
    va_end (rest);
    seen (countSyscalls);
    return real (dir, path, flags, mode);
}

int close (int fd)
{
    NEXT (int, "close", int)
    seen (countSyscalls);
    return real (fd);
}

long syscall (long number, ...)
{
    NEXT (long, "syscall", long, long, long, long, long, long, long)
    va_list rest;
    va_start (rest, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg (rest, long);
    va_end (rest);
    seen (countSyscalls);
    return real (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

int nanosleep (const struct timespec* t, struct timespec* left)
{
    NEXT (int, "nanosleep", const struct timespec*, struct timespec*)
    seen (countSleeps);
    return real (t, left);
}

int clock_nanosleep (clockid_t clock, int flags, const struct timespec* t, struct timespec* left)
{
    NEXT (int, "clock_nanosleep", clockid_t, int, const struct timespec*, struct timespec*)
    seen (countSleeps);
    return real (clock, flags, t, left);
}

int usleep (useconds_t us)
{
    NEXT (int, "usleep", useconds_t)
    seen (countSleeps);
    return real (us);
}

unsigned sleep (unsigned s)
{
    NEXT (unsigned, "sleep", unsigned)
    seen (countSleeps);
    return real (s);
}

int sched_yield (void)
{
    NEXT (int, "sched_yield", void)
    seen (countSleeps);
    return real();
}
