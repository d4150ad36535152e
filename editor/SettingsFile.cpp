#include "editor/SettingsFile.h"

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

// Calls `visit` with every character outside the contents of JSON strings (the quotes themselves included), in
// order, until it returns false; returns false then.
template <typename Visit>
bool visitOutsideStrings (const juce::String& text, Visit&& visit)
{
    bool inString = false, escaped = false;
    for (auto c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            if (inString)
                continue;
        }
        else if (c == '"')
        {
            inString = true;
        }

        if (! visit (c))
            return false;
    }
    return true;
}

bool plausibleJson (const juce::String& text)
{
    int depth = 0;
    return visitOutsideStrings (text,
                                [&depth] (juce::juce_wchar c)
                                {
                                    if (c == '[' || c == '{')
                                        return ++depth <= maxNesting;
                                    if (c == ']' || c == '}')
                                        --depth;
                                    return true;
                                });
}

juce::String loadText (const juce::File& file)
{
    if (file == juce::File() || file.getSize() > maxFileSize)
        return {};
    const auto text = file.loadFileAsString();
    return plausibleJson (text) ? text : juce::String();
}

// JUCE's JSON reader gathers a number's leading digits in a signed 64-bit integer, which overflows (undefined
// behaviour) from the 19th digit on. nlohmann reads such numbers well, so only the reading through JUCE treats a
// file holding one as damaged; writing keeps its members.
bool hasOverlongInteger (const juce::String& text)
{
    bool inInteger = false;
    int digits = 0;
    juce::juce_wchar previous = 0, beforePrevious = 0;

    const bool allFit = visitOutsideStrings (
        text,
        [&] (juce::juce_wchar c)
        {
            const bool isDigit = c >= '0' && c <= '9';
            if (isDigit)
            {
                // Digits after a decimal point or in an exponent go to JUCE's double reader, which copes.
                const bool continuesNumber =
                    (previous >= '0' && previous <= '9') || previous == '.' || previous == 'e'
                    || previous == 'E' || previous == '+'
                    || (previous == '-' && (beforePrevious == 'e' || beforePrevious == 'E'));
                if (! continuesNumber)
                {
                    inInteger = true;
                    digits = 0;
                }
                if (inInteger && ++digits > 18)
                    return false;
            }
            else
            {
                inInteger = false;
            }
            beforePrevious = previous;
            previous = c;
            return true;
        });
    return ! allFit;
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
    // than losing them.
    file.getParentDirectory().createDirectory();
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
    if (hasOverlongInteger (text))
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
