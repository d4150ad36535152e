// Writes the LV2 bundle's Turtle files after the LV2 link, in place of JUCE's own helper (JUCE uses an existing
// `juce_lv2_helper` target): it loads the plug-in binary and asks JUCE's LV2 client to write manifest.ttl,
// dsp.ttl and ui.ttl, as JUCE's helper does, with two differences.
//
// - The client opens the plug-in's editor to learn whether it resizes, and the editor reads and writes the
//   per-user settings file under $XDG_CONFIG_HOME: that folder points into the build tree, so a build never
//   touches the building user's settings.
// - JUCE 7.0.5 writes the scale points of a ranged parameter (the labels of a choice) as normalised values
//   while giving its minimum and maximum in plain units, so a host offering "Soft Clip" for "type" (0 to 3)
//   would send 0.333, which is Hard Clip. The scale points are rewritten in the parameter's own units.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace
{
// The start of LV2's descriptor; only extension_data is used.
struct Lv2Descriptor
{
    const void* fields[7];
    const void* (*extensionData) (const char* uri);
};

struct RecallFeature
{
    int (*doRecall) (const char* libraryPath);
};

std::string formatValue (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

// Each parameter's block ends in " .\n\n". JUCE writes the k-th of n scale points at k / (n - 1) (with six
// digits); it becomes minimum + k / (n - 1) x (maximum - minimum).
std::string plainScalePoints (const std::string& ttl)
{
    static const std::regex minimum (R"(lv2:minimum ([-+0-9.eE]+))");
    static const std::regex maximum (R"(lv2:maximum ([-+0-9.eE]+))");
    static const std::regex pointValue (R"(rdf:value ([-+0-9.eE]+))");

    std::string result;
    size_t start = 0;
    while (start < ttl.size())
    {
        auto end = ttl.find (" .\n\n", start);
        end = end == std::string::npos ? ttl.size() : end + 4;
        std::string block = ttl.substr (start, end - start);
        start = end;

        std::smatch lo, hi;
        if (block.find ("a lv2:Parameter") == std::string::npos
            || block.find ("lv2:scalePoint") == std::string::npos || ! std::regex_search (block, lo, minimum)
            || ! std::regex_search (block, hi, maximum))
        {
            result += block;
            continue;
        }

        const double from = std::stod (lo[1]), to = std::stod (hi[1]);
        const std::sregex_iterator first (block.cbegin(), block.cend(), pointValue), done;
        const auto count = std::distance (first, done);
        std::string rewritten;
        auto it = block.cbegin();
        long index = 0;
        for (auto match = first; match != done; ++match, ++index)
        {
            rewritten.append (it, (*match)[1].first);
            rewritten +=
                formatValue (count > 1 ? from + (double) index / (double) (count - 1) * (to - from) : from);
            it = (*match)[1].second;
        }
        rewritten.append (it, block.cend());
        result += rewritten;
    }
    return result;
}

bool rewriteScalePoints (const std::string& libraryPath)
{
    const auto folder = libraryPath.substr (0, libraryPath.find_last_of ('/') + 1);
    const auto path = folder + "dsp.ttl";
    std::ifstream in (path);
    if (! in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    std::ofstream out (path, std::ios::trunc);
    out << plainScalePoints (text.str());
    return static_cast<bool> (out);
}
} // namespace

// In a sanitized build this helper loads the sanitized plug-in; what the plug-in's libraries keep until exit is
// no finding of a build step, so LeakSanitizer stays off here (the tests check leaks).
extern "C" int __lsan_is_turned_off()
{
    return 1;
}

int main (int argc, const char** argv)
{
    if (argc != 2)
        return 1;

    setenv ("XDG_CONFIG_HOME", VEXA_LV2_HELPER_CONFIG, 1);

    auto* handle = dlopen (argv[1], RTLD_LAZY);
    if (handle == nullptr)
    {
        std::printf ("%s\n", dlerror());
        return 1;
    }

    using GetDescriptor = const Lv2Descriptor* (*) (std::uint32_t);
    const auto getDescriptor = reinterpret_cast<GetDescriptor> (dlsym (handle, "lv2_descriptor"));
    const auto* descriptor = getDescriptor != nullptr ? getDescriptor (0) : nullptr;
    const auto* recall = descriptor != nullptr && descriptor->extensionData != nullptr
                             ? static_cast<const RecallFeature*> (
                                 descriptor->extensionData ("https://lv2-extensions.juce.com/turtle_recall"))
                             : nullptr;

    if (recall == nullptr || recall->doRecall == nullptr || recall->doRecall (argv[1]) != 0)
        return 1;

    return rewriteScalePoints (argv[1]) ? 0 : 1;
}
