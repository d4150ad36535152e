// libFuzzer target: setStateInformation with arbitrary bytes. Never a crash, hang or leak; parameters stay within
// their ranges; a blob that is not a value tree changes nothing; the processor still makes finite audio.

#include "plugin/PluginProcessor.h"
#include "plugin/StateBlob.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Kept for the whole run: destroying it at exit would run after JUCE's own statics are gone.
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;

    ThisPluginAudioProcessor processor;
    auto* mix = processor.apvts.getParameter ("mix");
    mix->setValueNotifyingHost (0.42f);
    const bool readable = isReadableValueTree (data, size);

    processor.setStateInformation (data, (int) std::min<size_t> (size, 1 << 20));

    for (auto* parameter : processor.getParameters())
    {
        const float v = parameter->getValue();
        if (! (v >= 0.0f && v <= 1.0f))
            std::abort();
    }
    if (! readable && mix->getValue() != 0.42f)
        std::abort();

    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    for (int n = 0; n < 64; ++n)
        buffer.setSample (0, n, std::sin ((float) n)), buffer.setSample (1, n, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 64; ++n)
            if (! std::isfinite (buffer.getSample (ch, n)))
                std::abort();
    return 0;
}
