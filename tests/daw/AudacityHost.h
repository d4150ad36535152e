#pragma once

// Debian's Audacity 3.2 (which hosts LV2, not VST3) on the test's display, driven through its scripting pipe
// (the mod-script-pipe module), with a home, configuration, temp folder and plug-in folder of its own. It starts
// twice, as a new user's first start does: once without the module, until its start-up check has registered
// the plug-ins (the check's helper processes would load the module too and take the pipes away), then with it.

#include <juce_core/juce_core.h>

#include <optional>

namespace daw
{

class AudacityHost
{
public:
    /** Audacity will see the LV2 bundles in `pluginFolder` alone. */
    explicit AudacityHost (const juce::File& pluginFolder);
    ~AudacityHost();

    /** What is missing on this machine to run it; empty when nothing is. */
    static juce::String missing();

    /** The first start: returns the plug-in registry's entry for `uri` once the start-up check wrote it, or
        nothing (and `error`). */
    std::optional<juce::String> registerPlugIns (const juce::String& uri, juce::String& error);

    /** The second start, with the scripting module; true once a command is answered. */
    bool startScripting (juce::String& error);

    /** One scripting command; its answer without the closing "BatchCommand finished" line, or nothing when it
        failed or no answer came within `timeoutMs`. */
    std::optional<juce::String> command (const juce::String& line, int timeoutMs = 60000);

    void stop();

    const juce::File& scratch() const noexcept { return folder; }

private:
    bool start (bool scripting, juce::String& error);
    void writeConfig (bool scripting) const;

    juce::File folder, plugins;
    std::unique_ptr<juce::ChildProcess> process;
    int toPipe = -1, fromPipe = -1;
};

} // namespace daw
