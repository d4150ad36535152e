#pragma once

#include <juce_core/juce_core.h>

/** The per-user settings file: one compact JSON object, keys in byte order, holding "uiScale" and the
    timestamps "createdAt" and "updatedAt". Other members written by anyone else survive every rewrite.

    Location: macOS ~/Library/Application Support/<company>/<product>/settings.txt, Windows
    %USERPROFILE%\AppData\Local\<company>\<product>\settings.txt, elsewhere $XDG_CONFIG_HOME (or ~/.config)
    /<company>/<product>/settings.txt.

    Nothing is cached: every call finds, reads and (for writes) rewrites the whole file, through a temporary
    file beside it. No call throws; a file that is missing, unreadable or not a JSON object reads as empty. */
class SettingsFile
{
public:
    SettingsFile (juce::String company, juce::String product);

    /** The file's path; also written to the debug output each time it is computed. */
    juce::String getFilePath() const;

    /** Creates the file with "uiScale" 1.0 and both timestamps when it does not exist. */
    void initialise() const;

    /** The value under `key`, or the text "notSet". */
    juce::var getValue (const juce::String& key) const;

    /** Stores an int, double, bool or string value under `key` (other kinds store nothing), rewrites the file
        and then stamps "updatedAt". */
    void setValue (const juce::String& key, const juce::var& value) const;

    /** Sets "updatedAt" to now and rewrites the file. */
    void touch() const;

    /** Now, in local time, as "%Y-%m-%dT%H:%M:%S". */
    static juce::String nowString();

    const juce::String companyName;
    const juce::String productName;

private:
    juce::File file() const;
};
