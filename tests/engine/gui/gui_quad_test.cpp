// The quad's own state: texture coordinates, the vertex array, hit test and copying.
#include "engine/gui/gui_quad.h"

#include <gtest/gtest.h>

#include "tests/support/view_fixtures.h"

using namespace Korrin;

TEST(GuiQuad, DefaultsAndTextureCoordinateAccess) {
    G_ABaseGUIEntity q;
    EXPECT_FLOAT_EQ(q.getAlpha(), 1.0f);
    EXPECT_TRUE(q.isRenderable());
    EXPECT_TRUE(q.isTextureEnabled());
    // Two values, s and t, for each of the four corners, so corner n sits at 2n and 2n + 1.
    const float defaults[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(q.getTexCoord(static_cast<eTexCoordsType>(i)), defaults[i]) << i;
    EXPECT_EQ(q.getTexCoord(static_cast<eTexCoordsType>(8)), -1.0f);
    EXPECT_EQ(q.getTexCoord(static_cast<eTexCoordsType>(-1)), -1.0f);

    q.setTexCoord(TEXCOORD_T2, 0.75f);
    EXPECT_FLOAT_EQ(q.getTexCoord(2u).y, 0.75f);
    q.setTexCoord(3u, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(q.getTexCoord(TEXCOORD_S3), 0.5f);
    EXPECT_FLOAT_EQ(q.getTexCoord(TEXCOORD_T3), 0.25f);
    // Writes out of range are dropped, and reads out of range answer -1 for each coordinate.
    q.setTexCoord(static_cast<eTexCoordsType>(9), 3.0f);
    q.setTexCoord(4u, 9.0f, 9.0f);
    for (unsigned int bad : {4u, 5u, 1000u}) {
        const Point2f p = q.getTexCoord(bad);
        EXPECT_EQ(p.x, -1.0f) << bad;
        EXPECT_EQ(p.y, -1.0f) << bad;
    }
    // The drawn coordinates follow only at the next layout.
    EXPECT_FLOAT_EQ(q.getDrawnTexCoord(2).y, 1.0f);
}

TEST(GuiQuad, VertexArrayAndRenderableFollowTheClippedRectangle) {
    G_ABaseGUIEntity q;
    q.setClippedRect(Rect(10, 30, 5, 25));
    q.updateVertexBuffer();
    EXPECT_TRUE(q.isRenderable());
    // Four corners of x, y, z, in the same order as the texture coordinates: (10, 5), (30, 5),
    // (10, 25), (30, 25). The Rect takes both x values first, then both y values.
    const float expected[12] = {10, 5, 0, 30, 5, 0, 10, 25, 0, 30, 25, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(q.getVertexBuffer()[i], expected[i]) << i;

    // Zero width, zero height and reversed x. Each one only clears the renderable flag and does
    // not write the array, so its contents say nothing about the current rectangle while the flag
    // is false.
    struct Case { Rect r; } flat[] = {{Rect(10, 10, 5, 25)}, {Rect(10, 30, 5, 5)}, {Rect(30, 10, 5, 25)}};
    for (const Case& c : flat) {
        q.setClippedRect(c.r);
        q.updateVertexBuffer();
        EXPECT_FALSE(q.isRenderable());
        for (int i = 0; i < 12; ++i) EXPECT_EQ(q.getVertexBuffer()[i], expected[i]) << "array left as it was";
    }
    // The hit test ignores renderable and includes every edge.
    q.setClippedRect(Rect(10, 10, 5, 25));
    // updateVertexBuffer is not called for this rectangle: the hit test reads the rectangle
    // itself, so a zero-width one can still be hit along its line.
    EXPECT_TRUE(q.isPointIn(10, 5));
    EXPECT_TRUE(q.isPointIn(10, 25));
    EXPECT_FALSE(q.isPointIn(11, 5));
    q.setClippedRect(Rect(10, 30, 5, 25));
    for (auto p : {std::make_pair(10, 5), std::make_pair(30, 25), std::make_pair(30, 5), std::make_pair(20, 25)})
        EXPECT_TRUE(q.isPointIn(p.first, p.second));
    EXPECT_FALSE(q.isPointIn(31, 10));
    EXPECT_FALSE(q.isPointIn(20, 4));
}

TEST(GuiQuad, CopySharesTextureAndStartsWithoutAbsoluteRectangle) {
    TestSupport::SolidTexture t(2, 2, 0);
    struct Textured : G_ABaseGUIEntity {
        // The texture is set from a derived struct, as the base constructor takes none. The struct
        // only stores the pointer; t is declared first and outlives both quads.
        explicit Textured(G_ABaseTexture* t) { mTexture = t; }
    } q(&t);
    q.setColor(Rgb(0.5f, 0.25f, 1.0f));
    q.setAlpha(0.5f);
    q.setTexCoord(1u, 0.5f, 0.5f);
    q.setClippedRect(Rect(1, 2, 3, 4));
    q.setAbsoluteRect(Rect(5, 6, 7, 8));
    q.updateVertexBuffer();
    q.disableTexture();
    G_ABaseGUIEntity copy(q);
    // The pointer is shared, not cloned, and it is still reported although texturing is switched
    // off.
    EXPECT_EQ(copy.getDrawnTexture(), &t);
    EXPECT_FLOAT_EQ(copy.getColor().g, 0.25f);
    EXPECT_FLOAT_EQ(copy.getAlpha(), 0.5f);
    EXPECT_FALSE(copy.isTextureEnabled());
    EXPECT_FLOAT_EQ(copy.getTexCoord(1u).x, 0.5f);
    EXPECT_EQ(copy.getClippedRect().x2, 2);
    // The source has 6 here, so the 0 shows that the absolute rectangle was not taken over.
    EXPECT_EQ(copy.getAbsoluteRect().x2, 0);
    // Each quad has its own array holding the same values, so moving one does not disturb the
    // other.
    EXPECT_NE(copy.getVertexBuffer(), q.getVertexBuffer());
    EXPECT_EQ(copy.getVertexBuffer()[3], q.getVertexBuffer()[3]);
}
