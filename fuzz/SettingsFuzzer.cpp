// libFuzzer target: the settings file's read and write paths with arbitrary file contents. Never a crash or a
// throw; the write always leaves a JSON object holding the new scale; a file that was a JSON object keeps its
// other members.

#include "editor/SettingsFile.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File folder = []
    {
        auto f = juce::File::createTempFile ("vexa-settings-fuzz");
        f.createDirectory();
        setenv ("XDG_CONFIG_HOME", f.getFullPathName().toRawUTF8(), 1);
        return f;
    }();

    const SettingsFile settings ("Zylar", "zyl Vexa");
    const juce::File file (settings.getFilePath());
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    const auto before = nlohmann::json::parse (std::string ((const char*) data, size), nullptr, false);

    settings.initialise();
    const auto scale = settings.getValue ("uiScale");
    (void) static_cast<double> (scale);
    settings.setValue ("uiScale", 1.25);

    const auto after = nlohmann::json::parse (file.loadFileAsString().toStdString(), nullptr, false);
    if (after.is_discarded() || ! after.is_object() || after.value ("uiScale", 0.0) != 1.25)
        std::abort();

    // Small, shallow objects survive; anything else may be replaced.
    if (! before.is_discarded() && before.is_object() && size < 4096 && size > 0)
        for (const auto& [key, value] : before.items())
            if (key != "uiScale" && key != "updatedAt" && ! after.contains (key))
                std::abort();
    return 0;
}
