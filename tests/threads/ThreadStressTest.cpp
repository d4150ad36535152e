// processBlock on a real audio-like thread while the message thread opens and closes editors, moves parameters,
// undoes and redoes, and saves and restores the state. Run under ThreadSanitizer in CI: any data race fails it.

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST (ThreadStress, AudioKeepsRunningWhileTheMessageThreadWorks)
{
    using Clock = std::chrono::steady_clock;
    // The processor is prepared before the audio thread starts, with a block size equal to the
    // thread's buffer.
    ThisPluginAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<long long> longestGapUs { 0 };

    // This thread processes noise blocks until `stop` is set, timing the gaps between the ends of
    // successive blocks.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            // The fixed seeds (3 here, 9 below) make every run draw the same sequence.
            juce::Random random (3);
            auto last = Clock::now();
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < 256; ++n)
                        buffer.setSample (ch, n, random.nextFloat() - 0.5f);
                p.processBlock (buffer, midi);
                ++blocks;

                const auto now = Clock::now();
                const auto gap = std::chrono::duration_cast<std::chrono::microseconds> (now - last).count();
                // Only this thread writes longestGapUs, so a load followed by a store cannot lose
                // a larger value.
                if (gap > longestGapUs.load())
                    longestGapUs = gap;
                last = now;
                // Each gap is at least this 500 µs pause plus the block's own time.
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

    juce::Random random (9);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const auto end = Clock::now() + std::chrono::seconds (3);
    juce::MemoryBlock state;

    while (Clock::now() < end)
    {
        // This draws one of six actions; 5 falls to the default, which restores the state.
        switch (random.nextInt (6))
        {
            case 0:
                // The editor is toggled: opened when there is none, closed when there is one.
                if (editor == nullptr)
                    editor.reset (p.createEditor());
                else
                    editor.reset();
                break;
            case 1:
            {
                auto* parameter = p.getParameters()[random.nextInt (p.getParameters().size())];
                // Each change is its own transaction, so one undo or redo moves over one change.
                p.undoManager.beginNewTransaction();
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (random.nextFloat());
                parameter->endChangeGesture();
                break;
            }
            case 2: p.undoManager.undo(); break;
            case 3: p.undoManager.redo(); break;
            case 4:
                // The block is emptied before each save, so it holds only the latest state.
                state.reset();
                p.getStateInformation (state);
                break;
            default:
                // The state is restored only after a save has filled the block.
                if (state.getSize() > 0)
                    p.setStateInformation (state.getData(), (int) state.getSize());
                break;
        }
        // This lets queued messages and timers run on this thread between actions.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // The editor is closed before the audio thread stops, so processBlock still runs while the
    // editor goes away.
    editor.reset();
    stop = true;
    audio.join();

    // Each block takes at least 500 µs, so 3 s allows a few thousand; more than 500 shows that the
    // audio kept running.
    EXPECT_GT (blocks.load(), 500);
    // No gap between blocks may reach one second.
    EXPECT_LT (longestGapUs.load(), 1000000) << "the audio thread stalled";
}
