// engine/render/camera.h
// Korrin::G_Camera, the scene's viewpoint: eye, look-at centre and an
// orthonormal frame (forward, right, up), with direct moves and turns, glides
// towards a target at a speed per second, a zoom along the view line, and the
// view matrices that frustum culling and picking need. The camera entity
// derives from it (type code 65: a script part and the entity base) and
// implements the entity accessors; it lives in the entity pool, and culling
// and picking keep non-owning pointers. Window thread, inside the frame,
// under the engine lock.
// Speeds are units per second and elapsed times milliseconds throughout.
#pragma once

#include "engine/entity/base_entity.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

#include <cstdint>

namespace Korrin {

class G_Camera : public G_ABaseScriptEntity, public G_ABaseEntity {
public:
    static constexpr uint32_t kEntityType = 65;
    // Moves of a free camera change the height too; any other type keeps the
    // y of eye and centre.
    static constexpr int32_t CAMERA_TYPE_FREE = 2001;
    static constexpr int32_t ROTATE_PITCH = 1000;
    static constexpr int32_t ROTATE_YAW = 1001;
    static constexpr int32_t ROTATE_ROLL = 1002;
    static constexpr int32_t MOVE_FORWARD = 1;
    static constexpr int32_t MOVE_BACKWARD = 2;
    static constexpr int32_t MOVE_LEFT = 3;
    static constexpr int32_t MOVE_RIGHT = 4;

    G_Camera(int32_t id, int32_t scriptId, int32_t cameraType, const Vector3f& eye,
             const Vector3f& center, const Vector3f& up);
    G_Camera(int32_t id, int32_t scriptId, int32_t cameraType, const Vector3f& eye,
             const Vector3f& center, const Vector3f& up, float speedUDPerSec,
             float speedLRPerSec, float speedRollPerSec);
    ~G_Camera() override;

    // Loads the view into GL's model-view matrix (replacing it).
    void setCamera();
    // The view rotation without translation: the pick ray adds the eye itself.
    const Matrix4f* getViewMatrixForPicking();
    // The full view matrix, equal to what setCamera loads.
    const Matrix4f* getViewMatrixForFrustum();

    // Jumps keep the view direction: the other point moves by the same offset.
    void moveEyeTo(const Vector3f& target);
    void moveCenterTo(const Vector3f& target);
    // Glides: one step of speed × dt / 1000 towards the target; true on arrival.
    bool moveEyeToWithSpeed(const Vector3f& target, float speed, float dt);
    bool moveCenterToWithSpeed(const Vector3f& target, float speed, float dt);
    bool movePairToWithSpeed(const Vector3f& target, float speed, float dt);
    bool moveEyeAndCenterToDesWithSpeed(const Vector3f& eyeTarget, const Vector3f& centreTarget,
                                        float eyeSpeed, float centreSpeed, float dt);
    // Moves the eye along the view line, never closer (zoom in) or farther
    // (zoom out) than `limit` from the centre; true once it stands at the limit.
    bool zoomInAndOutWithTime(float speed, float limit, float dt, bool zoomIn);

    void move(const Vector3f& direction, float distance);
    void move(int32_t direction, float dt);
    void moveOffset(float forward, float right);
    void rotate(const Quaternion& q);
    void rotate(int32_t axis, float degrees);
    // Orbits the eye about the vertical axis through the pivot.
    void rotateAroundPointY(const Vector3f& pivot, float degrees);

    Vector3f& getEye() { return mEye; }
    const Vector3f& getEye() const { return mEye; }
    void setEye(const Vector3f& eye);
    Vector3f& getCenter() { return mCenter; }
    const Vector3f& getCenter() const { return mCenter; }
    void setCenter(const Vector3f& center);
    Vector3f& getUpVector() { return mUp; }
    Vector3f& getForwardVector() { return mForward; }
    Vector3f& getRightVector() { return mRight; }
    int32_t getCameraType() const { return mCameraType; }
    void setCameraType(int32_t type) { mCameraType = type; }
    float getHorizon() const { return mHorizon; }
    void setHorizon(float horizon) { mHorizon = horizon; }
    bool getIsMoved() const { return mIsMoved; }
    void setMoved(bool moved) { mIsMoved = moved; }
    float getSpeedUDPerSec() const { return mSpeedUDPerSec; }
    void setSpeedUDPerSec(float speed) { mSpeedUDPerSec = speed; }
    float getSpeedLRPerSec() const { return mSpeedLRPerSec; }
    void setSpeedLRPerSec(float speed) { mSpeedLRPerSec = speed; }
    float getSpeedRollPerSec() const { return mSpeedRollPerSec; }
    void setSpeedRollPerSec(float speed) { mSpeedRollPerSec = speed; }

    Vector3f mEye;
    Vector3f mCenter;
    Vector3f mUp;
    Vector3f mForward;
    Vector3f mRight;
    int32_t mCameraType;
    float mHorizon;
    bool mIsMoved;
    Matrix4f mPickViewMatrix;
    Matrix4f mFrustumViewMatrix;
    Matrix4f mTranslateMatrix;
    float mSpeedUDPerSec;
    float mSpeedLRPerSec;
    // Kept for callers; no camera operation reads it.
    float mSpeedRollPerSec;

private:
    bool isFree() const { return mCameraType == CAMERA_TYPE_FREE; }
    void initFrame(const Vector3f& up);
    void rebuildFrameFromWorldUp();
    void writeViewRotation(Matrix4f& out) const;
    // Adds offset to eye and centre (y only for a free camera, then the horizon).
    void translateBoth(const Vector3f& offset);
    // One glide step of `moving` towards target; `follower` moves along by the same amount.
    bool glide(Vector3f& moving, Vector3f* follower, const Vector3f& target, float speed, float dt);
};

}  // namespace Korrin
