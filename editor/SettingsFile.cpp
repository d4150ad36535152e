#include "editor/SettingsFile.h"

#include "editor/JsonGuard.h"

#include <nlohmann/json.hpp>

namespace
{
using json = nlohmann::json;

// The file's object, or an empty one when the file is missing, does not parse or holds something else: a
// damaged file must never stop the editor from writing its settings.
// Settings are a few hundred bytes. A file far larger, or nested deeper than any settings could be, is treated
// as damaged: JSON readers recurse per level, and a hostile file must not exhaust the host's stack or memory.
constexpr juce::int64 maxFileSize = 1 << 20;
constexpr int maxNesting = 64;

juce::String loadText (const juce::File& file)
{
    if (file == juce::File() || file.getSize() > maxFileSize)
        return {};
    const auto text = file.loadFileAsString();
    return my::nestsAtMost (text, maxNesting) ? text : juce::String();
}

json loadObject (const juce::File& file)
{
    auto parsed = json::parse (loadText (file).toStdString(), nullptr, false);
    if (parsed.is_discarded() || ! parsed.is_object())
        return json::object();
    return parsed;
}

void rewrite (const juce::File& file, const json& object)
{
    // The folder may have been removed since the file was created; writing the settings again is better
    // than losing them. Where it cannot be (a file in its place), there is nothing to write to.
    if (! file.getParentDirectory().createDirectory().wasOk())
        return;
    // replaceWithText writes a temporary file beside the target and then moves it over the target.
    const auto text = object.dump (-1, ' ', false, json::error_handler_t::replace);
    file.replaceWithText (juce::String::fromUTF8 (text.c_str()));
}

juce::File configHome()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}
} // namespace

SettingsFile::SettingsFile (juce::String company, juce::String product)
    : companyName (std::move (company))
    , productName (std::move (product))
{
}

juce::String SettingsFile::getFilePath() const
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto os = juce::SystemStats::getOperatingSystemType();
    juce::String path;

    if ((os & juce::SystemStats::MacOSX) != 0)
        path = home + "/Library/Application Support/" + companyName + "/" + productName + "/settings.txt";
    else if ((os & juce::SystemStats::Windows) != 0)
        path = home + "\\AppData\\Local\\" + companyName + "\\" + productName + "\\settings.txt";
    else
        path = configHome()
                   .getChildFile (companyName)
                   .getChildFile (productName)
                   .getChildFile ("settings.txt")
                   .getFullPathName();

    juce::Logger::outputDebugString (path);
    return path;
}

juce::File SettingsFile::file() const
{
    const auto path = getFilePath();
    return path.isEmpty() ? juce::File() : juce::File (path);
}

void SettingsFile::initialise() const
{
    const auto target = file();
    if (target == juce::File() || target.exists())
        return;

    if (! target.create())
        return;

    rewrite (target, json::object());
    setValue ("uiScale", 1.0);
    setValue ("createdAt", nowString());
}

juce::var SettingsFile::getValue (const juce::String& key) const
{
    const auto target = file();
    auto text = loadText (target);
    if (! my::juceReadsEveryNumber (text))
        text = {};
    const auto parsed = juce::JSON::parse (text);

    if (auto* object = parsed.getDynamicObject())
        if (object->hasProperty (key))
            return object->getProperty (key);

    return "notSet";
}

void SettingsFile::setValue (const juce::String& key, const juce::var& value) const
{
    const auto target = file();
    if (target == juce::File())
        return;

    auto object = loadObject (target);
    const auto name = key.toStdString();

    if (value.isInt())
        object[name] = static_cast<int> (value);
    else if (value.isDouble())
        object[name] = static_cast<double> (value);
    else if (value.isBool())
        object[name] = static_cast<bool> (value);
    else if (value.isString())
        object[name] = value.toString().toStdString();

    rewrite (target, object);
    touch();
}

void SettingsFile::touch() const
{
    const auto target = file();
    if (target == juce::File())
        return;

    auto object = loadObject (target);
    object["updatedAt"] = nowString().toStdString();
    rewrite (target, object);
}

juce::String SettingsFile::nowString()
{
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
}
