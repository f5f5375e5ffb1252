// The pick ray's debug ribbon, read back from the offscreen context.
#include "engine/core/gl_state.h"
#include "engine/render/pick_ray.h"
#include "engine/scene/engine_teardown.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using namespace Korrin;
using TestSupport::Pixel;

namespace {

TEST(PickRayGlTest, TheRibbonIsATranslucentBandAlongTheRay) {
    TestSupport::OffscreenGL gl(32, 32);
    ASSERT_TRUE(gl.ok());
    // GL starts with the factors ONE and ZERO, under which alpha would not scale the colour. With
    // these the result is 0.3 × colour + 0.7 × black.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Identity matrices: the window shows x and y from -1 to 1.
    PickRay ray;
    ray.setOrigin(Vector3f(-1.0f, -0.25f, 0.0f));
    ray.setDirection(Vector3f(1.0f, 0.0f, 0.0f));
    ray.mRenderLength = 2.0f;
    ray.mRenderWidth = 0.5f;
    ray.render(Vector3f(0.4f, 0.8f, 0.6f));

    // 30 % of the colour over black.
    EXPECT_TRUE(TestSupport::near(gl.pixel(16, 16), Pixel{31, 61, 46, gl.pixel(16, 16).a}, 2));
    // For both pixels 0.3 × 255 × (0.4, 0.8, 0.6) gives 30.6, 61.2 and 45.9. The expected alpha is
    // read from the pixel itself, so only the colour is compared.
    EXPECT_TRUE(TestSupport::near(gl.pixel(2, 14), Pixel{31, 61, 46, gl.pixel(2, 14).a}, 2));
    // The centres of rows 2 and 29 lie about 0.84 from the middle of the window, outside the band.
    EXPECT_EQ(gl.pixel(16, 2), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(16, 29), (Pixel{0, 0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the draw puts its switches back";
    EXPECT_EQ(GLAT::attributeStackSize(), 0);
}

TEST(PickRayGlTest, TheManagerDrawsNoRayWithoutACamera) {
    TestSupport::OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.ok());
    // Start without a camera, whatever an earlier test set up.
    Korrin::tearDownEngine();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    G_PickRayManager* manager = G_PickRayManager::getInstance();
    // If drawn, this ray would start at the left edge and run into view.
    manager->getPickRay()->setDirection(Vector3f(1, 0, 0));
    manager->getPickRay()->setOrigin(Vector3f(-1, -0.5f, 0));
    manager->renderPickRay();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(gl.pixel(x, y), (Pixel{0, 0, 0, 255})) << x << ", " << y;
    Korrin::tearDownEngine();
}

}  // namespace
