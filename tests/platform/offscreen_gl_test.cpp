// The libraries link no GL provider; this proves that calls made from inside
// KorrinProject reach the tests' offscreen context.
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using TestSupport::OffscreenGL;
using TestSupport::Pixel;

TEST(OffscreenGL, ClearsAndReadsBack) {
    OffscreenGL gl(16, 8);
    ASSERT_TRUE(gl.ok());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(gl.pixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(15, 7), (Pixel{255, 0, 0, 255}));
}
