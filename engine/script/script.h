// engine/script/script.h
// G_Script, the record of one loaded behaviour-script plug-in, and the type
// of its entry point. Records live in G_ScriptPool (engine/core/pools.h),
// which closes their libraries; used under the engine lock.
#pragma once

#include <cstdint>

namespace Korrin {

class G_ScriptInterface;

// The plug-in entry point "scriptRun": (entity id, the engine's script interface).
extern "C" {
typedef void (*G_ScriptRunFunc)(int32_t entityId, G_ScriptInterface* scriptInterface);
}

// One loaded behaviour-script plug-in. Copies share the library handle; only
// the script pool closes it.
class G_Script {
public:
    // Kept from the scene data; scripts run in entity-id order, not by this.
    int32_t mPriority = 0;
    // 1: runs in frames with new input, 2: every frame, otherwise never.
    int32_t mType = 0;
    // Library handle; null until loaded.
    void* mLibrary = nullptr;
    G_ScriptRunFunc mScriptRun = nullptr;

    G_Script();
    // Does not close the library: the pool does.
    ~G_Script();

    // Opens the plug-in library at `path` and finds "scriptRun". On failure
    // logs one line under the tag "G_Script", keeps nothing open and returns
    // false; a library already held is closed first.
    bool loadLibrary(const char* path);

private:
    friend class G_ScriptPool;
    // Closes the library and forgets the entry point.
    void release();
};

}  // namespace Korrin
