#pragma once

/** The parameter ids: what hosts store in sessions and automation, so they never change. Every piece of code
    that looks a parameter up by id takes it from here; the definitions (captions, ranges, choices) are in
    plugin/Parameters.h. */
namespace th::ids
{
inline constexpr const char* active = "active";
inline constexpr const char* type = "type";
inline constexpr const char* gain = "gain";
inline constexpr const char* boost = "boost";
inline constexpr const char* offset = "offset";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";
inline constexpr const char* autoGain = "autoGain";
inline constexpr const char* oversampling = "oversampling";

/** In the order the host lists them. */
inline constexpr const char* all[] = {
    active, type, gain, boost, offset, mix, output, autoGain, oversampling
};

inline constexpr unsigned count = sizeof (all) / sizeof (all[0]);
} // namespace th::ids
