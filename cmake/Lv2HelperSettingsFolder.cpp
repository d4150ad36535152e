// Linked into the LV2 manifest helper that runs after the LV2 link: the helper opens the plug-in's editor, and
// the editor reads and writes the per-user settings file under $XDG_CONFIG_HOME. Pointing that folder into the
// build tree before main() keeps a build from creating or rewriting the building user's settings.

#include <cstdlib>

namespace
{
struct SettingsFolderInBuildTree
{
    SettingsFolderInBuildTree() { setenv ("XDG_CONFIG_HOME", VEXA_LV2_HELPER_CONFIG, 1); }
};

const SettingsFolderInBuildTree settingsFolderInBuildTree;
} // namespace
