/*
 * Tests the settings file alone, each test in a scratch config folder named by XDG_CONFIG_HOME:
 * where the file lives, what initialise creates, how setValue rewrites the file and how getValue
 * reads it. Content that is unreadable or not a JSON object reads as the string "notSet" and is
 * replaced on the next write. Members of valid objects survive writes. Reads see the file as it
 * stands, so two objects on one path see each other's writes.
 */
#include "editor/SettingsFile.h"
#include "editor/JsonNumberCases.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include <regex>

namespace
{
// Matches a stamp such as 2001-01-01T00:00:00; the tests match whole files, so this is spliced
// into their patterns.
const char* const timestamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)";

// A settings file in a fresh scratch config folder.
struct ScratchSettings
{
    // createTempFile only picks an unused name; the constructor makes it a folder.
    juce::File config = juce::File::createTempFile ("vexa-settings");
    juce::String previous = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // Built before the constructor body sets XDG_CONFIG_HOME, so the path must be looked up when
    // used, which LivesInTheXdgConfigFolder checks.
    SettingsFile settings { "Zylar", "zyl Vexa" };

    ScratchSettings()
    {
        config.createDirectory();
        // Changes the variable for the whole process; the destructor puts the earlier value back.
        setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchSettings()
    {
        setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        config.deleteRecursively();
    }

    juce::File file() const { return config.getChildFile ("Zylar/zyl Vexa/settings.txt"); }

    void write (const juce::String& text) const
    {
        file().getParentDirectory().createDirectory();
        file().replaceWithText (text);
    }

    std::string text() const { return file().loadFileAsString().toStdString(); }
};

bool matches (const std::string& text, const std::string& pattern)
{
    // regex_match requires the whole text to match, not just a part of it.
    return std::regex_match (text, std::regex (pattern));
}
} // namespace

TEST (SettingsFile, LivesInTheXdgConfigFolder)
{
    ScratchSettings s;
    EXPECT_EQ (s.settings.getFilePath(), s.file().getFullPathName());
}

