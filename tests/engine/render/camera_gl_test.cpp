#include "engine/render/camera.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using Korrin::G_Camera;
using Korrin::Vector3f;
using TestSupport::OffscreenGL;
using TestSupport::Pixel;

namespace {

// The camera entity's accessors, as the concrete camera class provides them.
class TestCamera : public G_Camera {
public:
    using G_Camera::G_Camera;
    KORRIN_ENTITY_ACCESSORS
};

// A small square of the given colour, facing +z, centred on c.
void drawSquare(const Vector3f& c, float half, float r, float g, float b) {
    const float v[] = {c.x - half, c.y - half, c.z, c.x + half, c.y - half, c.z,
                       c.x + half, c.y + half, c.z, c.x - half, c.y + half, c.z};
    glColor4f(r, g, b, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, v);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

TEST(CameraGL, SetCameraLoadsTheFrustumViewMatrix) {
    OffscreenGL gl(8, 8);
    ASSERT_TRUE(gl.ok());
    TestCamera cam(1, 1, G_Camera::CAMERA_TYPE_FREE, Vector3f(3, 4, 5), Vector3f(-1, 0, 2),
                 Vector3f(0, 1, 0));
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(100, 100, 100);  // setCamera replaces whatever was loaded
    cam.setCamera();
    float loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    const Korrin::Matrix4f* view = cam.getViewMatrixForFrustum();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(loaded[i], view->ElementAtC(i), 1e-4f) << i;
}

TEST(CameraGL, DrawsWhatItLooksAtInTheMiddle) {
    OffscreenGL gl(32, 32);
    ASSERT_TRUE(gl.ok());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, 0.5, 100);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Looking down -x from (10, 0, 0): world -z is screen right.
    TestCamera cam(1, 1, 0, Vector3f(10, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    cam.rotate(G_Camera::ROTATE_YAW, 0);  // centre one unit ahead; the view is unchanged
    cam.setCamera();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(90, 0, 1, 0);  // turn the +z-facing squares towards +x, the camera
    drawSquare(Vector3f(0, 0, 0), 0.5f, 1, 0, 0);
    drawSquare(Vector3f(3, 0, 0), 0.5f, 0, 1, 0);  // after the turn: world (0, 0, -3)
    glPopMatrix();
    EXPECT_EQ(gl.pixel(16, 16), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(28, 16), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(4, 16), (Pixel{0, 0, 0, 255}));
}
