// engine/render/camera.cpp
#include "engine/render/camera.h"

#include "engine/core/gl_state.h"

#include <GL/gl.h>

namespace Korrin {

namespace {

constexpr float kPi = 3.1415927f;

// The vector is built on the first call and then shared; glide steps and pivot orbits both level
// the camera against it.
const Vector3f& worldUp() {
    static const Vector3f up(0.0f, 1.0f, 0.0f);
    return up;
}

}  // namespace

// Delegates with all three speeds at zero, so move(direction, dt) shifts nothing until the speed
// setters are called.
G_Camera::G_Camera(int32_t id, int32_t scriptId, int32_t cameraType, const Vector3f& eye,
                   const Vector3f& center, const Vector3f& up)
    : G_Camera(id, scriptId, cameraType, eye, center, up, 0.0f, 0.0f, 0.0f) {}

// The horizon starts at -1e37, far below any ordinary height, so the lift in translateBoth stays
// idle until setHorizon raises it.
G_Camera::G_Camera(int32_t id, int32_t scriptId, int32_t cameraType, const Vector3f& eye,
                   const Vector3f& center, const Vector3f& up, float speedUDPerSec,
                   float speedLRPerSec, float speedRollPerSec)
    : G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, kEntityType),
      mEye(eye),
      mCenter(center),
      mCameraType(cameraType),
      mHorizon(-1e37f),
      mIsMoved(true),
      mSpeedUDPerSec(speedUDPerSec),
      mSpeedLRPerSec(speedLRPerSec),
      mSpeedRollPerSec(speedRollPerSec) {
    initFrame(up);
}

G_Camera::~G_Camera() {}

// Takes right from forward × up, then recomputes up, so the given up may lean but must not be
// parallel to the view line, and eye and centre must differ. Eye (0,0,5), centre at the origin and
// up (0,1,0) give forward (0,0,-1), right (1,0,0), up (0,1,0).
void G_Camera::initFrame(const Vector3f& up) {
    mForward = mCenter - mEye;
    mRight = mForward.cross(up);
    mUp = mRight.cross(mForward);
    mRight.normalize();
    mUp.normalize();
    mForward.normalize();
}

// Uses the world's up instead of mUp, so any roll is lost. The view line must not be vertical, or
// the cross product has no direction.
void G_Camera::rebuildFrameFromWorldUp() {
    mForward = mCenter - mEye;
    mForward.normalize();
    mRight = mForward.cross(worldUp());
    mRight.normalize();
    mUp = mRight.cross(mForward);
    mUp.normalize();
}

void G_Camera::setCamera() {
    glMatrixMode(GL_MODELVIEW);
    // The look-at multiplies onto the current matrix, so the previous view has to be cleared
    // first.
    glLoadIdentity();
    GLUExt::gluLookAtf(mEye.x, mEye.y, mEye.z, mCenter.x, mCenter.y, mCenter.z, mUp.x, mUp.y,
                       mUp.z);
}

// Rows are right, up and reversed forward, because GL's eye space looks down negative z. The
// rotation comes from the stored frame, not from mCenter.
void G_Camera::writeViewRotation(Matrix4f& out) const {
    out.makeIndentity();
    const Vector3f back(-mForward.x, -mForward.y, -mForward.z);
    const Vector3f* rows[3] = {&mRight, &mUp, &back};
    for (int r = 0; r < 3; ++r) {
        out.Element(r, 0) = rows[r]->x;
        out.Element(r, 1) = rows[r]->y;
        out.Element(r, 2) = rows[r]->z;
    }
}

const Matrix4f* G_Camera::getViewMatrixForPicking() {
    writeViewRotation(mPickViewMatrix);
    // Points into the camera and is overwritten by the next call; copy the matrix to keep it.
    return &mPickViewMatrix;
}

const Matrix4f* G_Camera::getViewMatrixForFrustum() {
    Matrix4f rotation;
    writeViewRotation(rotation);
    mTranslateMatrix.makeIndentity();
    mTranslateMatrix.ElementAt(12) = -mEye.x;
    mTranslateMatrix.ElementAt(13) = -mEye.y;
    mTranslateMatrix.ElementAt(14) = -mEye.z;
    // The translation acts first, bringing the eye to the origin, and the rotation follows. With
    // the eye at (0,0,5) looking at the origin, the world origin lands at (0,0,-5).
    mFrustumViewMatrix = rotation * mTranslateMatrix;
    return &mFrustumViewMatrix;
}

