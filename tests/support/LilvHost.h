#pragma once

// A small LV2 host of our own on lilv, the library most Linux LV2 hosts use: the built bundle's plug-in
// instantiated with the features hosts offer (or do not), its ports connected by symbol, run block by block.

#include <juce_audio_basics/juce_audio_basics.h>
// The LV2 headers found first are the copy in JUCE's LV2 SDK, which GCC warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace test::lilv
{
// The host's sample rate and its largest block.
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 256;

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

inline UriMap& uris()
{
    static UriMap map;
    return map;
}

// A lilv world that sees only the built bundle (VEXA_LV2_BUNDLE, VEXA_LV2_URI: the test program's definitions).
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

// How a host hands over the block size, if at all.
enum class Options
{
    int32,     // atom:Int of four bytes, as the LV2 book's hosts do
    int64,     // atom:Int of eight bytes, as Audacity 3.2 does
    long64,    // atom:Long
    none,      // no options feature at all
    noUridMap, // options, but no urid:map to read them with
    zero       // atom:Int of four bytes holding 0: no size to prepare for
};

// One running instance with its port buffers, connected by symbol. The control ports hold plain values.
class Instance
{
public:
    explicit Instance (World& w, Options given = Options::int32, bool connectEverything = true)
        : world (w)
    {
        const bool wide = given == Options::int64 || given == Options::long64;
        const auto type = uris().map (given == Options::long64 ? LV2_ATOM__Long : LV2_ATOM__Int);
        const uint32_t size = wide ? sizeof (int64_t) : sizeof (int32_t);
        if (given == Options::zero)
            maxBlock32 = 0;
        void* value = wide ? static_cast<void*> (&maxBlock64) : static_cast<void*> (&maxBlock32);
        options = { { LV2_OPTIONS_INSTANCE, 0, uris().map (LV2_BUF_SIZE__maxBlockLength), size, type, value },
                    { LV2_OPTIONS_INSTANCE, 0, uris().map (LV2_BUF_SIZE__minBlockLength), size, type, value },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        if (given != Options::noUridMap)
            features.push_back ({ LV2_URID__map, &uris().mapFeature });
        if (given != Options::none)
            features.push_back ({ LV2_OPTIONS__options, options.data() });
        features.push_back ({ LV2_BUF_SIZE__boundedBlockLength, nullptr });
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
            indices[symbol] = i;
            if (connectEverything)
                lilv_instance_connect_port (instance, i, bufferFor (symbol, port));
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

    /** Sets control ports by symbol, then runs `numSamples` of `in` (stereo) and returns the output. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in,
                                  const std::map<std::string, float>& changes = {})
    {
        for (const auto& [symbol, value] : changes)
            controls.at (symbol) = value;
        const int n = in.getNumSamples();
        for (int ch = 0; ch < 2; ++ch)
        {
            audio[(size_t) ch].assign (in.getReadPointer (ch), in.getReadPointer (ch) + n);
            audio[(size_t) ch + 2].assign ((size_t) n, 0.0f);
        }
        // The buffers may have moved: connect again, as a host may before any run.
        for (const auto& [symbol, index] : indices)
            if (symbol.rfind ("in_", 0) == 0 || symbol.rfind ("out_", 0) == 0)
                lilv_instance_connect_port (instance, index, bufferFor (symbol, nullptr));
        lilv_instance_run (instance, (uint32_t) n);

        juce::AudioBuffer<float> out (2, n);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, 0, audio[(size_t) ch + 2].data(), n);
        return out;
    }

    juce::AudioBuffer<float> runSilence (int numSamples, const std::map<std::string, float>& changes = {})
    {
        juce::AudioBuffer<float> silence (2, numSamples);
        silence.clear();
        return run (silence, changes);
    }

    float latency() const { return latencyValue; }
    std::map<std::string, float> controls;
    std::map<std::string, uint32_t> indices;

private:
    void* bufferFor (const std::string& symbol, const LilvPort* port)
    {
        if (symbol == "in_left")
            return audio[0].data();
        if (symbol == "in_right")
            return audio[1].data();
        if (symbol == "out_left")
            return audio[2].data();
        if (symbol == "out_right")
            return audio[3].data();
        if (symbol == "latency")
            return &latencyValue;
        // A control input starts at its default, as a host sets it.
        LilvNode* defaultValue = nullptr;
        lilv_port_get_range (world.plugin, port, &defaultValue, nullptr, nullptr);
        controls[symbol] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
        lilv_node_free (defaultValue);
        return &controls[symbol];
    }

    World& world;
    int32_t maxBlock32 = blockSize;
    int64_t maxBlock64 = blockSize;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featureList;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audio { 4, std::vector<float> (blockSize) };
    float latencyValue = -1.0f;
};

} // namespace test::lilv
