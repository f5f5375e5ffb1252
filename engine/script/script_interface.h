// engine/script/script_interface.h
// G_ScriptInterface: the one object through which a behaviour-script plug-in
// reaches the engine: the frame time, the user input, the pools and
// managers, lookups of entities by id, the pick ray, and moves and turns that
// advance an entity by a speed over the frame time while telling the
// collision step what moved (G_Messenger's entityIdTapeMap and
// sMovedMCEntity).
// It owns nothing; the pointers are the singletons' of its construction. The
// game derives its own interface from it. Used inside the frame on the
// window thread under the engine lock (plug-ins and the game's listeners).
// Speeds are world units per second; times are milliseconds.
#pragma once

#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

#include <cstdint>

namespace Korrin {

class G_ABaseEntity;
class G_ABasePhysicsEntity;
class G_ABaseRenderEntity;
class G_ABaseScriptEntity;
class G_BaseUserInput;
class G_CollisionObjecPool;
class G_EntityPool;
class G_EventManager;
class G_GUIManager;
class G_Messenger;
class G_PickRayManager;
class G_SceneManager;
class G_ScriptPool;

class G_ScriptInterface {
public:
    G_ScriptInterface();
    G_ScriptInterface(const G_ScriptInterface&) = delete;
    G_ScriptInterface& operator=(const G_ScriptInterface&) = delete;

    // True from construction; the friend-farm look tool clears it while it
    // is selected. Nothing in the engine reads it: it is for the plug-ins.
    bool mPluginFlag = true;

    double getTimeElapsed() const { return mTimeElapsed; }
    void setTimeElapsed(double elapsedMs) { mTimeElapsed = elapsedMs; }
    G_BaseUserInput* getUserInput() const { return mUserInput; }
    void setUserInput(G_BaseUserInput* input) { mUserInput = input; }
    int32_t getWinWidth() const { return mWinWidth; }
    void setWinWidth(int32_t width) { mWinWidth = width; }
    int32_t getWinHeight() const { return mWinHeight; }
    void setWinHeight(int32_t height) { mWinHeight = height; }
    G_ScriptPool* getScriptPool() const { return mScriptPool; }
    G_EntityPool* getEntiyPool() const { return mEntityPool; }
    G_CollisionObjecPool* getColObjPool() const { return mColObjPool; }
    G_Messenger* getMessenger() const { return mMessenger; }
    G_PickRayManager* getPickRayManager() const { return mPickRayManager; }
    G_GUIManager* getGUIManager() const { return mGUIManager; }
    G_EventManager* getEventManager() const { return mEventManager; }
    G_SceneManager* getSceneManager() const { return mSceneManager; }

    // Each null when the pool has no such id or the entity lacks the part.
    G_ABaseEntity* getBaseEntity(int32_t id);
    G_ABaseRenderEntity* getRenderEntity(int32_t id);
    G_ABasePhysicsEntity* getPhysicsEntity(int32_t id);
    G_ABaseScriptEntity* getScriptEntity(int32_t id);

    bool checkPickRayIntersectSituation(float x, float y);
    Vector3f getNearestPickRayIntersectionPoint();

    void setEntityPosition(int32_t id, Vector3f position);
    void setEntityFrameToRender(int32_t id, int32_t startFrame, int32_t endFrame);
    // The placement before this frame's first move; later records of the
    // same frame keep the first.
    void recordBaseEntitiy(int32_t id);

    void moveEntityTorwardsDirection(int32_t id, float speed, const Vector3f& direction);
    void moveEntityTorwardsDirectionWithSpeed(int32_t id, float speed, const Vector3f& direction);
    // Stops after `total` units; true on the call that reaches it.
    bool moveEntityTorwardsDirectionWithSpeedTotalDis(int32_t id, float speed, float total,
                                                      float& travelled, const Vector3f& direction);
    // True on arrival (the entity stands on the destination).
    bool moveEntityToDestinationWithSpeed(int32_t id, Vector3f& destination, float speed);
    bool moveEntityToDestinationWithSpeedPlaneXZ(int32_t id, Vector3f& destination, float speed);
    void rotateEntity(int32_t id, const Quaternion& q);
    void rotateEntity(int32_t id, const Matrix4f& m);
    // A small turn about the vertical axis (about 2 degrees, less the longer
    // the frame) in the direction of q's y sign.
    void rotateEntityWithTimeAxisY(int32_t id, const Quaternion& q);
    // Turns the entity's front (-z) to face the destination in one call;
    // true when it already faced it.
    bool rotateEntityTowardsDestinationAxisY(int32_t id, Vector3f destination);
    bool moveEntityTorwardsDestinationWithSpeedAxisY(int32_t id, Vector3f& destination, float speed);

protected:
    double mTimeElapsed;
    G_PickRayManager* mPickRayManager;
    G_BaseUserInput* mUserInput;
    G_ScriptPool* mScriptPool;
    G_EntityPool* mEntityPool;
    G_CollisionObjecPool* mColObjPool;
    G_Messenger* mMessenger;
    G_GUIManager* mGUIManager;
    G_EventManager* mEventManager;
    G_SceneManager* mSceneManager;
    int32_t mWinWidth;
    int32_t mWinHeight;

private:
    // Appends a collidable physics entity to this frame's moved list.
    void noteMoved(G_ABaseEntity* entity);
};

}  // namespace Korrin