void G_Camera::moveEyeTo(const Vector3f& target) {
    // The offset must be taken before mEye changes, since the centre needs it too. A camera that
    // is not free, sent from height 10 to a target at height 20, stays at 10 and shifts in x and z
    // alone.
    const Vector3f d = target - mEye;
    mEye.x = target.x;
    mCenter.x += d.x;
    if (isFree()) {
        mEye.y = target.y;
        mCenter.y += d.y;
    }
    mEye.z = target.z;
    mCenter.z += d.z;
}

// Mirror of moveEyeTo: the centre lands on the target and the eye follows by the same offset, so
// the frame vectors stay valid.
void G_Camera::moveCenterTo(const Vector3f& target) {
    const Vector3f d = target - mCenter;
    mCenter.x = target.x;
    mEye.x += d.x;
    if (isFree()) {
        mCenter.y = target.y;
        mEye.y += d.y;
    }
    mCenter.z = target.z;
    mEye.z += d.z;
}

bool G_Camera::glide(Vector3f& moving, Vector3f* follower, const Vector3f& target, float speed,
                     float dt) {
    const Vector3f d = target - moving;
    // The distance counts the height even for a camera that keeps its height.
    const float dist = d.length();
    // Speed 5 over 100 ms gives a step of 0.5; with 10 units left, the shift is one twentieth of
    // the remaining offset.
    const float step = speed * dt / 1000.0f;
    // Unordered comparisons (NaN) arrive; so does a zero distance, which
    // would otherwise divide by zero when the step is negative.
    const bool arrived = !(step < dist) || dist == 0.0f;
    Vector3f shift = d;
    if (!arrived) shift = d * (step / dist);
    // On arrival the target's coordinates are copied instead of added, so no rounding error
    // remains; the follower gets the whole remaining offset.
    if (arrived) {
        moving.x = target.x;
        moving.z = target.z;
        if (isFree()) moving.y = target.y;
    } else {
        moving.x += shift.x;
        moving.z += shift.z;
        if (isFree()) moving.y += shift.y;
    }
    if (follower) {
        follower->x += shift.x;
        follower->z += shift.z;
        if (isFree()) follower->y += shift.y;
    }
    // Moving one point alone turns the view line, so the frame is derived again after each step.
    rebuildFrameFromWorldUp();
    return arrived;
}

bool G_Camera::moveEyeToWithSpeed(const Vector3f& target, float speed, float dt) {
    return glide(mEye, nullptr, target, speed, dt);
}

bool G_Camera::moveCenterToWithSpeed(const Vector3f& target, float speed, float dt) {
    return glide(mCenter, nullptr, target, speed, dt);
}

// The target is for the centre; the eye is the follower and keeps its offset from it.
bool G_Camera::movePairToWithSpeed(const Vector3f& target, float speed, float dt) {
    return glide(mCenter, &mEye, target, speed, dt);
}

bool G_Camera::moveEyeAndCenterToDesWithSpeed(const Vector3f& eyeTarget,
                                              const Vector3f& centreTarget, float eyeSpeed,
                                              float centreSpeed, float dt) {
    // Both results are stored before they are combined: calling the glides inside the && would
    // hold the centre still until the eye had arrived.
    const bool eyeArrived = moveEyeToWithSpeed(eyeTarget, eyeSpeed, dt);
    const bool centreArrived = moveCenterToWithSpeed(centreTarget, centreSpeed, dt);
    return eyeArrived && centreArrived;
}

bool G_Camera::zoomInAndOutWithTime(float speed, float limit, float dt, bool zoomIn) {
    Vector3f towardCentre = mCenter - mEye;
    const float dist = towardCentre.length();
    const float step = speed * dt / 1000.0f;
    towardCentre.normalize();
    if (zoomIn) {
        // With distance 10, limit 3 and step 2 the eye advances 2. At distance 4 the step would
        // overshoot, so it advances just 1 and reports the limit. An eye already inside the limit
        // is pushed back out to it, as the distance is then negative.
        if (step + limit < dist) {
            mEye += towardCentre * step;
            return false;
        }
        mEye += towardCentre * (dist - limit);
        return true;
    }
    Vector3f awayFromCentre(-towardCentre.x, -towardCentre.y, -towardCentre.z);
    // Same test outwards: limit 15 and step 2 allow a full step from 10, but from 14 the eye moves
    // the last 1.
    if (limit - step > dist) {
        mEye += awayFromCentre * step;
        return false;
    }
    mEye += awayFromCentre * (limit - dist);
    return true;
}

