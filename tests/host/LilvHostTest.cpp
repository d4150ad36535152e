// The LV2 bundle in a small host of our own built on lilv, the library most Linux LV2 hosts use: it
// instantiates the plug-in with the features a host offers, runs it, reads the messages the plug-in writes on
// its output port, restores states through lilv's state API and frees it again, many times over.

#include "common/FactoryPresets.h"
#include "common/ParameterText.h"
#include "plugin/ParameterDefs.h"
#include "plugin/Parameters.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
// The LV2 headers found first are the copy in JUCE's LV2 SDK, which GCC warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// URIs as numbers, as hosts map them; shared by every instance in the process.
class UriMap
{
public:
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = ids.find (uri);
        if (found != ids.end())
            return found->second;
        names.emplace_back (uri);
        return ids[uri] = (LV2_URID) names.size();
    }

    const char* unmap (LV2_URID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return id > 0 && id <= names.size() ? names[id - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri)
                              { return static_cast<UriMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id)
                                  { return static_cast<UriMap*> (h)->unmap (id); } };

private:
    std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> names;
};

UriMap uris;

// A lilv world that sees only the built bundle.
struct World
{
    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;

    World()
    {
        const auto folder = juce::File (VEXA_LV2_BUNDLE).getParentDirectory().getFullPathName();
        LilvNode* path = lilv_new_string (world, folder.toRawUTF8());
        lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
        lilv_node_free (path);
        lilv_world_load_all (world);
        LilvNode* uri = lilv_new_uri (world, VEXA_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }
    ~World() { lilv_world_free (world); }
};

// One running instance with its port buffers. `run` returns the patch:Set messages the plug-in wrote in that
// cycle, as property id -> value (plug-in units).
class Instance
{
public:
    explicit Instance (World& w)
        : world (w)
    {
        options = { { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                      uris.map (LV2_ATOM__Int), &maxBlock },
                    { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t),
                      uris.map (LV2_ATOM__Int), &minBlock },
                    { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t),
                      uris.map (LV2_ATOM__Int), &sequenceSize },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        features = { { LV2_URID__map, &uris.mapFeature },
                     { LV2_URID__unmap, &uris.unmapFeature },
                     { LV2_OPTIONS__options, options.data() },
                     { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
        for (auto& f : features)
            featureList.push_back (&f);
        featureList.push_back (nullptr);

        instance = lilv_plugin_instantiate (world.plugin, sampleRate, featureList.data());
        if (instance == nullptr)
            return;

        for (uint32_t i = 0; i < lilv_plugin_get_num_ports (world.plugin); ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (world.plugin, i);
            const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (world.plugin, port));
            lilv_instance_connect_port (instance, i, bufferFor (symbol));
        }
        lilv_instance_activate (instance);
    }

    ~Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    bool valid() const { return instance != nullptr; }
    LilvInstance* get() const { return instance; }

    /** One cycle; `changes` go to the plug-in as patch:Set messages first. */
    std::map<std::string, float> run (const std::map<std::string, float>& changes = {})
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &uris.mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (input.data()), input.size() * 8);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& [id, value] : changes)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, uris.map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, uris.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, uris.map ((std::string (VEXA_LV2_URI) + ":" + id).c_str()));
            lv2_atom_forge_key (&forge, uris.map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);

        // The host offers the output port's whole capacity.
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
        out->atom.type = uris.map (LV2_ATOM__Chunk);
        out->atom.size = (uint32_t) (output.size() * 8 - sizeof (LV2_Atom));

        for (auto& channel : audio)
            for (size_t n = 0; n < channel.size(); ++n)
                channel[n] = 0.25f * std::sin (0.01f * (float) (n + cyclesRun * blockSize));
        lilv_instance_run (instance, blockSize);
        ++cyclesRun;

        std::map<std::string, float> reported;
        if (out->atom.type != uris.map (LV2_ATOM__Sequence))
            return reported;
        for (auto* event = lv2_atom_sequence_begin (&out->body);
             ! lv2_atom_sequence_is_end (&out->body, out->atom.size, event);
             event = lv2_atom_sequence_next (event))
        {
            if (event->body.type != uris.map (LV2_ATOM__Object))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != uris.map (LV2_PATCH__Set))
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, uris.map (LV2_PATCH__property), &property,
                                 uris.map (LV2_PATCH__value), &value, 0);
            if (property != nullptr && value != nullptr && property->type == uris.map (LV2_ATOM__URID)
                && value->type == uris.map (LV2_ATOM__Float))
            {
                const std::string uri = uris.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
                reported[uri.substr (uri.rfind (':') + 1)] =
                    reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            }
        }
        return reported;
    }

