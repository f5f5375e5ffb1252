/*
 * Checks the value types the GUI is built on: rectangles with their sizes and hit test, points,
 * and float colours with their packing into a 32-bit integer. Values are built directly, so no
 * window or GL context is needed. Colours are followed from the constructor, where integers are
 * scaled from 0..255 and floats are clamped to 0..1, to the stored channels and then to
 * formatColor, which truncates each one to a byte with red highest. Compile-time checks refuse
 * calls that mix the two forms.
 */
#include "engine/gui/gui_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using Korrin::Point;
using Korrin::Rect;
using Korrin::Rgb;
using Korrin::Rgba;

TEST(GuiRect, DefaultsAndSizesAreAbsolute) {
    const Rect empty;
    // The OR is zero only if all four edges are zero.
    EXPECT_EQ(empty.x1 | empty.x2 | empty.y1 | empty.y2, 0);
    EXPECT_EQ(empty.getWidth(), 0);

    const Rect r(10, 0, 0, 10);  // x1 = 10 is right of x2 = 0
    EXPECT_EQ(r.x1, 10);
    EXPECT_EQ(r.x2, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.y2, 10);
    EXPECT_EQ(r.getWidth(), 10);
    EXPECT_EQ(r.getHeight(), 10);
    // The hit test does not swap reversed edges as the sizes do: 5 lies between 0 and 10, but not
    // at or right of x1 = 10.
    EXPECT_FALSE(r.isPointInRect(5, 5));

    // Arguments run x1, x2, y1, y2, so the width is |10 - 3| = 7 and the height |4 - 20| = 16.
    EXPECT_EQ(Rect(3, 10, 20, 4).getWidth(), 7);
    EXPECT_EQ(Rect(3, 10, 20, 4).getHeight(), 16);
}

TEST(GuiRect, EdgesAndCornersAreInside) {
    // Spans x 10..20 and y 30..40, both ends included.
    const Rect r(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {10, 35, true},  {20, 35, true},  {15, 30, true},  {15, 40, true},   // edges
        {10, 30, true},  {20, 40, true},  {10, 40, true},  {20, 30, true},   // corners
        {15, 35, true},                                                      // middle
        {9, 35, false},  {21, 35, false}, {15, 29, false}, {15, 41, false},  // just outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.isPointInRect(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(GuiPoint, ComparesBothCoordinates) {
    EXPECT_TRUE(Point() == Point(0, 0));
    EXPECT_TRUE(Point(3, -4) == Point(3, -4));
    // Each unequal pair differs in one coordinate only, so a comparison that skipped either one
    // would fail here.
    EXPECT_FALSE(Point(3, -4) == Point(3, 4));
    EXPECT_FALSE(Point(3, -4) == Point(-3, -4));
}

TEST(GuiColour, DefaultsAreOpaqueWhite) {
    const Rgb rgb;
    EXPECT_EQ(rgb.r, 1.0f);
    EXPECT_EQ(rgb.g, 1.0f);
    EXPECT_EQ(rgb.b, 1.0f);
    const Rgba rgba;
    EXPECT_EQ(rgba.r, 1.0f);
    EXPECT_EQ(rgba.a, 1.0f);
}

TEST(GuiColour, IntegerChannelsClampThenScale) {
    // Clamping comes before the division by 255: 300 becomes 255 and then 1.0, and -5 becomes 0.
    const Rgb rgb(300, -5, 128);
    EXPECT_EQ(rgb.r, 1.0f);
    EXPECT_EQ(rgb.g, 0.0f);
    EXPECT_FLOAT_EQ(rgb.b, 128 / 255.0f);

    const Rgba rgba(0, 255, 51, 999);
    EXPECT_EQ(rgba.r, 0.0f);
    EXPECT_EQ(rgba.g, 1.0f);
    EXPECT_FLOAT_EQ(rgba.b, 0.2f);
    EXPECT_EQ(rgba.a, 1.0f);
    EXPECT_EQ(Rgba(10, 10, 10, -1).a, 0.0f);
}

TEST(GuiColour, FloatChannelsClampAndKeepNaN) {
    const Rgb rgb(1.5f, 0.5f, -0.1f);
    EXPECT_EQ(rgb.r, 1.0f);
    EXPECT_EQ(rgb.g, 0.5f);
    EXPECT_EQ(rgb.b, 0.0f);

    const Rgba rgba(0.25, 2.0, -3.0, 0.75);  // double literals take the float path
    EXPECT_EQ(rgba.r, 0.25f);
    EXPECT_EQ(rgba.g, 1.0f);
    EXPECT_EQ(rgba.b, 0.0f);
    EXPECT_EQ(rgba.a, 0.75f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never equals itself, so isnan is needed here instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Rgba(nan, 0.0f, 0.0f, nan).r));
    EXPECT_TRUE(std::isnan(Rgba(nan, 0.0f, 0.0f, nan).a));
}

