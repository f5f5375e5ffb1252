// engine/script/plugin_loader.h
// The one loader of behaviour-script plug-ins: opens a library and finds its
// "scriptRun" entry point, for G_Script and for every scene decoder. Callers
// log in their own words; the loader only says what went wrong.
// Any thread; the on/off switch is meant to be set once, before decoding.
#pragma once

#include "engine/script/script.h"

#include <string>

namespace Korrin {

enum class PluginLoad {
    kLoaded,
    kNoName,     // empty or null path
    kNotOpened,  // the library did not open (or loading is switched off)
    kNoEntry,    // it opened but exports no "scriptRun"; it was closed again
};

struct OpenedPlugin {
    void* library = nullptr;
    G_ScriptRunFunc scriptRun = nullptr;
    // The loader's reason when the library did not open.
    std::string error;
};

// The path is resolved first (a name that names no file is kNotOpened, and
// a bare name is never looked for in the loader's folders); the gate is
// asked about the resolved path and that path is opened. On kLoaded, `out`
// holds the open library and its entry point; otherwise nothing is left
// open.
PluginLoad openScriptPlugin(const char* path, OpenedPlugin& out);
void closeScriptPlugin(void* library);

// Off: no library is opened and every load ends in kNotOpened. For reading
// scenes from untrusted bytes (fuzzing), where a scene must not run code.
void setScriptPluginsEnabled(bool enabled);
bool scriptPluginsEnabled();

// Which libraries may be opened: the program sets it once, before decoding,
// to a check that logs its own refusal. It is given the resolved path. None
// set: any library.
using ScriptPluginGate = bool (*)(const char* path);
void setScriptPluginGate(ScriptPluginGate gate);

}  // namespace Korrin
