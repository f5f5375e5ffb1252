// engine/script/plugin_loader.cpp
#include "engine/script/plugin_loader.h"

#include "engine/core/log.h"
#include "platform/dynamic_library.h"

#include <atomic>

namespace Korrin {

namespace {
std::atomic<bool> gPluginsEnabled{true};
// Null means that no check is made. Both globals are atomic because a load may run on one thread
// while another sets them.
std::atomic<ScriptPluginGate> gGate{nullptr};
}

PluginLoad openScriptPlugin(const char* path, OpenedPlugin& out) {
    // Clears what an earlier call left in `out`, so a failed load cannot hand back an old handle
    // or error text.
    out = OpenedPlugin();
    if (!path || !*path) return PluginLoad::kNoName;
    if (!gPluginsEnabled.load()) {
        out.error = "plug-in loading is switched off";
        return PluginLoad::kNotOpened;
    }
    // The gate and the loader look at one file: the name resolved once.
    std::string resolved;
    if (!Platform::resolveLibraryPath(path, &resolved)) {
        out.error = std::string(path) + ": no such file";
        return PluginLoad::kNotOpened;
    }
    // The pointer is read once, so the null test and the call use the same gate even if it is
    // replaced in between.
    const ScriptPluginGate gate = gGate.load();
    if (gate && !gate(resolved.c_str())) {
        out.error = "not a library this program trusts";
        return PluginLoad::kNotOpened;
    }
    void* library = Platform::openLibrary(resolved, &out.error);
    if (!library) return PluginLoad::kNotOpened;
    void* entry = Platform::findSymbol(library, "scriptRun");
    if (!entry) {
        // Nothing will ever run from a library without the entry point.
        Platform::closeLibrary(library);
        return PluginLoad::kNoEntry;
    }
    // Filled only when both the library and its entry point are there. From here the caller owns
    // the handle and ends it with closeScriptPlugin.
    out.library = library;
    out.scriptRun = reinterpret_cast<G_ScriptRunFunc>(entry);
    return PluginLoad::kLoaded;
}

void closeScriptPlugin(void* library) { Platform::closeLibrary(library); }

void setScriptPluginsEnabled(bool enabled) { gPluginsEnabled.store(enabled); }

bool scriptPluginsEnabled() { return gPluginsEnabled.load(); }

void setScriptPluginGate(ScriptPluginGate gate) { gGate.store(gate); }

}  // namespace Korrin
