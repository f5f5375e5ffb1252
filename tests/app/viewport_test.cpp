/*
 * Calls SetupViewport inside an offscreen GL context and reads back what it left: the returned
 * size, the GL viewport and projection, the pick ray, the culling frustum and the device size in
 * the input object. The expected matrices come from a separate perspective helper. The pick ray
 * and the frustum are reached through getInstance, so they outlive a case and each call has to
 * overwrite the values of the one before.
 */
#include "app/viewport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/user_input.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "tests/support/offscreen_gl.h"

namespace {

// gluPerspective's matrix, column-major.
std::vector<double> perspective(double fovy, double aspect, double zNear, double zFar) {
    // Half of fovy in radians is fovy * pi / 360, so 45 degrees gives the cotangent of 22.5
    // degrees, about 2.414.
    const double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    std::vector<double> m(16, 0.0);
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

TEST(SetupViewport, FloorsTheSizeAndSetsTheDrawingPickingAndCullingProjections) {
    TestSupport::OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    const struct {
        int width, height;
        int expectWidth, expectHeight;
    } cases[] = {
        {800, 480, 800, 480},
        {100, 50, 240, 320},   // a floor, not a ratio
        {0, -25, 240, 320},    // minimised
        {239, 900, 240, 900},
        {1024, 319, 1024, 320},
    };
    for (const auto& c : cases) {
        Korrin::G_BaseUserInput input;
        const ViewportSize size = SetupViewport(c.width, c.height, &input);
        EXPECT_EQ(size.width, c.expectWidth);
        EXPECT_EQ(size.height, c.expectHeight);
        const double aspect = static_cast<double>(static_cast<float>(c.expectWidth) / static_cast<float>(c.expectHeight));

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.expectWidth);
        EXPECT_EQ(viewport[3], c.expectHeight);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // If projection mode were left on, later matrix calls would change the projection instead
        // of the model view.
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat drawing[16];
        glGetFloatv(GL_PROJECTION_MATRIX, drawing);
        const std::vector<double> draw = perspective(45.0, aspect, 1.0, 5000.0);
        // Picking and culling have their near plane at 10, drawing at 1. The 1e-4 tolerance tells
        // them apart: m[14] is about -2.0004 with the near plane at 1 and -20.04 at 10.
        const std::vector<double> pick = perspective(45.0, aspect, 10.0, 5000.0);
        const Korrin::PickRay* ray = Korrin::G_PickRayManager::getInstance()->getPickRay();
        const Korrin::Matrix4f& cull =
            Korrin::G_FrustumManager::getInstance()->getViewportFrustum()->getProjectionMatrix();
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(drawing[i], draw[i], 1e-4) << i;
            EXPECT_NEAR(ray->getProjectionMatrix()[i], pick[i], 1e-4) << i;
            EXPECT_NEAR(cull.m[i], pick[i], 1e-4) << i;
        }
        EXPECT_EQ(ray->getViewport()[0], 0);
        EXPECT_EQ(ray->getViewport()[1], 0);
        EXPECT_EQ(ray->getViewport()[2], c.expectWidth);
        EXPECT_EQ(ray->getViewport()[3], c.expectHeight);
        EXPECT_EQ(input.mDeviceWidth, static_cast<float>(c.expectWidth));
        EXPECT_EQ(input.mDeviceHeight, static_cast<float>(c.expectHeight));
    }
}

}  // namespace