private:
    void* bufferFor (const std::string& symbol)
    {
        if (symbol == "audio_in_1")
            return audio[0].data();
        if (symbol == "audio_in_2")
            return audio[1].data();
        if (symbol == "audio_out_1")
            return audio[2].data();
        if (symbol == "audio_out_2")
            return audio[3].data();
        if (symbol == "in")
            return input.data();
        if (symbol == "out")
            return output.data();
        if (symbol == "enabled")
            return &enabled;
        return &spareControl; // latency, free-wheeling
    }

    World& world;
    int32_t maxBlock = blockSize, minBlock = 1, sequenceSize = 1 << 16;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featureList;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audio { 4, std::vector<float> (blockSize) };
    std::vector<uint64_t> input = std::vector<uint64_t> (1 << 13), output = std::vector<uint64_t> (1 << 13);
    float enabled = 1.0f, spareControl = 0.0f;
    int cyclesRun = 0;
};

// A parameter's value in plug-in units: `text` as a user types it, or the default when empty.
float plainValue (const juce::String& id, const juce::String& text)
{
    const auto parameter = vexa::createParameterFor (id);
    juce::String error;
    const float normalised = text.isEmpty() ? parameter->getDefaultValue()
                                            : vexa::normalisedValueFor (id, text, error).value_or (-1.0f);
    return parameter->convertFrom0to1 (normalised);
}

// Every parameter at the value the settings (or the default) give it.
std::map<std::string, float>
expectedValues (const std::vector<std::pair<juce::String, juce::String>>& settings)
{
    std::map<std::string, float> values;
    for (const auto& id : th::Parameters::ids())
    {
        juce::String text;
        for (const auto& [settingId, settingText] : settings)
            if (settingId == id)
                text = settingText;
        values[id.toStdString()] = plainValue (id, text);
    }
    return values;
}

::testing::AssertionResult reportsEvery (const std::map<std::string, float>& reported,
                                         const std::map<std::string, float>& expected)
{
    for (const auto& [id, value] : expected)
    {
        const auto found = reported.find (id);
        if (found == reported.end())
            return ::testing::AssertionFailure() << id << " was not reported";
        if (std::abs (found->second - value) > 1e-5f)
            return ::testing::AssertionFailure()
                   << id << " reported as " << found->second << ", is " << value;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (LilvHost, TheHostLearnsEveryParameterOnInstantiationAndAfterEachRestore)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    Instance plugin (world);
    ASSERT_TRUE (plugin.valid());

    // Straight after instantiation: every value, defaults included (Active On, Mix 100), in the first cycle.
    EXPECT_TRUE (reportsEvery (plugin.run(), expectedValues ({})));
    EXPECT_TRUE (plugin.run().empty()) << "nothing new to report";

    // A change from the host is not echoed back.
    EXPECT_TRUE (plugin.run ({ { "gain", 4.0f } }).empty());

    // A preset restored through lilv's state API, as hosts load one: every value again, those the preset does
    // not change included.
    for (const auto& preset : vexa::factoryPresets())
    {
        LilvNode* uri = lilv_new_uri (
            world.world,
            (juce::String (VEXA_LV2_URI) + ":preset:" + vexa::presetSlug (preset.name)).toRawUTF8());
        lilv_world_load_resource (world.world, uri);
        LilvState* state = lilv_state_new_from_world (world.world, &uris.mapFeature, uri);
        lilv_node_free (uri);
        ASSERT_NE (state, nullptr) << preset.name;
        lilv_state_restore (state, plugin.get(), nullptr, nullptr, 0, nullptr);
        lilv_state_free (state);
        EXPECT_TRUE (reportsEvery (plugin.run(), expectedValues (preset.settings))) << preset.name;
    }
}

TEST (LilvHost, InstancesComeAndGoWhileStatesMoveBetweenThreads)
{
    // What a DAW does over a session's life, many times: instantiate, run with parameter changes, save the
    // state on another thread while the plug-in runs, restore it into a new instance, free both.
    World world;
    ASSERT_NE (world.plugin, nullptr);
    for (int round = 0; round < 100; ++round)
    {
        auto first = std::make_unique<Instance> (world);
        ASSERT_TRUE (first->valid()) << round;
        first->run();
        first->run (
            { { "type", 3.0f }, { "gain", (float) (round % 10) }, { "oversampling", (float) (round % 5) } });

        LilvState* saved = nullptr;
        std::thread saver (
            [&]
            {
                saved = lilv_state_new_from_instance (world.plugin, first->get(), &uris.mapFeature, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr,
                                                      LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
            });
        for (int cycle = 0; cycle < 4; ++cycle)
            first->run();
        saver.join();
        ASSERT_NE (saved, nullptr) << round;

        auto second = std::make_unique<Instance> (world);
        ASSERT_TRUE (second->valid()) << round;
        lilv_state_restore (saved, second->get(), nullptr, nullptr, 0, nullptr);
        lilv_state_free (saved);
        const auto reported = second->run();
        EXPECT_EQ (reported.at ("gain"), (float) (round % 10)) << round;
        EXPECT_EQ (reported.at ("oversampling"), (float) (round % 5)) << round;

        // Freed in the order hosts often use: the newer first.
        second.reset();
        first.reset();
    }
}
