// The per-user settings file of the Windows build, where Windows users look for an application's local data, read
// and written by the window as on Linux. Runs on Windows (under Wine in the tests) in a scratch user profile.

#include "editor/PluginEditor.h"
#include "editor/SettingsFile.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
juce::File settingsFile()
{
    return juce::File (SettingsFile ("Zylar", "zyl Vexa").getFilePath());
}

std::unique_ptr<juce::AudioProcessorEditor> open (ThisPluginAudioProcessor& processor)
{
    return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
}

nlohmann::json stored()
{
    return nlohmann::json::parse (settingsFile().loadFileAsString().toStdString(), nullptr, false);
}
} // namespace

TEST (SettingsOnWindows, LivesInTheUsersLocalApplicationData)
{
    const auto profile = juce::SystemStats::getEnvironmentVariable ("USERPROFILE", {});
    ASSERT_TRUE (profile.isNotEmpty());
    EXPECT_EQ (SettingsFile ("Zylar", "zyl Vexa").getFilePath(),
               profile + "\\AppData\\Local\\Zylar\\zyl Vexa\\settings.txt");
    // The same folder Windows names as the user's local application data.
    EXPECT_EQ (settingsFile().getParentDirectory().getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::windowsLocalAppData));
}

TEST (SettingsOnWindows, TheWindowCreatesTheFileAndKeepsItsSize)
{
    settingsFile().getParentDirectory().getParentDirectory().deleteRecursively();

    ThisPluginAudioProcessor processor;
    {
        auto editor = open (processor);
        ASSERT_TRUE (settingsFile().existsAsFile());
        EXPECT_EQ (stored().value ("uiScale", 0.0), 1.0);
        EXPECT_EQ (editor->getWidth(), 399);
        editor->setSize (798, 700);
    }
    EXPECT_EQ (stored().value ("uiScale", 0.0), 2.0);

    auto reopened = open (processor);
    EXPECT_EQ (reopened->getWidth(), 798);
    EXPECT_EQ (reopened->getHeight(), 700);
}

TEST (SettingsOnWindows, ADamagedFileOpensAtTheDefaultSizeAndIsReplaced)
{
    settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText ("\x01\x02 not json {"));

    ThisPluginAudioProcessor processor;
    open (processor).reset();

    const auto json = stored();
    ASSERT_TRUE (json.is_object()) << settingsFile().loadFileAsString();
    EXPECT_EQ (json.value ("uiScale", 0.0), 1.0);
    EXPECT_TRUE (json.contains ("updatedAt"));
}
