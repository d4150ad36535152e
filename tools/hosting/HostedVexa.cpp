#include "hosting/HostedVexa.h"

#include "plugin/Parameters.h"

#include <cstdlib>

namespace vexa
{

namespace
{
#if JUCE_PLUGINHOST_LV2
// JUCE's LV2 hosting loads every bundle in ~/.lv2 and the system folders when it starts, and lilv keeps the
// first bundle it meets for a plug-in URI. A copy installed in ~/.lv2 would then stand in for the bundle asked
// for, so the format is created with HOME pointing to an empty folder; the system folders stay in.
std::unique_ptr<juce::LV2PluginFormat> createLv2FormatWithoutUserFolder()
{
    const juce::TemporaryFile emptyHome;
    emptyHome.getFile().createDirectory();

    const char* previous = std::getenv ("HOME");
    const std::string saved = previous != nullptr ? previous : "";
    setenv ("HOME", emptyHome.getFile().getFullPathName().toRawUTF8(), 1);

    auto format = std::make_unique<juce::LV2PluginFormat>();

    if (previous != nullptr)
        setenv ("HOME", saved.c_str(), 1);
    else
        unsetenv ("HOME");

    emptyHome.getFile().deleteRecursively();
    return format;
}

// Folders that each hold a link to one LV2 bundle. lilv reads a plug-in's files when it is instantiated, long
// after the search, so they live until the process ends.
class BundleLinks
{
public:
    ~BundleLinks()
    {
        for (const auto& folder : folders)
            folder.deleteRecursively();
    }

    juce::File folderFor (const juce::File& bundle)
    {
        const auto folder = juce::File::createTempFile ("vexa-lv2");
        folder.createDirectory();
        bundle.createSymbolicLink (folder.getChildFile (bundle.getFileName()), true);
        folders.add (folder);
        return folder;
    }

private:
    juce::Array<juce::File> folders;
};

// The plug-ins of one LV2 bundle: those that appear when a folder holding only a link to that bundle is
// searched. lilv reads a folder of bundles, so the bundle gets a folder of its own.
juce::StringArray lv2UrisIn (juce::LV2PluginFormat& format, const juce::File& bundle)
{
    static BundleLinks links;
    const auto before = format.searchPathsForPlugins (juce::FileSearchPath(), false, false);
    const auto folder = links.folderFor (bundle);

    juce::StringArray added;
    for (const auto& uri :
         format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false))
        if (! before.contains (uri))
            added.add (uri);
    return added;
}
#endif

// The file JUCE's VST3 hosting is given. On Windows it loads a bundle only through the module inside it
// (X.vst3\Contents\x86_64-win\X.vst3); elsewhere it takes the bundle folder.
juce::File vst3ModuleOf (const juce::File& bundle)
{
#if JUCE_WINDOWS
    if (bundle.isDirectory())
        return bundle.getChildFile ("Contents")
            .getChildFile ("x86_64-win")
            .getChildFile (bundle.getFileName());
#endif
    return bundle;
}

struct Found
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};

// An LV2 bundle holds a stereo and a mono plug-in: the one with the track's inputs is taken.
std::optional<Found> find (const juce::File& bundle, juce::String& error, int inputChannels)
{
    if (! bundle.exists())
    {
        error = "no plug-in at " + bundle.getFullPathName();
        return std::nullopt;
    }

    Found found;
    juce::OwnedArray<juce::PluginDescription> types;
    const auto format = formatOf (bundle);

    if (format == BundleFormat::vst3)
    {
        found.format = std::make_unique<juce::VST3PluginFormat>();
        found.format->findAllTypesForFile (types, vst3ModuleOf (bundle).getFullPathName());
    }
#if JUCE_PLUGINHOST_LV2
    else if (format == BundleFormat::lv2)
    {
        auto lv2 = createLv2FormatWithoutUserFolder();
        for (const auto& uri : lv2UrisIn (*lv2, bundle))
            lv2->findAllTypesForFile (types, uri);
        found.format = std::move (lv2);
    }
#endif
    else
    {
        error = "not a VST3 or LV2 bundle (.vst3 or .lv2): " + bundle.getFullPathName();
        return std::nullopt;
    }

    if (types.isEmpty())
    {
        error = "no " + formatName (format) + " plug-in found in " + bundle.getFullPathName();
        return std::nullopt;
    }

    auto* chosen = types[0];
    for (auto* type : types)
        if (type->numInputChannels == inputChannels)
        {
            chosen = type;
            break;
        }
    found.description = std::make_unique<juce::PluginDescription> (*chosen);
    return found;
}
} // namespace

