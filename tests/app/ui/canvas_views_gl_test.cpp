// Pictures shown in part through CanvasViews: only the part's pixels are
// drawn (counted with an occlusion query, so a draw of the whole picture
// with clear texels fails too), at the place asked for, and a new part of
// the same picture is taken at the next frame.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include "app/ui/canvas_views.h"
#include "tests/support/offscreen_gl.h"

using Skin::SkinRect;
using TestSupport::Pixel;

namespace {

constexpr int kW = 320;
constexpr int kH = 200;
const Pixel kBackdrop{0, 0, 64, 255};

// Opaque red on the left half, clear on the right; a frame's picture is
// mostly clear too.
Skin::SkinImage halfRed(int w, int h) {
    Skin::SkinImage picture(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) picture.setPixel(x, y, Skin::argb(255, 200, 0, 0));
    return picture;
}

class CanvasViewsGL : public ::testing::Test {
protected:
    // Draws one frame over the backdrop; the fragments the pictures drew.
    GLuint drawCounting() {
        glViewport(0, 0, kW, kH);
        glClearColor(0.0f, 0.0f, 64 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        views.draw(kW, kH, 10.0);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        return samples;
    }
    // View coordinates (y down) to the frame's.
    Pixel at(int x, int y) const { return gl.pixel(x, kH - 1 - y); }

    TestSupport::OffscreenGL gl{kW, kH};
    CanvasViews views;
};

}  // namespace

TEST_F(CanvasViewsGL, PartDrawsOnlyItsPixelsWhereAsked) {
    ASSERT_TRUE(gl.ok());
    const Skin::SkinImage picture = halfRed(kW, kH);
    int key = 0;
    views.place(&key, picture, 1, 0, 0);
    EXPECT_EQ(drawCounting(), static_cast<GLuint>(kW * kH));

    // A 30 x 20 part of the red half shown at (100, 50).
    views.placePart(&key, picture, SkinRect(10, 10, 40, 30), 1, 100, 50);
    EXPECT_EQ(drawCounting(), 30u * 20u);
    EXPECT_TRUE(TestSupport::near(at(100, 50), Pixel{200, 0, 0, 255}));
    EXPECT_TRUE(TestSupport::near(at(129, 69), Pixel{200, 0, 0, 255}));
    EXPECT_TRUE(TestSupport::near(at(130, 60), kBackdrop));
    EXPECT_TRUE(TestSupport::near(at(110, 70), kBackdrop));
    EXPECT_TRUE(TestSupport::near(at(10, 10), kBackdrop));

    // Another part of the same picture and generation: the clear half.
    views.placePart(&key, picture, SkinRect(kW - 40, 0, kW, 20), 1, 100, 50);
    EXPECT_EQ(drawCounting(), 40u * 20u);
    EXPECT_TRUE(TestSupport::near(at(110, 55), kBackdrop));
}

TEST_F(CanvasViewsGL, PartIsClippedToThePictureAndAnEmptyPartShowsNothing) {
    ASSERT_TRUE(gl.ok());
    const Skin::SkinImage picture = halfRed(40, 40);
    int key = 0;
    // Hangs over the picture's top-left: only the 10 x 10 inside remains.
    views.placePart(&key, picture, SkinRect(-20, -20, 10, 10), 1, 5, 5);
    EXPECT_EQ(drawCounting(), 100u);
    EXPECT_TRUE(TestSupport::near(at(5, 5), Pixel{200, 0, 0, 255}));
    EXPECT_TRUE(TestSupport::near(at(15, 15), kBackdrop));

    // Nothing of it lies on the picture: the earlier view is gone as well.
    views.placePart(&key, picture, SkinRect(50, 0, 60, 10), 1, 5, 5);
    EXPECT_EQ(drawCounting(), 0u);
    EXPECT_TRUE(TestSupport::near(at(5, 5), kBackdrop));
    EXPECT_TRUE(views.empty());
}
