#include "editor/SettingsFile.h"

#include <nlohmann/json.hpp>

#include <vector>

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

// What JUCE 7.0.5's JSON reader holds without overflowing (undefined behaviour), from its code:
// - JSONParser::parseNumber gathers the integer part's digits in a signed 64-bit integer before it looks for a
//   fraction or an exponent, so at most 18 digits (10^18 - 1 < 2^63); a number with a fraction or an exponent
//   is then read again from its start by CharacterFunctions::readDoubleValue.
// - readDoubleValue keeps the first 18 digits of the mantissa in a fixed buffer and counts the integer digits
//   beyond them in an int (none are left with at most 18); fraction digits beyond them are dropped. It skips
//   only the integer part's leading zeros, so in 0.000…0123… the fraction's zeros use up those 18 places: with
//   more than one of them and digits dropped, fewer than the 17 significant digits a double needs are kept
//   (0.0000000000000000001 reads as 0), and such a number is refused rather than read wrong.
// - It gathers the exponent in an int, skipping leading zeros: at most 9 significant digits (999 999 999 <
//   2^31 - 1); anything far outside a double's range then reads as 0 or infinity.
// - parseAny takes a '-' followed by whitespace, and strings in single quotes.
// Rather than patching one case after another, every number outside strings must be a JSON number (RFC 8259:
// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?) within those limits, and a single quote outside strings (no
// JSON at all, and a way to hide a number from this check) is refused too. Such a file reads as damaged
// through JUCE only: nlohmann reads such numbers safely, so a write keeps the members of a valid object.
constexpr size_t maxIntegerDigits = 18;
constexpr size_t mantissaDigits = 18;
constexpr size_t significantDigits = 17;
constexpr size_t maxExponentDigits = 9;

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool isNumberCharacter (juce::juce_wchar c)
{
    return isDigit (c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// One number token (a maximal run of number characters that starts with '-' or a digit).
bool juceReadsNumber (const std::vector<juce::juce_wchar>& token)
{
    size_t i = 0;
    const auto at = [&token] (size_t k) { return k < token.size() ? token[k] : juce::juce_wchar (0); };
    const auto digitsFrom = [&] (size_t k)
    {
        auto end = k;
        while (isDigit (at (end)))
            ++end;
        return end - k;
    };

    if (at (i) == '-')
        ++i;
    const auto integerDigits = digitsFrom (i);
    if (integerDigits == 0 || integerDigits > maxIntegerDigits || (at (i) == '0' && integerDigits > 1))
        return false;
    i += integerDigits;

    if (at (i) == '.')
    {
        const auto fractionDigits = digitsFrom (++i);
        if (fractionDigits == 0)
            return false;

        const bool zeroInteger = integerDigits == 1 && at (i - 2) == '0';
        const auto keptDigits = zeroInteger ? fractionDigits : integerDigits + fractionDigits;
        auto fractionZeros = size_t { 0 };
        while (zeroInteger && fractionZeros < fractionDigits && at (i + fractionZeros) == '0')
            ++fractionZeros;
        if (keptDigits > mantissaDigits && fractionZeros > mantissaDigits - significantDigits)
            return false;
        i += fractionDigits;
    }

    if (at (i) == 'e' || at (i) == 'E')
    {
        ++i;
        if (at (i) == '+' || at (i) == '-')
            ++i;
        const auto exponentDigits = digitsFrom (i);
        if (exponentDigits == 0)
            return false;
        auto leadingZeros = size_t { 0 };
        while (leadingZeros < exponentDigits && at (i + leadingZeros) == '0')
            ++leadingZeros;
        if (exponentDigits - leadingZeros > maxExponentDigits)
            return false;
        i += exponentDigits;
    }

    return i == token.size();
}

bool juceReadsEveryNumber (const juce::String& text)
{
    std::vector<juce::juce_wchar> token;
    bool inToken = false;
    const auto tokenEnds = [&]
    {
        inToken = false;
        return juceReadsNumber (token);
    };

    const bool allRead = visitOutsideStrings (text,
                                              [&] (juce::juce_wchar c)
                                              {
                                                  if (c == '\'')
                                                      return false;
                                                  if (inToken && isNumberCharacter (c))
                                                  {
                                                      token.push_back (c);
                                                      return true;
                                                  }
                                                  if (inToken && ! tokenEnds())
                                                      return false;
                                                  if (isDigit (c) || c == '-')
                                                  {
                                                      inToken = true;
                                                      token.assign (1, c);
                                                  }
                                                  return true;
                                              });
    return allRead && (! inToken || tokenEnds());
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
    if (! juceReadsEveryNumber (text))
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
