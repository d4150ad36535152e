// The version resource of each Windows file we ship, read as Explorer's "Details" tab and support tools read it:
// through Windows' own version API. The files are named in VEXA_VERSIONED_FILES (Windows paths, separated by
// semicolons); the version expected in VEXA_EXPECTED_VERSION.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace
{
// One string of the file's English (US, Unicode) string table; empty when the file has none.
juce::String versionString (const std::vector<char>& info, const wchar_t* key)
{
    const auto path = std::wstring (L"\\StringFileInfo\\040904B0\\") + key;
    void* value = nullptr;
    UINT length = 0;
    if (! VerQueryValueW (info.data(), path.c_str(), &value, &length) || value == nullptr || length == 0)
        return {};
    return juce::String (static_cast<const wchar_t*> (value));
}
} // namespace

TEST (VersionOnWindows, EachFileNamesTheProductTheCompanyAndTheVersion)
{
    const auto files = juce::StringArray::fromTokens (
        juce::SystemStats::getEnvironmentVariable ("VEXA_VERSIONED_FILES", {}), ";", "");
    const auto version = juce::SystemStats::getEnvironmentVariable ("VEXA_EXPECTED_VERSION", {});
    ASSERT_FALSE (files.isEmpty()) << "VEXA_VERSIONED_FILES names no file";
    ASSERT_TRUE (version.isNotEmpty());

    for (const auto& file : files)
    {
        const auto wide = file.toWideCharPointer();
        DWORD handle = 0;
        const auto size = GetFileVersionInfoSizeW (wide, &handle);
        ASSERT_GT (size, 0u) << file << " has no version resource";
        std::vector<char> info (size);
        ASSERT_TRUE (GetFileVersionInfoW (wide, 0, size, info.data())) << file;

        EXPECT_EQ (versionString (info, L"ProductName"), "zyl Vexa") << file;
        EXPECT_EQ (versionString (info, L"CompanyName"), "Zylar") << file;
        EXPECT_EQ (versionString (info, L"FileVersion"), version) << file;
        EXPECT_EQ (versionString (info, L"ProductVersion"), version) << file;
        EXPECT_TRUE (versionString (info, L"FileDescription").isNotEmpty()) << file;

        // The numbers Windows compares (an installer deciding what is newer reads these).
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &length)) << file;
        ASSERT_NE (fixed, nullptr);
        const auto numbers = juce::String (HIWORD (fixed->dwFileVersionMS)) + "."
                             + juce::String (LOWORD (fixed->dwFileVersionMS)) + "."
                             + juce::String (HIWORD (fixed->dwFileVersionLS)) + "."
                             + juce::String (LOWORD (fixed->dwFileVersionLS));
        EXPECT_EQ (numbers, version) << file;
    }
}
