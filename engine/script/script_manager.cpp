// engine/script/script_manager.cpp
#include "engine/script/script_manager.h"

#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/user_input.h"
#include "engine/entity/base_entity.h"
#include "engine/script/script_interface.h"

#include <list>
#include <map>

namespace Korrin {

namespace {

constexpr int32_t kScriptOnInput = 1;
constexpr int32_t kScriptEveryFrame = 2;

}  // namespace

G_ScriptManager* G_ScriptManager::instance = nullptr;

G_ScriptManager* G_ScriptManager::getInstance(G_BaseUserInput* input,
                                              G_ScriptInterface* scriptInterface) {
    if (!instance) instance = new G_ScriptManager(input, scriptInterface);
    return instance;
}

G_ScriptManager::G_ScriptManager(G_BaseUserInput* input, G_ScriptInterface* scriptInterface)
    : mDataOcean(G_DataOcean::getInstance()),
      mMessenger(G_Messenger::getInstance()),
      mLock(G_ThreadSynchronizer::getInstance()),
      mUserInput(input),
      mScriptInterface(scriptInterface) {
    // Plug-ins read input through the interface, so it must hold the same object whose flags
    // checkScriptsAndRun() tests and resets.
    if (mScriptInterface) mScriptInterface->setUserInput(input);
}

G_ScriptManager::~G_ScriptManager() {
    // Without this, the next getInstance() would return a dangling pointer; cleared, it builds a
    // new manager.
    if (instance == this) instance = nullptr;
    logPrint("G_ScriptManager", "released");
}

void G_ScriptManager::generate() {
    // Emptied first, so that a repeated call doesn't list an id twice and run its script twice a
    // frame.
    mInputScriptEntities.clear();
    mFrameScriptEntities.clear();
    G_ScriptPool* scripts = mDataOcean->getScriptPool();
    for (auto& entry : mDataOcean->getEntityPool()->getMap()) {
        G_ABaseEntity* e = entry.second;
        // Bit 0 of the type marks a script part: type 5 (101 in binary) goes on to the cast, type
        // 4 (100) is skipped.
        if (!e || !(e->mEntityType & 1u)) continue;
        G_ABaseScriptEntity* part = castToScriptEntity(e);
        if (!part) continue;
        const G_Script* script = scripts->get(part->mScriptId);
        if (!script) continue;
        // A script of another type, say 3, lands in neither list and is not run from here.
        if (script->mType == kScriptOnInput)
            mInputScriptEntities.push_back(e->mEntityId);
        else if (script->mType == kScriptEveryFrame)
            mFrameScriptEntities.push_back(e->mEntityId);
    }
    sortPrioritySequence();
}

void G_ScriptManager::sortPrioritySequence() {
    mInputScriptEntities.sort();
    mFrameScriptEntities.sort();
}

void G_ScriptManager::releaseScriptResFinal() { mDataOcean->getScriptPool()->release(); }

void G_ScriptManager::runScriptOf(int32_t entityId) {
    // Part and script are looked up on each call, so a changed mScriptId takes effect at once, but
    // the entity stays in its old list until generate() runs again.
    G_ABaseScriptEntity* part = castToScriptEntity(mDataOcean->getEntityPool()->get(entityId));
    if (!part) return;
    G_Script* script = mDataOcean->getScriptPool()->get(part->mScriptId);
    if (!script || !script->mScriptRun) return;
    script->mScriptRun(entityId, mScriptInterface);
}

void G_ScriptManager::checkScriptsAndRun(double elapsedMs) {
    // Held until return, so the plug-ins run with the engine lock taken.
    EngineLockGuard hold(mLock);
    if (mScriptInterface) mScriptInterface->setTimeElapsed(elapsedMs);
    // Emptied before any script runs: recording keeps an entity's first placement, so a leftover
    // entry would pass for this frame's start.
    if (mMessenger->entityIdTapeMap)
        mMessenger->entityIdTapeMap->clear();
    else
        mMessenger->entityIdTapeMap = new std::map<int, G_BaseEntityTape>();
    if (mMessenger->sMovedMCEntity)
        mMessenger->sMovedMCEntity->clear();
    else
        mMessenger->sMovedMCEntity = new std::list<int>();

    // Walked on copies: a plug-in may reach this manager and regenerate it.
    if (mUserInput && mUserInput->mInputChanged) {
        const std::list<int32_t> ids = mInputScriptEntities;
        for (int32_t id : ids) runScriptOf(id);
    }
    // Copied only after the input scripts ran, so if one of them calls generate(), this pass
    // already uses the new list.
    const std::list<int32_t> ids = mFrameScriptEntities;
    for (int32_t id : ids) runScriptOf(id);

    // Reset last, because the every-frame scripts may read the same input.
    if (mUserInput) mUserInput->resetUserInput();
}

}  // namespace Korrin
