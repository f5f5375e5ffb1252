#include "engine/core/gl_state.h"
#include "engine/physics/collision_object.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

using namespace Korrin;
using TestSupport::OffscreenGL;
using TestSupport::Pixel;

namespace {

const Pixel kBackground{0, 0, 0, 255};

// One world unit per pixel, looking down -z; the caller's vertex arrays are on.
class CObjDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GLAT::pushAttribute();
        GLAT::enableVertexArray();
        GLAT::glColor(0.2f, 0.4f, 0.6f, 1.0f);
    }
    void TearDown() override {
        GLAT::popAttribute();
        GLAT::release();
    }
    bool lit(int x, int y, const Pixel& expected) { return TestSupport::near(gl.pixel(x, y), expected); }
    // The caller's colour is back, in GLAT and in GL.
    void expectColourRestored() {
        EXPECT_EQ(GLAT::colorSize(), 1);
        float current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_NEAR(current[0], 0.2f, 1e-3f);
        EXPECT_NEAR(current[1], 0.4f, 1e-3f);
        EXPECT_NEAR(current[3], 1.0f, 1e-3f);
    }

    OffscreenGL gl{64, 64};
};

// A box seen from the front: its front face spans x 10.5..40.5, y 8.5..28.5.
std::vector<float> frontBox(float x, float y) {
    return {x, y, 0, x + 30, y + 20, -5, 30, 0, 0, 0, 0, -5, 0, 20, 0};
}

}  // namespace

TEST_F(CObjDrawTest, BoxDrawsItsOutlineInItsColourAndKeepsTheFirstShape) {
    G_OBBboxCObj box(1);
    std::vector<float> data = frontBox(10.5f, 8.5f);
    box.setCollisionData(data.data(), 15);
    box.render(Vector3f(1, 0, 0));
    const Pixel red{255, 0, 0, 102};  // alpha 0.4
    EXPECT_TRUE(lit(25, 8, red));     // bottom edge
    EXPECT_TRUE(lit(25, 28, red));    // top edge
    EXPECT_TRUE(lit(10, 18, red));    // left upright
    EXPECT_TRUE(lit(40, 18, red));    // right upright
    EXPECT_EQ(gl.pixel(25, 18), kBackground);
    EXPECT_EQ(gl.pixel(50, 18), kBackground);
    expectColourRestored();

    // New data does not change what is drawn: the vertices were taken at the first render.
    const Vector3f offset(20, 32, 0);
    box.transform(&box, &offset, nullptr, nullptr);
    EXPECT_EQ(box.getEightCorners()[0].y, 40.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    box.render(Vector3f(0, 1, 0));
    EXPECT_TRUE(lit(25, 8, Pixel{0, 255, 0, 102}));
    EXPECT_EQ(gl.pixel(45, 40), kBackground);
}

TEST_F(CObjDrawTest, WallDrawsItsSidesWithHalvedUpperCorners) {
    G_OBBWallCObj wall(1);
    // Base at y 4.5, top at y 36.5: drawn at 18.25.
    std::vector<float> data = {10.5f, 4.5f, 0, 40.5f, 36.5f, -5, 30, 0, 0, 0, 0, -5, 0, 32, 0};
    wall.setCollisionData(data.data(), 15);
    wall.render(Vector3f(0, 0, 1));
    const Pixel blue{0, 0, 255, 153};  // alpha 0.6
    EXPECT_TRUE(lit(25, 4, blue));
    EXPECT_TRUE(lit(25, 18, blue));
    EXPECT_EQ(gl.pixel(25, 36), kBackground);
    expectColourRestored();
}

TEST_F(CObjDrawTest, RectangleDrawsItsLoop) {
    G_PlaneVerticalCObj plane(1);
    std::vector<float> data = {20.5f, 20.5f, 0, 50.5f, 30.5f, 0, 30, 0, 0, 0, 10, 0};
    plane.setCollisionData(data.data(), 12);
    plane.render(Vector3f(1, 1, 0));
    const Pixel yellow{255, 255, 0, 153};
    EXPECT_TRUE(lit(35, 20, yellow));
    EXPECT_TRUE(lit(35, 30, yellow));
    EXPECT_TRUE(lit(50, 25, yellow));
    EXPECT_EQ(gl.pixel(35, 25), kBackground);
    expectColourRestored();
}

TEST_F(CObjDrawTest, SphereDrawsThreeCirclesAboutItsCentre) {
    G_SphereCObj sphere(Vector3f(32, 32, 0), 20);
    sphere.render(Vector3f(1, 1, 1));
    EXPECT_EQ(sphere.mVertexCount, 12);
    const Pixel white{255, 255, 255, 153};
    // The unrotated circle passes (32, 52) and (52, 32); the one turned about x
    // is seen edge-on as the horizontal line through the centre.
    EXPECT_TRUE(lit(32, 51, white) || lit(32, 52, white));
    EXPECT_TRUE(lit(51, 32, white) || lit(52, 32, white));
    EXPECT_TRUE(lit(40, 32, white) || lit(40, 31, white));
    EXPECT_TRUE(lit(32, 24, white) || lit(31, 24, white));  // the one turned about y
    EXPECT_EQ(gl.pixel(40, 40), kBackground);
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_EQ(modelView[12], 0.0f);  // the matrix pushes and pops pair up
    expectColourRestored();
}

TEST_F(CObjDrawTest, SegmentsAndTrianglesDrawNothing) {
    G_LineSegCObj segment(1);
    std::vector<float> data = {0, 0, 0, 64, 64, 0, 0, 64, 0};
    segment.setCollisionData(data.data(), 6);
    G_TrianglesCObj triangle;
    triangle.setCollisionData(data.data(), 9);
    segment.render(Vector3f(1, 1, 1));
    triangle.render(Vector3f(1, 1, 1));
    const std::vector<uint8_t> frame = gl.frame();
    for (size_t i = 0; i < frame.size(); i += 4) ASSERT_EQ(frame[i], 0) << i / 4;
}

TEST(SphereCircle, VerticesFollowTheStep) {
    G_SphereCObj sphere;
    sphere.initDrawArray(2, 90);
    ASSERT_EQ(sphere.mVertexCount, 4);
    const float expected[4][2] = {{0, 2}, {2, 0}, {0, -2}, {-2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sphere.mDrawArray[i * 3], expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(sphere.mDrawArray[i * 3 + 1], expected[i][1], 1e-5f) << i;
        EXPECT_EQ(sphere.mDrawArray[i * 3 + 2], 0.0f);
    }
    sphere.initDrawArray(2, 0);  // refused: would divide by zero
    EXPECT_EQ(sphere.mVertexCount, 4);
}