TEST (SettingsFile, InitialiseCreatesFoldersAndTheThreeKeysOnOneLine)
{
    ScratchSettings s;
    // Nothing exists yet, so initialise must create the folders itself.
    ASSERT_FALSE (s.file().getParentDirectory().exists());
    s.settings.initialise();

    const auto text = s.text();
    // Keys come out in alphabetical order, and 1.0 keeps its decimal point.
    EXPECT_TRUE (matches (text, std::string (R"(\{"createdAt":")") + timestamp
                                    + R"(","uiScale":1\.0,"updatedAt":")" + timestamp + R"("\})"))
        << text;
    // Skips the 14 characters before the creation stamp's value and takes 19, a stamp's length.
    const auto created = text.substr (14, 19);
    EXPECT_NE (text.find (R"("updatedAt":")" + created), std::string::npos)
        << "both stamps are the creation time";
    EXPECT_EQ (static_cast<double> (s.settings.getValue ("uiScale")), 1.0);
}

TEST (SettingsFile, InitialiseLeavesAnExistingFileAlone)
{
    ScratchSettings s;
    // An existing file is left byte for byte, even one with no createdAt.
    s.write (R"({"uiScale":1.5,"updatedAt":"2001-01-01T00:00:00"})");
    s.settings.initialise();
    EXPECT_EQ (s.text(), R"({"uiScale":1.5,"updatedAt":"2001-01-01T00:00:00"})");
}

TEST (SettingsFile, WritesKeepOtherMembersAndStampTheUpdate)
{
    struct Case
    {
        const char* what;
        const char* before;
        juce::var value;
        const char* expected; // regex of the whole file after setValue ("uiScale", value)
    };
    const std::string ts = timestamp;
    // Members are written sorted by key, a widened float prints in full, a whole-number var stays
    // an integer, non-objects are replaced by a fresh object, and a void value keeps the old
    // uiScale but still stamps.
    const Case cases[] = {
        { "extra keys survive", R"({"b":[1,2],"a":"x","uiScale":1.0,"updatedAt":"2001-01-01T00:00:00"})",
          juce::var (static_cast<double> (478.0f / 399.0f)),
          R"(\{"a":"x","b":\[1,2\],"uiScale":1\.1979949474334717,"updatedAt":")" },
        { "absent file", "", juce::var (1.25), R"(\{"uiScale":1\.25,"updatedAt":")" },
        { "garbage", "this is { not json", juce::var (2.0), R"(\{"uiScale":2\.0,"updatedAt":")" },
        { "a JSON array", "[1,2,3]", juce::var (0.75), R"(\{"uiScale":0\.75,"updatedAt":")" },
        { "whole number stays an int", R"({"uiScale":1.0})", juce::var (2),
          R"(\{"uiScale":2,"updatedAt":")" },
        { "void stores nothing but stamps", R"({"uiScale":1.5})", juce::var(),
          R"(\{"uiScale":1\.5,"updatedAt":")" },
    };

    for (const auto& c : cases)
    {
        ScratchSettings s;
        // An empty before leaves the file unwritten, which is the absent-file case.
        if (juce::String (c.before).isNotEmpty())
            s.write (c.before);

        s.settings.setValue ("uiScale", c.value);
        // Appending the stamp and closing brace anchors the pattern at the file's end, so nothing
        // may follow updatedAt.
        EXPECT_TRUE (matches (s.text(), c.expected + ts + R"("\})")) << c.what << ": " << s.text();
    }
}

TEST (SettingsFile, ReadsWhatIsThereOrNotSet)
{
    ScratchSettings s;
    // A missing key reads as the string notSet, which converts to 0.0.
    EXPECT_EQ (s.settings.getValue ("uiScale").toString(), "notSet");
    EXPECT_EQ (static_cast<double> (s.settings.getValue ("uiScale")), 0.0);

    s.write (R"({"uiScale":2})");
    const auto whole = s.settings.getValue ("uiScale");
    EXPECT_TRUE (whole.isInt());
    EXPECT_EQ (static_cast<double> (whole), 2.0);
    EXPECT_EQ (s.settings.getValue ("missing").toString(), "notSet");

    // A JSON array and broken text both read as notSet.
    s.write ("[1,2]");
    EXPECT_EQ (s.settings.getValue ("uiScale").toString(), "notSet");
    s.write ("{broken");
    EXPECT_EQ (s.settings.getValue ("uiScale").toString(), "notSet");
}

TEST (SettingsFile, AFileInPlaceOfTheFolderFailsQuietly)
{
    ScratchSettings s;
    // A plain file at the path's first folder makes creating the folders impossible; every call
    // below must then fail without throwing.
    s.config.getChildFile ("Zylar").replaceWithText ("not a folder");

    s.settings.initialise();
    s.settings.setValue ("uiScale", 1.5);
    EXPECT_FALSE (s.file().exists());
    EXPECT_EQ (s.settings.getValue ("uiScale").toString(), "notSet");
}

TEST (SettingsFile, LaterWriterWins)
{
    ScratchSettings s;
    SettingsFile first ("Zylar", "zyl Vexa"), second ("Zylar", "zyl Vexa");
    // first creates the file with createdAt; second's write reads that file, so createdAt survives
    // while 0.75 replaces 1.5.
    first.initialise();
    first.setValue ("uiScale", 1.5);
    second.setValue ("uiScale", 0.75);
    EXPECT_EQ (static_cast<double> (s.settings.getValue ("uiScale")), 0.75);
    EXPECT_TRUE (s.settings.getValue ("createdAt").isString());
}

TEST (SettingsFile, NumbersJuceCannotHoldReadAsDamagedButSurviveWrites)
{
    // JUCE's reader holds an integer part of up to 18 digits and an exponent of up to 9 significant digits
    // (beyond, its int64 or int overflows: undefined behaviour, found by the fuzzer). Every number must also be
    // a JSON number. Anything else makes the file unreadable for reading; a write keeps the members of any file
    // that is valid JSON.
    for (const auto& c : test::jsonNumberCases())
    {
        // Each token follows a readable uiScale, so what uiScale reads as shows whether the whole
        // file was read.
        const auto text = R"({"uiScale":1.5,"x":)" + c.token + "}";
        ScratchSettings s;
        s.write (text);
        const auto scale = s.settings.getValue ("uiScale");
        if (c.readable)
        {
            EXPECT_EQ (static_cast<double> (scale), 1.5) << text;
            const auto x = s.settings.getValue ("x");
            // Some tokens read back as strings; only the others are compared with the expected
            // value.
            if (! x.isString())
            {
                EXPECT_DOUBLE_EQ (static_cast<double> (x), c.value) << text;
            }
        }
        else
        {
            EXPECT_EQ (scale.toString(), "notSet") << text;
        }

        s.settings.setValue ("uiScale", 2.0);
        const auto written = s.text();
        EXPECT_NE (written.find (R"("uiScale":2.0)"), std::string::npos) << text << " -> " << written;
        // With exceptions off, parse returns a discarded value for invalid JSON; only valid text
        // must keep x after the write.
        if (! nlohmann::json::parse (text, nullptr, false).is_discarded())
        {
            EXPECT_NE (written.find (R"("x":)"), std::string::npos) << text << " -> " << written;
        }
    }
}
