#include "snapshot/GuiCost.h"

#include "editor/ComponentWrapper.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <time.h>

#include <X11/Xlib.h>

namespace vexa
{
namespace
{
double cpuSeconds (clockid_t clock)
{
    timespec t {};
    // Reads the given POSIX CPU clock, either the whole process or the calling thread, as seconds.
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

/** A transparent child that notes when the window's paint reaches it. One stands behind the content and one in
    front: the time between the two is what painting the content took. */
struct PaintProbe : juce::Component
{
    std::chrono::steady_clock::time_point last;
    int paints = 0;

    PaintProbe()
    {
        // Clicks pass through so the probes do not change how the editor behaves under the mouse;
        // being non-opaque, they still let painting reach the components behind them.
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }
    void paint (juce::Graphics&) override
    {
        // The time is stamped on entry to paint, and the probe draws nothing.
        last = std::chrono::steady_clock::now();
        ++paints;
    }
};

struct FrontProbe : PaintProbe
{
    PaintProbe* back = nullptr;
    double totalMs = 0.0;
    void paint (juce::Graphics& g) override
    {
        PaintProbe::paint (g);
        // Only paints in which the back probe has been painted the same number of times are
        // counted, meaning a pass that reached both probes. A partial repaint that touched only
        // one of them adds nothing to totalMs.
        if (back != nullptr && back->paints == paints)
            totalMs += std::chrono::duration<double, std::milli> (last - back->last).count();
    }
};

/** One second of a 440 Hz sine at half scale: 440 whole periods, so it loops without a seam. */
juce::AudioBuffer<float> steadySine()
{
    juce::AudioBuffer<float> sine (2, 48000);
    for (int n = 0; n < sine.getNumSamples(); ++n)
    {
        // Both channels carry the same value.
        const auto v = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * n / 48000.0));
        sine.setSample (0, n, v);
        sine.setSample (1, n, v);
    }
    return sine;
}

/** Feeds a recording (48 kHz) over and over through the processor in real time until stopped, and keeps its own
    CPU time. */
class AudioFeeder
{
public:
    AudioFeeder (juce::AudioProcessor& p, const juce::AudioBuffer<float>& recording)
        : processor (p)
        , loop (recording)
    {
    }

    void start()
    {
        // The thread captures `this`, so the feeder must not move or be destroyed before stop has
        // joined it.
        thread = std::thread ([this] { run(); });
    }
    void stop()
    {
        // The loop sees the flag at its next block, at most one period (512 / 48000, about 10.7
        // ms) later, and join waits for that.
        running = false;
        thread.join();
    }
    /** CPU time the thread has used so far, as of its last block. */
    double cpu() const { return cpuUsed.load(); }

private:
    void run()
    {
        constexpr double rate = 48000.0;
        constexpr int block = 512;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        int position = 0;
        const auto period = std::chrono::duration<double> (block / rate);
        auto deadline = std::chrono::steady_clock::now();
        while (running)
        {
            // Copies one block from the loop and wraps the read position back to its start. A mono
            // recording feeds both channels through ch % channels.
            for (int n = 0; n < block; ++n, position = (position + 1) % loop.getNumSamples())
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, n, loop.getSample (ch % loop.getNumChannels(), position));
            processor.processBlock (buffer, midi);
            // Stored after every block, so cpu() on the message thread sees a recent total without
            // locking.
            cpuUsed = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
            // Deadlines advance by fixed periods from the start rather than from each wake-up, so
            // processing time does not make the feed slower than real time. When it falls behind,
            // sleep_until returns at once until it catches up.
            deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (deadline);
        }
    }

    juce::AudioProcessor& processor;
    // Held by reference, so the recording or measure's local sine must outlive the feeder.
    const juce::AudioBuffer<float>& loop;
    std::thread thread;
    // Starts true so the thread runs as soon as start creates it; stop sets it to false.
    std::atomic<bool> running { true };
    std::atomic<double> cpuUsed { 0.0 };
};
} // namespace

