#pragma once

/** The maker's pages opened from the header menu: the one place to change them. */
namespace makerLinks
{
inline constexpr const char* website = "https://zylar.example/";
inline constexpr const char* contact = "https://zylar.example/contact";
} // namespace makerLinks
