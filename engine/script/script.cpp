// engine/script/script.cpp
#include "engine/script/script.h"

#include "engine/core/log.h"
#include "engine/script/plugin_loader.h"

namespace Korrin {

G_Script::G_Script() = default;

G_Script::~G_Script() = default;

bool G_Script::loadLibrary(const char* path) {
    // Runs before the new path is tried, so after a failed load the record is empty and does not
    // fall back to its former plug-in.
    release();
    OpenedPlugin plugin;
    switch (openScriptPlugin(path, plugin)) {
    case PluginLoad::kLoaded:
        mLibrary = plugin.library;
        mScriptRun = plugin.scriptRun;
        return true;
    case PluginLoad::kNoName:
        logPrint("G_Script", "no library name, script not loaded");
        return false;
    case PluginLoad::kNotOpened:
        logPrint("G_Script", "cannot load %s: %s", path, plugin.error.c_str());
        return false;
    case PluginLoad::kNoEntry:
        logPrint("G_Script", "%s exports no scriptRun", path);
        return false;
    }
    return false;
}

// Clears both pointers together, because the entry point lies inside the library. A fresh record
// passes a null handle on its first load.
void G_Script::release() {
    closeScriptPlugin(mLibrary);
    mLibrary = nullptr;
    mScriptRun = nullptr;
}

}  // namespace Korrin