namespace
{
struct EmptyEditor : juce::AudioProcessorEditor
{
    explicit EmptyEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        // An opaque black fill is the least content the window can have.
        setOpaque (true);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

GuiCost measure (juce::AudioProcessor& processor, double seconds, float scale, bool empty,
                 const juce::AudioBuffer<float>* recording)
{
    GuiCost cost;
    // Uses the same rate and block size as AudioFeeder.
    processor.prepareToPlay (48000.0, 512);

    const auto opening = std::chrono::steady_clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (empty ? new EmptyEditor (processor)
                                                              : processor.createEditor());
    editor->setSize (juce::roundToInt ((float) my::ComponentWrapper::designWidth * scale),
                     juce::roundToInt ((float) my::ComponentWrapper::designHeight * scale));
    PaintProbe back;
    FrontProbe front;
    front.back = &back;
    // Index 0 puts the back probe beneath every existing child and -1 puts the front probe on top.
    // A full paint pass therefore reaches the back probe, then the content, then the front probe.
    editor->addAndMakeVisible (back, 0);
    editor->addAndMakeVisible (front, -1);
    back.setBounds (editor->getLocalBounds());
    front.setBounds (editor->getLocalBounds());
    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
    // Pumps messages in 1 ms slices until the front probe's first paint or until 5 s have passed,
    // so openMs is the time to the first full paint or the timeout.
    while (front.paints == 0 && std::chrono::steady_clock::now() - opening < std::chrono::seconds (5))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    cost.openMs =
        std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - opening).count();

    // Measured on JUCE's own blocking message loop, as a host or the standalone runs it: runDispatchLoopUntil
    // polls every millisecond and would count its own wake-ups as the window's cost.
    struct Reading
    {
        int paints = 0;
        double paintMs = 0.0, cpu = 0.0, audioCpu = 0.0;
        std::chrono::steady_clock::time_point wall;
    };
    // Built only when no recording is given. It is a local that lives until measure returns, as
    // the feeder's reference requires.
    const auto sine = recording == nullptr ? steadySine() : juce::AudioBuffer<float>();
    AudioFeeder audio (processor, recording != nullptr ? *recording : sine);
    Reading before, after;
    // Takes one snapshot of the probe totals and both CPU clocks; it is called from the timer
    // callbacks on the message thread.
    const auto read = [&] (Reading& r)
    {
        r.paints = front.paints;
        r.paintMs = front.totalMs;
        r.cpu = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        r.audioCpu = audio.cpu();
        r.wall = std::chrono::steady_clock::now();
    };
    audio.start();
    // Both timers fire inside runDispatchLoop on this thread. The first reads after one second of
    // warm-up; the second reads again `seconds` later and stops the loop, which hands control back
    // here.
    juce::Timer::callAfterDelay (1000, [&] { read (before); });
    juce::Timer::callAfterDelay (1000 + (int) (seconds * 1000.0),
                                 [&]
                                 {
                                     read (after);
                                     juce::MessageManager::getInstance()->stopDispatchLoop();
                                 });
    juce::MessageManager::getInstance()->runDispatchLoop();
    // The audio thread is stopped before teardown, so processBlock is no longer running while the
    // editor goes away.
    audio.stop();

    editor->removeFromDesktop();
    // The probes are locals of this function, so they are detached before the editor is destroyed.
    editor->removeChildComponent (&back);
    editor->removeChildComponent (&front);
    editor.reset();
    processor.releaseResources();

    const double wall = std::chrono::duration<double> (after.wall - before.wall).count();
    const double audioCpu = after.audioCpu - before.audioCpu;
    cost.seconds = wall;
    cost.audioCpuPercent = 100.0 * audioCpu / wall;
    // Process CPU includes the audio thread, so subtracting its share leaves everything else.
    // Divided by wall time, the result is a percentage of one core: 0.5 s of CPU over 10 s is 5 %.
    cost.guiCpuPercent = 100.0 * (after.cpu - before.cpu - audioCpu) / wall;
    const int paints = after.paints - before.paints;
    cost.paintsPerSecond = paints / wall;
    // The totalMs gained over the measured span divided by the front paints in it, or 0 when there
    // were none.
    cost.meanPaintMs = paints > 0 ? (after.paintMs - before.paintMs) / paints : 0.0;
    return cost;
}
} // namespace

GuiCost measureGuiCost (juce::AudioProcessor& processor, double seconds, float scale,
                        const juce::AudioBuffer<float>* recording)
{
    // The real editor, created by the processor.
    return measure (processor, seconds, scale, false, recording);
}

GuiCost measureEmptyWindowCost (juce::AudioProcessor& processor, double seconds, float scale,
                                const juce::AudioBuffer<float>* recording)
{
    return measure (processor, seconds, scale, true, recording);
}

} // namespace vexa