TEST(GuiColour, FormatColorPacksFromRedDown) {
    struct Case {
        Rgba colour;
        unsigned int packed;
    };
    // Truncation shows in the fourth row: 0.1 * 255 = 25.5 gives 0x19 and 0.3 * 255 = 76.5 gives
    // 0x4C, where rounding would give 0x1A and 0x4D.
    const Case cases[] = {
        {Rgba(1.0f, 0.5f, 0.0f, 1.0f), 0xFF7F00FFu},  // 127.5 truncates to 127
        {Rgba(0, 0, 0, 0), 0x00000000u},
        {Rgba(255, 128, 1, 64), 0xFF800140u},         // integer channels survive the round trip
        {Rgba(0.1f, 0.2f, 0.3f, 0.4f), 0x19334C66u},
        {Rgba(), 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // Starts from a value no row expects, so a formatColor that wrote nothing could not pass,
        // even for the all-zero row.
        unsigned int packed = 0xDEADBEEF;
        c.colour.formatColor(packed);
        EXPECT_EQ(packed, c.packed) << std::hex << c.packed;
    }

    unsigned int packed = 0;
    Rgb(1.0f, 0.5f, 0.0f).formatColor(packed);
    EXPECT_EQ(packed, 0xFF7F00FFu);
    Rgb(0, 0, 255).formatColor(packed);
    EXPECT_EQ(packed, 0x0000FFFFu);  // the low byte of an Rgb is always opaque
}

TEST(GuiColour, FormatColorOfNaNChannelPacksZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    unsigned int packed = 0;
    // Converting NaN to an integer is undefined in C++, so the packing has to give those bytes a
    // fixed value; red and blue become 00 while green and alpha stay FF.
    Rgba(nan, 1.0f, nan, 1.0f).formatColor(packed);
    EXPECT_EQ(packed, 0x00FF00FFu);
}

// Whole numbers mixed with a fraction would silently read as 0..255 bytes if
// only the float and int forms existed; they must not compile, so a colour
// meant at full intensity is written with floats.
static_assert(!std::is_constructible_v<Rgb, int, int, double>, "Rgb(0, 0, 1.0) must not compile");
// Read as a byte, an alpha of 1.0 would end up as 1/255, nearly transparent instead of opaque.
static_assert(!std::is_constructible_v<Rgba, int, int, int, double>, "Rgba(0, 0, 0, 1.0) must not compile");

TEST(GuiColour, FullIntensityWrittenAsFloatsOrBytes) {
    const Rgb blue(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(blue.b, 1.0f);
    EXPECT_EQ(blue.r, 0.0f);
    const Rgb alsoBlue(0, 0, 255);
    EXPECT_EQ(alsoBlue.b, 1.0f);
    const Rgb byteOne(0, 0, 1);  // bytes: one step above black, not blue
    EXPECT_FLOAT_EQ(byteOne.b, 1.0f / 255.0f);
}