BundleFormat formatOf (const juce::File& bundle)
{
    if (bundle.hasFileExtension ("vst3"))
        return BundleFormat::vst3;
    if (bundle.hasFileExtension ("lv2"))
        return BundleFormat::lv2;
    return BundleFormat::unknown;
}

juce::String formatName (BundleFormat format)
{
    switch (format)
    {
        case BundleFormat::vst3: return "VST3";
        case BundleFormat::lv2: return "LV2";
        case BundleFormat::unknown: break;
    }
    return "unknown";
}

std::optional<juce::PluginDescription> describeBundle (const juce::File& bundle, juce::String& error,
                                                       int inputChannels)
{
    if (auto found = find (bundle, error, inputChannels))
        return *found->description;
    return std::nullopt;
}

juce::String describe (TrackChannels channels)
{
    switch (channels)
    {
        case TrackChannels::stereo: return "stereo in and out";
        case TrackChannels::mono: return "mono in and out";
        case TrackChannels::monoToStereo: return "mono in, stereo out";
    }
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate,
                                                       int blockSize, juce::String& error,
                                                       TrackChannels channels)
{
    const auto monoIn = channels != TrackChannels::stereo;
    auto found = find (bundle, error, monoIn ? 1 : 2);
    if (! found)
        return nullptr;

    auto instance =
        found->format->createInstanceFromDescription (*found->description, sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        if (error.isEmpty())
            error = "could not load " + bundle.getFullPathName();
        return nullptr;
    }

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (monoIn ? mono : stereo);
    layout.outputBuses.add (channels == TrackChannels::mono ? mono : stereo);

    if (! instance->setBusesLayout (layout))
    {
        error = "the plug-in refuses " + describe (channels);
        return nullptr;
    }

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    const int index = th::Parameters::ids().indexOf (id);
    const auto& parameters = instance.getParameters();

    if (index < 0)
        return nullptr;

    // An LV2 host names each parameter by a URI that ends in our id; a VST3 host knows only numbers, in our
    // order.
    for (auto* parameter : parameters)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID().fromLastOccurrenceOf (":", false, false) == id)
                return parameter;

    if (index >= parameters.size())
        return nullptr;

    return parameters[index];
}

namespace
{
// The host's bypass stands for "active" turned over (see normalisedValue).
bool turnedOver (juce::AudioPluginInstance& instance, const juce::AudioProcessorParameter& parameter)
{
    return &parameter == instance.getBypassParameter();
}
} // namespace

float normalisedValue (juce::AudioPluginInstance& instance, const juce::String& id)
{
    auto* parameter = findParameter (instance, id);
    if (parameter == nullptr)
        return -1.0f;
    return turnedOver (instance, *parameter) ? 1.0f - parameter->getValue() : parameter->getValue();
}

void setNormalisedValue (juce::AudioPluginInstance& instance, const juce::String& id, float value)
{
    if (auto* parameter = findParameter (instance, id))
        parameter->setValueNotifyingHost (turnedOver (instance, *parameter) ? 1.0f - value : value);
}

bool applySettings (juce::AudioPluginInstance& instance,
                    const std::vector<std::pair<juce::String, juce::String>>& settings, juce::String& error)
{
    for (const auto& [id, text] : settings)
    {
        auto* parameter = findParameter (instance, id);
        if (parameter == nullptr)
        {
            error =
                "unknown parameter id '" + id + "'; ids are " + th::Parameters::ids().joinIntoString (" ");
            return false;
        }

        juce::String reason;
        const auto value = normalisedValueFor (id, text, reason);
        if (! value)
        {
            error = id + ": " + reason;
            return false;
        }
        setNormalisedValue (instance, id, *value);
    }
    return true;
}

namespace
{
// Runs `use` with the instance's VST3 extension, if it has one.
template <typename Use>
void withVst3 (juce::AudioPluginInstance& instance, Use&& use)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        explicit Visitor (Use& u)
            : useExtension (u)
        {
        }
        void visitVST3Client (const VST3Client& client) override { useExtension (client); }
        Use& useExtension;
    } visitor (use);
    instance.getExtensions (visitor);
}
} // namespace

juce::MemoryBlock vstPresetOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock preset;
    withVst3 (instance,
              [&] (const juce::ExtensionsVisitor::VST3Client& client) { preset = client.getPreset(); });
    return preset;
}

bool loadVstPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    bool loaded = false;
    withVst3 (instance,
              [&] (const juce::ExtensionsVisitor::VST3Client& client) { loaded = client.setPreset (file); });
    return loaded;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace vexa
