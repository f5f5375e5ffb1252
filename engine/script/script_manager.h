// engine/script/script_manager.h
// G_ScriptManager runs the behaviour-script plug-ins once per frame: for
// every entity whose script part names a G_Script of the script pool, the
// plug-in's "scriptRun" is called with the entity id and the engine's
// G_ScriptInterface. Scripts of type 1 run only in frames with new user
// input, then scripts of type 2 run in every frame, each group in ascending
// entity id; afterwards the input's per-frame flags are reset.
// Singleton from the first getInstance() until the game deletes it; it owns
// its two id lists, not the input, the interface or the scripts (the script
// pool closes the libraries). Window thread, inside the frame, under the
// engine lock; generate() and entity removal belong between frames.
#pragma once

#include <cstdint>
#include <list>

namespace Korrin {

class G_BaseUserInput;
class G_DataOcean;
class G_Messenger;
class G_ScriptInterface;
class G_ThreadSynchronizer;

class G_ScriptManager {
public:
    // The first call creates the manager with these two; later calls ignore them.
    static G_ScriptManager* getInstance(G_BaseUserInput* input, G_ScriptInterface* scriptInterface);
    // The singleton if it exists; never creates one.
    static G_ScriptManager* existingInstance() { return instance; }
    ~G_ScriptManager();
    G_ScriptManager(const G_ScriptManager&) = delete;
    G_ScriptManager& operator=(const G_ScriptManager&) = delete;

    // Rebuilds both lists from the entity and script pools.
    void generate();
    // elapsedMs: this frame's time, handed to the scripts through the interface.
    void checkScriptsAndRun(double elapsedMs);

    const std::list<int32_t>& getInputScriptEntities() const { return mInputScriptEntities; }
    const std::list<int32_t>& getFrameScriptEntities() const { return mFrameScriptEntities; }
    G_BaseUserInput* getUserInput() const { return mUserInput; }
    G_ScriptInterface* getScriptInterface() const { return mScriptInterface; }

private:
    G_ScriptManager(G_BaseUserInput* input, G_ScriptInterface* scriptInterface);
    void sortPrioritySequence();
    void releaseScriptResFinal();
    void runScriptOf(int32_t entityId);

    G_DataOcean* mDataOcean;
    G_Messenger* mMessenger;
    G_ThreadSynchronizer* mLock;
    std::list<int32_t> mInputScriptEntities;
    std::list<int32_t> mFrameScriptEntities;
    G_BaseUserInput* mUserInput;
    G_ScriptInterface* mScriptInterface;

    static G_ScriptManager* instance;
};

}  // namespace Korrin
