// The factory presets as hosts meet them: the .vstpreset files loaded through JUCE's VST3 hosting, as a DAW
// loads a preset file, and the LV2 presets loaded through JUCE's LV2 hosting (lilv's state API), each against
// the same settings given by id.

#include "common/DefaultSignal.h"
#include "common/FactoryPresets.h"
#include "hosting/VstPresetFile.h"
#include "plugin/Parameters.h"
#include "support/HostedTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::File presetFile (const vexa::FactoryPreset& preset)
{
    return juce::File (VEXA_VST3_PRESETS).getChildFile (preset.name + ".vstpreset");
}

std::unique_ptr<juce::AudioPluginInstance> bySettings (const vexa::FactoryPreset& preset)
{
    auto plugin = host::load (VEXA_VST3_BUNDLE, sampleRate, blockSize);
    juce::String error;
    if (plugin != nullptr)
    {
        EXPECT_TRUE (vexa::applySettings (*plugin, preset.settings, error)) << preset.name << ": " << error;
    }
    return plugin;
}

// The built-in signal through the plug-in, block by block.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin)
{
    vexa::pumpMessages (20);
    auto audio = vexa::makeDefaultSignal (sampleRate);
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, n);
        plugin.processBlock (block, midi);
    }
    return audio;
}

// What the table asks of each parameter, normalised as the host sets it: the preset's value or the default.
float expectedValue (const vexa::FactoryPreset& preset, const juce::String& id,
                     juce::AudioProcessorParameter& p)
{
    for (const auto& [settingId, text] : preset.settings)
        if (settingId == id)
        {
            juce::String error;
            return vexa::normalisedValueFor (id, text, error).value_or (-1.0f);
        }
    return p.getDefaultValue();
}

juce::StringArray programNames (juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        names.add (plugin.getProgramName (i));
    return names;
}
} // namespace

TEST (FactoryPresets, Vst3FilesRestoreTheTableAndItsSoundWithoutPassingFullScale)
{
    ASSERT_GE (vexa::factoryPresets().size(), 10u);
    for (const auto& preset : vexa::factoryPresets())
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (presetFile (preset).loadFileAsData (file)) << presetFile (preset).getFullPathName();

        auto fromFile = host::load (VEXA_VST3_BUNDLE, sampleRate, blockSize);
        ASSERT_NE (fromFile, nullptr);
        ASSERT_TRUE (vexa::loadVstPreset (*fromFile, file)) << preset.name;
        vexa::pumpMessages (20);
        auto byId = bySettings (preset);
        ASSERT_NE (byId, nullptr);

        for (const auto& id : th::Parameters::ids())
        {
            auto* parameter = vexa::findParameter (*fromFile, id);
            ASSERT_NE (parameter, nullptr) << id;
            EXPECT_EQ (parameter->getValue(), expectedValue (preset, id, *parameter))
                << preset.name << " " << id;
            EXPECT_EQ (parameter->getValue(), vexa::findParameter (*byId, id)->getValue())
                << preset.name << " " << id;
        }

        const auto a = render (*fromFile), b = render (*byId);
        EXPECT_TRUE (host::identical (a, b)) << preset.name;
        EXPECT_LE (a.getMagnitude (0, a.getNumSamples()), 1.0f) << preset.name << " passes 0 dBFS";
    }
}

TEST (FactoryPresets, Lv2PresetsRestoreTheTableAndItsSound)
{
    for (const auto& preset : vexa::factoryPresets())
    {
        // A fresh instance each time, so that what the preset does not set is at its default. Each load reads
        // the bundle afresh, and lilv may list the presets in another order each time.
        auto plugin = host::load (VEXA_LV2_BUNDLE, sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        const auto names = programNames (*plugin);
        const int program = names.indexOf (preset.name);
        ASSERT_GE (program, 0) << preset.name
                               << " is not among the LV2 presets: " << names.joinIntoString (", ");
        plugin->setCurrentProgram (program);
        host::processSilence (*plugin, 2, blockSize);
        vexa::pumpMessages (50);
        auto byId = bySettings (preset);
        ASSERT_NE (byId, nullptr);

        for (const auto& id : th::Parameters::ids())
            EXPECT_NEAR (vexa::normalisedValue (*plugin, id), vexa::normalisedValue (*byId, id), 1e-6f)
                << preset.name << " " << id;

        // The silent blocks above ran the plug-in; run the reference the same way before comparing.
        host::processSilence (*byId, 2, blockSize);
        EXPECT_TRUE (host::identical (render (*plugin), render (*byId))) << preset.name;
    }
}

TEST (FactoryPresets, DamagedFilesChangeNothing)
{
    const auto& preset = vexa::factoryPresets().front();
    juce::MemoryBlock good;
    ASSERT_TRUE (presetFile (preset).loadFileAsData (good));

    const auto damaged = [&] (auto&& change)
    {
        juce::MemoryBlock copy (good);
        change (copy);
        return copy;
    };
    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
    };
    // The component state's size in the chunk list cut to 16 bytes: a state that does not parse.
    const auto cutState = [] (juce::MemoryBlock& m)
    {
        auto* data = static_cast<char*> (m.getData());
        const auto list = (size_t) juce::ByteOrder::littleEndianInt64 (data + 40);
        for (size_t entry = list + 8; entry + 20 <= m.getSize(); entry += 20)
            if (std::memcmp (data + entry, "Comp", 4) == 0)
            {
                const juce::int64 size = 16;
                std::memcpy (data + entry + 12, &size, sizeof (size));
            }
    };
    // (A state that parses as a tree of another type does change the plug-in: it replaces the parameter tree,
    // by design (any tree type restores). vexa-render refuses such files before the plug-in sees them.)
    const Case cases[] = {
        { "empty", {} },
        { "text", juce::MemoryBlock ("not a preset", 12) },
        { "cut in half", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "header only", juce::MemoryBlock (good.getData(), 48) },
        { "another plug-in",
          damaged ([] (juce::MemoryBlock& m) { static_cast<char*> (m.getData())[12] ^= 1; }) },
        // The class id is 32 characters from byte 8: one differing only in its last is another plug-in's too.
        { "another plug-in, by the id's last character",
          damaged ([] (juce::MemoryBlock& m) { static_cast<char*> (m.getData())[8 + 31] ^= 1; }) },
        { "state cut short", damaged (cutState) },
        { "chunk list elsewhere",
          damaged ([] (juce::MemoryBlock& m) { static_cast<char*> (m.getData())[41] ^= 0x40; }) },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (vexa::readVstPresetState (c.file, vexa::vstPresetClassId (good), error).has_value())
            << c.what;

        // Straight into JUCE's hosting, as a DAW would pass it: the plug-in keeps what it had.
        auto plugin = host::load (VEXA_VST3_BUNDLE, sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        host::setPlain (*plugin, "gain", "7.5");
        host::setPlain (*plugin, "type", "Sin Clip");
        vexa::pumpMessages (20);
        std::vector<float> before;
        for (const auto& id : th::Parameters::ids())
            before.push_back (vexa::findParameter (*plugin, id)->getValue());

        vexa::loadVstPreset (*plugin, c.file);
        vexa::pumpMessages (20);
        for (int i = 0; i < th::Parameters::ids().size(); ++i)
            EXPECT_EQ (vexa::findParameter (*plugin, th::Parameters::ids()[i])->getValue(),
                       before[(size_t) i])
                << c.what << " " << th::Parameters::ids()[i];
    }

    juce::String error;
    EXPECT_TRUE (vexa::readVstPresetState (good, {}, error).has_value()) << error;
}