void G_Camera::translateBoth(const Vector3f& offset) {
    mEye.x += offset.x;
    mCenter.x += offset.x;
    mEye.z += offset.z;
    mCenter.z += offset.z;
    if (isFree()) {
        mEye.y += offset.y;
        mCenter.y += offset.y;
        // The horizon is a floor for the eye. With horizon 2 and eye height 1.5, both points rise
        // 0.5, which keeps the view direction.
        if (mHorizon > mEye.y) {
            const float lift = mHorizon - mEye.y;
            mEye.y = mHorizon;
            mCenter.y += lift;
        }
    }
    mIsMoved = true;
}

void G_Camera::move(const Vector3f& direction, float distance) {
    Vector3f unit = direction;
    unit.normalize();
    translateBoth(unit * distance);
}

// Speed 10 over 50 ms moves 0.5 units. An unknown direction changes nothing, not even the moved
// flag.
void G_Camera::move(int32_t direction, float dt) {
    switch (direction) {
    case MOVE_FORWARD: moveOffset(mSpeedUDPerSec * dt / 1000.0f, 0.0f); break;
    case MOVE_BACKWARD: moveOffset(-mSpeedUDPerSec * dt / 1000.0f, 0.0f); break;
    case MOVE_LEFT: moveOffset(0.0f, -mSpeedLRPerSec * dt / 1000.0f); break;
    case MOVE_RIGHT: moveOffset(0.0f, mSpeedLRPerSec * dt / 1000.0f); break;
    default: break;
    }
}

void G_Camera::moveOffset(float forward, float right) {
    // Forward includes its vertical part, which translateBoth drops unless the camera is free:
    // looking 60 degrees down, a forward move of 1 then covers 0.5 on the ground.
    translateBoth(mForward * forward + mRight * right);
}

void G_Camera::rotate(const Quaternion& q) {
    float angle = 0.0f;
    Vector3f axis;
    q.makeToAxis(angle, axis);
    Matrix4f r;
    r.setRotateMatrix(angle, axis.x, axis.y, axis.z);
    mRight = r * mRight;
    mForward = r * mForward;
    mUp = r * mUp;
    mRight.normalize();
    mForward.normalize();
    mUp.normalize();
    // The centre now sits one unit ahead of the eye, whatever its distance was before; a later
    // zoom measures from this new centre.
    mCenter = mEye + mForward;
    mIsMoved = true;
}

void G_Camera::rotate(int32_t axis, float degrees) {
    const float angle = degrees * kPi / 180.0f;
    Matrix3f r;
    // Pitch leaves right alone and roll leaves forward alone, as each is its own turning axis; yaw
    // turns about the vertical and so changes all three.
    switch (axis) {
    case ROTATE_PITCH:
        r.setRotateMatrix(angle, mRight.x, mRight.y, mRight.z);
        mUp = r * mUp;
        mUp.normalize();
        mForward = r * mForward;
        mForward.normalize();
        break;
    case ROTATE_YAW:
        r.setRotateMatrixY(angle);
        mRight = r * mRight;
        mRight.normalize();
        mForward = r * mForward;
        mForward.normalize();
        mUp = r * mUp;
        mUp.normalize();
        break;
    case ROTATE_ROLL:
        r.setRotateMatrix(angle, mForward.x, mForward.y, mForward.z);
        mRight = r * mRight;
        mRight.normalize();
        mUp = r * mUp;
        mUp.normalize();
        break;
    default:
        break;
    }
    mCenter = mEye + mForward;
    // Deriving right and up from forward again keeps the frame at right angles, so rounding from
    // many small turns cannot build up.
    mRight = mForward.cross(mUp);
    mRight.normalize();
    mUp = mRight.cross(mForward);
    mUp.normalize();
    mIsMoved = true;
}

void G_Camera::rotateAroundPointY(const Vector3f& pivot, float degrees) {
    Matrix4f r;
    r.setRotateMatrixY(degrees * kPi / 180.0f);
    // The eye's offset and the view direction turn by the same matrix. A half turn about the
    // origin takes an eye at (0,2,5) to (0,2,-5), its height unchanged.
    const Vector3f v = r * (mEye - pivot);
    mForward = r * mForward;
    mEye = pivot + v;
    mCenter = mEye + mForward;
    mRight = mForward.cross(worldUp());
    mUp = mRight.cross(mForward);
    mForward.normalize();
    mUp.normalize();
    mRight.normalize();
    mIsMoved = true;
}

// Sets the point alone; the frame vectors and the moved flag keep their values.
void G_Camera::setEye(const Vector3f& eye) { mEye.setValues(eye.x, eye.y, eye.z); }

void G_Camera::setCenter(const Vector3f& center) { mCenter.setValues(center.x, center.y, center.z); }

}  // namespace Korrin
