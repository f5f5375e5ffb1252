/*
 * Checks the camera's arithmetic without a GL context: its frame of forward, right and up vectors,
 * its view matrices, and the jumps, glides, zooms, moves and turns that change them. A test builds
 * a camera from eye, centre and up, makes a call and compares the result with hand-computed points
 * through near3 and orthonormal. Two rules run through the cases. A camera of type 0 keeps its
 * height in jumps, glides and moves, while CAMERA_TYPE_FREE follows y as well. Turning the camera
 * puts the centre one unit in front of the eye, whatever the distance was before.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

using Korrin::G_Camera;
using Korrin::Matrix4f;
using Korrin::Quaternion;
using Korrin::Vector3f;

namespace {

// The camera entity's accessors, as the concrete camera class provides them.
class TestCamera : public G_Camera {
public:
    using G_Camera::G_Camera;
    KORRIN_ENTITY_ACCESSORS
};

// Room for float rounding at coordinates of about ten. Checks whose rounding grows with a longer
// distance pass 1e-3 instead.
constexpr float kEps = 1e-4f;

::testing::AssertionResult near3(const Vector3f& v, float x, float y, float z, float eps = kEps) {
    // The bound is inclusive and holds for each component by itself. A NaN fails, since a
    // comparison with it is false.
    if (std::fabs(v.x - x) <= eps && std::fabs(v.y - y) <= eps && std::fabs(v.z - z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z
                                         << ") != (" << x << ", " << y << ", " << z << ")";
}

::testing::AssertionResult orthonormal(G_Camera& cam) {
    const Vector3f& f = cam.getForwardVector();
    const Vector3f& r = cam.getRightVector();
    const Vector3f& u = cam.getUpVector();
    // Six figures that are zero when the vectors have unit length and stand at right angles, so
    // one loop covers lengths and angles alike. Which way the frame points is left to near3.
    const float checks[] = {f.length() - 1, r.length() - 1, u.length() - 1, f.dot(r), f.dot(u), r.dot(u)};
    for (float c : checks)
        if (std::fabs(c) > kEps) return ::testing::AssertionFailure() << "frame off by " << c;
    return ::testing::AssertionSuccess();
}

// Looks down -z from (0, 0, 10) at the origin.
TestCamera makeCamera(int type = G_Camera::CAMERA_TYPE_FREE) {
    // The eye is 10 units from the centre, the number behind the expected points in the tests that
    // use this camera.
    return TestCamera(1, 2, type, Vector3f(0, 0, 10), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
}

}  // namespace

// The up argument has length 5 and must come out as a unit vector. Right is forward cross up: (0,
// 0, -1) x (0, 1, 0) = (1, 0, 0).
TEST(Camera, ConstructorBuildsTheFrameAndDefaults) {
    TestCamera cam(7, 3, 0, Vector3f(0, 0, 10), Vector3f(0, 0, 0), Vector3f(0, 5, 0), 10, 20, 30);
    EXPECT_TRUE(near3(cam.getForwardVector(), 0, 0, -1));
    EXPECT_TRUE(near3(cam.getRightVector(), 1, 0, 0));
    EXPECT_TRUE(near3(cam.getUpVector(), 0, 1, 0));
    // The horizon is a lower bound for the eye's height, and this default lies so low that
    // ordinary moves do not reach it.
    EXPECT_EQ(cam.getHorizon(), -1e37f);
    EXPECT_TRUE(cam.getIsMoved());
    EXPECT_EQ(cam.getCameraType(), 0);
    EXPECT_EQ(cam.getSpeedUDPerSec(), 10.0f);
    EXPECT_EQ(cam.getSpeedLRPerSec(), 20.0f);
    EXPECT_EQ(cam.getSpeedRollPerSec(), 30.0f);
    EXPECT_TRUE(cam.mPickViewMatrix.isIdentity());
    TestCamera slow(7, 3, 0, Vector3f(0, 0, 10), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    EXPECT_EQ(slow.getSpeedUDPerSec(), 0.0f);
}

TEST(Camera, UpArgumentOffTheViewPlaneIsStraightened) {
    // The view direction is (3, -4, 5), and its dot product with the up argument is 0.9 - 4 + 1 =
    // -2.1, so the two are not perpendicular. The constructor has to tilt up into place without
    // turning it over.
    TestCamera cam(1, 1, 0, Vector3f(1, 2, 3), Vector3f(4, -2, 8), Vector3f(0.3f, 1, 0.2f));
    EXPECT_TRUE(orthonormal(cam));
    EXPECT_GT(cam.getUpVector().y, 0.0f);
}

// getEye hands out a reference, so a write through it changes the camera without updating anything
// that depends on the eye. The same goes for setCenter, after which the frame still describes the
// old view.
TEST(Camera, AccessorsReturnTheCamerasOwnVectors) {
    TestCamera cam = makeCamera();
    cam.getEye().x = 4;
    EXPECT_EQ(cam.mEye.x, 4.0f);
    cam.setCenter(Vector3f(1, 2, 3));
    EXPECT_TRUE(near3(cam.getCenter(), 1, 2, 3));
    // setCenter recomputes nothing.
    EXPECT_TRUE(near3(cam.getForwardVector(), 0, 0, -1));
    cam.setMoved(false);
    EXPECT_FALSE(cam.getIsMoved());
}

TEST(Camera, ViewMatricesMapTheEyeToTheOriginAndLookDownMinusZ) {
    TestCamera cam(1, 1, G_Camera::CAMERA_TYPE_FREE, Vector3f(3, 4, 5), Vector3f(-1, 0, 2),
                 Vector3f(0, 1, 0));
    // From (3, 4, 5) to (-1, 0, 2) is (-4, -4, -3), of length sqrt(41), about 6.4. The centre
    // therefore lands at z = -6.4 in view space.
    const float dist = (cam.getCenter() - cam.getEye()).length();
    const Matrix4f view = *cam.getViewMatrixForFrustum();
    EXPECT_TRUE(near3(view * cam.getEye(), 0, 0, 0));
    EXPECT_TRUE(near3(view * cam.getCenter(), 0, 0, -dist));
    EXPECT_TRUE(near3(view * (cam.getEye() + cam.getUpVector()), 0, 1, 0));
    EXPECT_TRUE(near3(view * (cam.getEye() + cam.getRightVector()), 1, 0, 0));
    // Elements 12 to 14 are the translation in GL's column order, and they hold the negated eye.
    EXPECT_EQ(cam.mTranslateMatrix.ElementAt(12), -3.0f);
    EXPECT_EQ(cam.mTranslateMatrix.ElementAt(14), -5.0f);

    const Matrix4f* pick = cam.getViewMatrixForPicking();
    EXPECT_EQ(pick, &cam.mPickViewMatrix);
    // The picking matrix turns but does not translate, so it takes directions from the eye and not
    // world points. That is why the eye is subtracted first and why the translation elements below
    // are zero.
    EXPECT_TRUE(near3(*pick * (cam.getCenter() - cam.getEye()), 0, 0, -dist));
    for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(pick->ElementAtC(i), 0.0f) << i;
    EXPECT_EQ(pick->ElementAtC(15), 1.0f);
    // The rows are the frame itself: right in row 0 and forward negated in row 2, because the view
    // looks down -z. The component is indexed from the address of x, which relies on x, y and z
    // lying next to each other.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(pick->ElementC(0, c), (&cam.getRightVector().x)[c]);
        EXPECT_EQ(pick->ElementC(2, c), -(&cam.getForwardVector().x)[c]);
    }
}

TEST(Camera, JumpsKeepTheViewDirection) {
    struct Case { int type; bool eye; float ex, ey, ez, cx, cy, cz; };
    // The camera starts with its eye at (0, 0, 10) and its centre at the origin. Sending the eye
    // to (5, 6, 7) shifts both by (5, 6, -3), and sending the centre there shifts both by (5, 6,
    // 7). Type 0 drops the 6 in either case.
    const Case cases[] = {
        {G_Camera::CAMERA_TYPE_FREE, true, 5, 6, 7, 5, 6, -3},
        {0, true, 5, 0, 7, 5, 0, -3},
        {G_Camera::CAMERA_TYPE_FREE, false, 5, 6, 17, 5, 6, 7},
        {0, false, 5, 0, 17, 5, 0, 7},
    };
    for (const Case& c : cases) {
        TestCamera cam = makeCamera(c.type);
        if (c.eye) cam.moveEyeTo(Vector3f(5, 6, 7));
        else cam.moveCenterTo(Vector3f(5, 6, 7));
        EXPECT_TRUE(near3(cam.getEye(), c.ex, c.ey, c.ez)) << c.type << c.eye;
        EXPECT_TRUE(near3(cam.getCenter(), c.cx, c.cy, c.cz)) << c.type << c.eye;
    }
}

TEST(Camera, EyeGlideStepsAndArrives) {
    // Eye at the origin, target (0, 4, 3): distance 5 whatever the camera type.
    struct Case { int type; float speed, dt; bool arrived; float x, y, z; };
    // Speed is in units per second and dt in milliseconds, so 1000 and 2 make a step of 2. Along
    // (0, 4, 3) / 5 that is (0, 1.6, 1.2), of which type 0 takes just the z part. A step of 4.9
    // gives z = 4.9 * 3 / 5 = 2.94.
    const Case cases[] = {
        {G_Camera::CAMERA_TYPE_FREE, 1000, 2, false, 0, 1.6f, 1.2f},
        {0, 1000, 2, false, 0, 0, 1.2f},
        {G_Camera::CAMERA_TYPE_FREE, 1000, 5, true, 0, 4, 3},  // step equals the distance
        {0, 1000, 5, true, 0, 0, 3},
        {0, 1000, 4.9f, false, 0, 0, 2.94f},  // the height counts although it never changes
        {0, 2000, 50, true, 0, 0, 3},
    };
    for (const Case& c : cases) {
        TestCamera cam(1, 1, c.type, Vector3f(0, 0, 0), Vector3f(0, 0, -10), Vector3f(0, 1, 0));
        EXPECT_EQ(cam.moveEyeToWithSpeed(Vector3f(0, 4, 3), c.speed, c.dt), c.arrived) << c.dt;
        EXPECT_TRUE(near3(cam.getEye(), c.x, c.y, c.z)) << c.type << " " << c.dt;
        EXPECT_TRUE(orthonormal(cam));
    }
}

TEST(Camera, HeightLockedGlideNeverArrivesByCreeping) {
    TestCamera cam(1, 1, 0, Vector3f(0, 0, 0), Vector3f(0, 0, -10), Vector3f(0, 1, 0));
    int frames = 0;
    while (!cam.moveEyeToWithSpeed(Vector3f(0, 10, 1), 1000, 1) && frames < 100) ++frames;
    // Each 1-unit step shrinks only the horizontal part; the 10-unit height
    // remains, so the glide arrives only when one step covers the whole distance.
    EXPECT_EQ(frames, 100);
    // About 10 units remain, nearly all of them height. A step of 11 covers them, so the glide
    // reports arrival with the eye at the target's z and its own old y.
    EXPECT_TRUE(cam.moveEyeToWithSpeed(Vector3f(0, 10, 1), 1000, 11));
    EXPECT_TRUE(near3(cam.getEye(), 0, 0, 1));
}

// With no distance left there is no direction to normalise, so arrival has to be settled before
// any division and whatever the speed. The eye and forward checks would catch a NaN from a
// division by zero.
TEST(Camera, GlideToWhereItStandsArrivesAtOnce) {
    TestCamera cam = makeCamera();
    EXPECT_TRUE(cam.moveEyeToWithSpeed(Vector3f(0, 0, 10), 0, 16));
    EXPECT_TRUE(cam.moveEyeToWithSpeed(Vector3f(0, 0, 10), -5, 16));
    EXPECT_TRUE(near3(cam.getEye(), 0, 0, 10));
    EXPECT_TRUE(near3(cam.getForwardVector(), 0, 0, -1));
}

TEST(Camera, CentreAndPairGlides) {
    TestCamera cam = makeCamera();
    EXPECT_FALSE(cam.moveCenterToWithSpeed(Vector3f(10, 0, 0), 1000, 4));
    EXPECT_TRUE(near3(cam.getCenter(), 4, 0, 0));
    EXPECT_TRUE(near3(cam.getEye(), 0, 0, 10));

    // The target is meant for the centre, and the eye keeps its offset of (0, 0, 10). A step of 4
    // puts them at -4 and 6. The later step of 100 is cut at the target, so the pair does not
    // overshoot.
    TestCamera pair = makeCamera();
    EXPECT_FALSE(pair.movePairToWithSpeed(Vector3f(0, 0, -10), 1000, 4));
    EXPECT_TRUE(near3(pair.getCenter(), 0, 0, -4));
    EXPECT_TRUE(near3(pair.getEye(), 0, 0, 6));
    EXPECT_TRUE(pair.movePairToWithSpeed(Vector3f(0, 0, -10), 1000, 100));
    EXPECT_TRUE(near3(pair.getCenter(), 0, 0, -10));
    EXPECT_TRUE(near3(pair.getEye(), 0, 0, 0));
    EXPECT_TRUE(near3(pair.getForwardVector(), 0, 0, -1));
}

TEST(Camera, EyeAndCentreGlideReportsOnlyWhenBothArrive) {
    TestCamera cam = makeCamera();
    const Vector3f eyeTarget(0, 0, 20), centreTarget(0, 0, -1);
    // Eye 10 away at 5 per frame, centre 1 away at 5 per frame.
    EXPECT_FALSE(cam.moveEyeAndCenterToDesWithSpeed(eyeTarget, centreTarget, 1000, 1000, 5));
    EXPECT_TRUE(near3(cam.getEye(), 0, 0, 15));
    EXPECT_TRUE(near3(cam.getCenter(), 0, 0, -1));
    // The centre arrived in the first call and has no way left to go. That counts as arrived
    // again, so the second call needs just the eye's last 5 units.
    EXPECT_TRUE(cam.moveEyeAndCenterToDesWithSpeed(eyeTarget, centreTarget, 1000, 1000, 5));
    EXPECT_TRUE(near3(cam.getEye(), 0, 0, 20));
}

TEST(Camera, ZoomStopsAtTheLimit) {
    struct Case { float eyeZ; bool zoomIn; float limit; bool reached; float endZ; };
    // The limit is a distance between eye and centre, and 1000 per second over 100 ms is a step of
    // 100. From 200 the eye can go to 100 without passing 10. From 20 outwards it would reach 120,
    // which a limit of 110 cuts short.
    const Case cases[] = {
        {15, true, 10, true, 10},     // 5 to go, a step of 100: stops at the limit
        {200, true, 10, false, 100},  // moves a whole step
        {110, true, 10, true, 10},    // step + limit == distance reaches
        {20, false, 200, false, 120}, // zoom out: moves a whole step...
        {20, false, 110, true, 110},  // ...or stops at the limit
        {60, false, 50, true, 50},    // already beyond the limit: pulled back to it
    };
    for (const Case& c : cases) {
        TestCamera cam(1, 1, 0, Vector3f(0, 0, c.eyeZ), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        // The constructor leaves the moved flag set, so it is cleared here to show that zooming
        // does not raise it, unlike move and rotate.
        cam.setMoved(false);
        EXPECT_EQ(cam.zoomInAndOutWithTime(1000, c.limit, 100, c.zoomIn), c.reached) << c.eyeZ;
        EXPECT_TRUE(near3(cam.getEye(), 0, 0, c.endZ, 1e-3f)) << c.eyeZ;
        EXPECT_TRUE(near3(cam.getCenter(), 0, 0, 0));
        EXPECT_FALSE(cam.getIsMoved());
    }
}

TEST(Camera, ZoomMovesTheHeightOfAnyCamera) {
    // The eye is 50 from the centre and a step of 10 leaves 40, so the offset shrinks to four
    // fifths: (0, 30, 40) becomes (0, 24, 32). The height changes although type 0 holds it in the
    // other movements.
    TestCamera cam(1, 1, 0, Vector3f(0, 30, 40), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    EXPECT_FALSE(cam.zoomInAndOutWithTime(1000, 10, 10, true));
    EXPECT_TRUE(near3(cam.getEye(), 0, 24, 32));
}

TEST(Camera, MovesByDirectionAndDistance) {
    struct Case { int type; float horizon; float dy; float eyeY, centreY; };
    // The distance passed below is the vector's own length, so the camera moves by exactly that
    // vector. With the horizon at 0 the eye may drop 3 of the 5 units, and the centre drops the
    // same 3, which keeps the view direction.
    const Case cases[] = {
        {G_Camera::CAMERA_TYPE_FREE, -1e37f, -5, -2, -5},
        {G_Camera::CAMERA_TYPE_FREE, 0, -5, 0, -3},  // raised to the horizon
        {0, 0, -5, 3, 0},                            // a height-locked camera ignores y
        {G_Camera::CAMERA_TYPE_FREE, 0, 5, 8, 5},
    };
    for (const Case& c : cases) {
        TestCamera cam(1, 1, c.type, Vector3f(0, 3, 10), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        cam.setHorizon(c.horizon);
        cam.setMoved(false);
        cam.move(Vector3f(2, c.dy, 0), std::sqrt(4 + c.dy * c.dy));
        EXPECT_TRUE(near3(cam.getEye(), 2, c.eyeY, 10)) << c.type << " " << c.horizon;
        EXPECT_TRUE(near3(cam.getCenter(), 2, c.centreY, 0)) << c.type << " " << c.horizon;
        EXPECT_TRUE(cam.getIsMoved());
    }
}

TEST(Camera, MovesAlongTheFrameAtItsSpeeds) {
    struct Case { int direction; float ex, ez; };
    // Over 100 ms the speeds of 20 and 30 make 2 units along forward and 3 along right. Direction
    // 9 is unknown: nothing moves and the moved flag stays down.
    const Case cases[] = {
        {G_Camera::MOVE_FORWARD, 0, 8},
        {G_Camera::MOVE_BACKWARD, 0, 12},
        {G_Camera::MOVE_LEFT, -3, 10},
        {G_Camera::MOVE_RIGHT, 3, 10},
        {9, 0, 10},
    };
    for (const Case& c : cases) {
        TestCamera cam(1, 1, 0, Vector3f(0, 0, 10), Vector3f(0, 0, 0), Vector3f(0, 1, 0), 20, 30, 0);
        cam.setMoved(false);
        cam.move(c.direction, 100.0f);
        EXPECT_TRUE(near3(cam.getEye(), c.ex, 0, c.ez)) << c.direction;
        EXPECT_TRUE(near3(cam.getCenter(), c.ex, 0, c.ez - 10)) << c.direction;
        EXPECT_EQ(cam.getIsMoved(), c.direction != 9) << c.direction;
    }
}

TEST(Camera, MoveOffsetUsesTheHorizonRule) {
    // Looking straight down a slope: forward has a y part.
    TestCamera cam(1, 1, G_Camera::CAMERA_TYPE_FREE, Vector3f(0, 3, 0), Vector3f(0, 0, -3),
                 Vector3f(0, 1, 0));
    cam.setHorizon(1);
    // Forward is (0, -1, -1) / sqrt(2), so sqrt(18) along it is (0, -3, -3). The eye would sink
    // from 3 to 0 but is held at the horizon of 1. The centre then also sinks by 2 and keeps its
    // full z part.
    cam.moveOffset(std::sqrt(18.0f), 0);
    EXPECT_TRUE(near3(cam.getEye(), 0, 1, -3));
    EXPECT_TRUE(near3(cam.getCenter(), 0, -2, -6));
}

TEST(Camera, RotatesAboutEachAxis) {
    struct Case { int axis; float fx, fy, fz, ux, uy, uz, rx, ry, rz; };
    // Starting from forward -z, up +y and right +x, a positive yaw turns forward to the left, a
    // positive pitch raises it, and a positive roll tips up towards the right. The turns are about
    // the camera's own axes.
    const Case cases[] = {
        {G_Camera::ROTATE_YAW, -1, 0, 0, 0, 1, 0, 0, 0, -1},
        {G_Camera::ROTATE_PITCH, 0, 1, 0, 0, 0, 1, 1, 0, 0},
        {G_Camera::ROTATE_ROLL, 0, 0, -1, 1, 0, 0, 0, -1, 0},
        {7, 0, 0, -1, 0, 1, 0, 1, 0, 0},  // unknown axis: the frame stays
    };
    for (const Case& c : cases) {
        TestCamera cam(1, 1, 0, Vector3f(1, 2, 3), Vector3f(1, 2, -7), Vector3f(0, 1, 0));
        cam.setMoved(false);
        cam.rotate(c.axis, 90.0f);
        EXPECT_TRUE(near3(cam.getForwardVector(), c.fx, c.fy, c.fz)) << c.axis;
        EXPECT_TRUE(near3(cam.getUpVector(), c.ux, c.uy, c.uz)) << c.axis;
        EXPECT_TRUE(near3(cam.getRightVector(), c.rx, c.ry, c.rz)) << c.axis;
        // The centre comes to lie one unit in front of the eye, whatever the axis.
        EXPECT_TRUE(near3(cam.getCenter(), 1 + c.fx, 2 + c.fy, 3 + c.fz)) << c.axis;
        // Holds for the unknown axis as well, which still pulls the centre in from 10 units to 1.
        // An unknown direction given to move, by contrast, leaves the flag alone.
        EXPECT_TRUE(cam.getIsMoved());
        EXPECT_TRUE(orthonormal(cam));
    }
}

TEST(Camera, QuaternionRotationMatchesTheYawAxis) {
    TestCamera byAxis = makeCamera();
    TestCamera byQuat = makeCamera();
    byAxis.rotate(G_Camera::ROTATE_YAW, 30.0f);
    Quaternion q;
    // The quaternion takes radians where rotate takes degrees. The camera is level, so its yaw
    // axis is the world's y axis and both turns should agree.
    q.makeFromAxis(30.0f * 3.1415927f / 180.0f, 0, 1, 0);
    byQuat.setMoved(false);
    byQuat.rotate(q);
    EXPECT_TRUE(near3(byQuat.getForwardVector(), byAxis.getForwardVector().x,
                      byAxis.getForwardVector().y, byAxis.getForwardVector().z));
    EXPECT_TRUE(near3(byQuat.getRightVector(), byAxis.getRightVector().x,
                      byAxis.getRightVector().y, byAxis.getRightVector().z));
    EXPECT_TRUE(near3(byQuat.getCenter(), byAxis.getCenter().x, byAxis.getCenter().y,
                      byAxis.getCenter().z));
    EXPECT_TRUE(byQuat.getIsMoved());
    // The identity turns nothing but still puts the centre one unit ahead.
    TestCamera still = makeCamera();
    still.rotate(Quaternion());
    EXPECT_TRUE(near3(still.getForwardVector(), 0, 0, -1));
    EXPECT_TRUE(near3(still.getCenter(), 0, 0, 9));
}

TEST(Camera, OrbitsAPointAboutTheVerticalAxis) {
    struct Case { float degrees; float ex, ez, fx, fz; };
    // The eye circles at radius 10 and keeps its height of 4, though the point lies at height 0.
    // Forward turns by the same angle, so the camera goes on facing the axis. A full turn brings
    // the eye back, but the centre ends one unit ahead, at z = 9 and not 0.
    const Case cases[] = {
        {90, 10, 0, -1, 0},
        {-90, -10, 0, 1, 0},
        {180, 0, -10, 0, 1},
        {360, 0, 10, 0, -1},
    };
    for (const Case& c : cases) {
        TestCamera cam(1, 1, 0, Vector3f(0, 4, 10), Vector3f(0, 4, 0), Vector3f(0, 1, 0));
        cam.setMoved(false);
        cam.rotateAroundPointY(Vector3f(0, 0, 0), c.degrees);
        EXPECT_TRUE(near3(cam.getEye(), c.ex, 4, c.ez, 1e-3f)) << c.degrees;
        EXPECT_TRUE(near3(cam.getForwardVector(), c.fx, 0, c.fz)) << c.degrees;
        EXPECT_TRUE(near3(cam.getCenter(), c.ex + c.fx, 4, c.ez + c.fz, 1e-3f)) << c.degrees;
        EXPECT_TRUE(cam.getIsMoved());
        EXPECT_TRUE(orthonormal(cam));
    }
}

TEST(Camera, IsAnEntityWithAScriptPart) {
    TestCamera cam(7, 3, 0, Vector3f(0, 0, 10), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    EXPECT_EQ(cam.mEntityId, 7);
    EXPECT_EQ(cam.mEntityType, 65u);
    EXPECT_EQ(cam.getMScriptId(), 3);
    EXPECT_FALSE(cam.mPickable);
    EXPECT_EQ(cam.mPickableId, WRONG_ID);
    EXPECT_EQ(cam.mFrustumId, WRONG_ID);
    // The script part reaches the same entity through the accessors.
    Korrin::G_ABaseScriptEntity* script = &cam;
    EXPECT_EQ(script->getEntityId(), 7);
    EXPECT_EQ(script->getEntityType(), 65u);
    // The camera's own eye is not the entity's position.
    EXPECT_EQ(cam.mPosition.z, 0.0f);
}
