// tests/engine/math/vector_test.cpp
#include "engine/math/vector.h"

#include <gtest/gtest.h>

#include <cstring>

using Korrin::Point2f;
using Korrin::Vector3f;

namespace {

// Pins down the memory layout, reference counting and arithmetic of the engine's 3D and 2D float
// vectors. Each test builds its own vectors, so there is no shared state and no order between
// tests. The count belongs to the object and not to its value: arithmetic results and copies start
// at 1, while assignment leaves the target's count alone. This helper allows a few units of float
// rounding; where a value has to come through untouched, the tests use EXPECT_EQ instead.
void expectVec(const Vector3f& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

}  // namespace

TEST(Vector3f, LayoutIsCountThenXYZ) {
    Vector3f v(1.0f, 2.0f, 3.0f);
    int32_t words[4];
    static_assert(sizeof(words) == sizeof(Vector3f), "16 bytes");
    // Copying the raw bytes out checks field offsets without reading floats through an int
    // pointer.
    std::memcpy(words, &v, sizeof v);
    EXPECT_EQ(words[0], 1);
    float xyz[3];
    std::memcpy(xyz, &words[1], sizeof xyz);
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_EQ(xyz[1], 2.0f);
    EXPECT_EQ(xyz[2], 3.0f);
}

TEST(Vector3f, ConstructorsSetCountToOne) {
    Vector3f a;
    expectVec(a, 0, 0, 0);
    EXPECT_EQ(a.refCount, 1);
    Vector3f b(4, 5, 6);
    EXPECT_EQ(b.refCount, 1);
    b.addRef();
    b.addRef();
    EXPECT_EQ(b.refCount, 3);
    // The source has count 3 here, so a memberwise copy would show up as 3 instead of 1.
    Vector3f c(b);
    expectVec(c, 4, 5, 6);
    EXPECT_EQ(c.refCount, 1);
}

TEST(Vector3f, AssignmentInitFromAndSetValuesKeepTheCount) {
    Vector3f src(1, 2, 3);
    src.addRef();
    Vector3f dst(9, 9, 9);
    dst.addRef();
    dst.addRef();
    // The counts differ on purpose (source 2, target 3), so copying the count along with the
    // values would fail.
    dst = src;
    expectVec(dst, 1, 2, 3);
    EXPECT_EQ(dst.refCount, 3);
    dst.initFrom(Vector3f(7, 8, 9));
    expectVec(dst, 7, 8, 9);
    EXPECT_EQ(dst.refCount, 3);
    dst.setValues(-1, -2, -3);
    expectVec(dst, -1, -2, -3);
    EXPECT_EQ(dst.refCount, 3);
}

TEST(Vector3f, ReleaseRefDeletesAtZero) {
    // Under AddressSanitizer a leak or double delete here fails the run.
    Vector3f* v = new Vector3f(1, 2, 3);
    v->addRef();
    v->releaseRef();
    EXPECT_EQ(v->refCount, 1);
    // The second release takes the count from 1 to 0 and frees the object, so v must not be read
    // afterwards.
    v->releaseRef();
}

TEST(Vector3f, CompoundArithmetic) {
    Vector3f v(1, 2, 3);
    v += Vector3f(1, 1, 1);
    expectVec(v, 2, 3, 4);
    v -= Vector3f(0.5f, 1, 5);
    expectVec(v, 1.5f, 2, -1);
    v *= 2.0f;
    expectVec(v, 3, 4, -2);
    v.scale(0.5f);
    expectVec(v, 1.5f, 2, -1);
    // Scaling by a vector works per component: 1.5 * 2 = 3, 2 * 3 = 6, -1 * 4 = -4.
    v.scale(Vector3f(2, 3, 4));
    expectVec(v, 3, 6, -4);
}

TEST(Vector3f, DivisionByAValueWithinTheToleranceLeavesTheVector) {
    struct Case {
        float divisor;
        float expectX;
    };
    // The limit is inclusive and applies to the magnitude: 0.0001 and -0.0001 leave x at 1, while
    // 0.0002 divides and gives 5000.
    const Case cases[] = {
        {0.0001f, 1.0f}, {-0.0001f, 1.0f}, {0.0f, 1.0f}, {0.00005f, 1.0f},
        {0.0002f, 5000.0f}, {-2.0f, -0.5f},
    };
    for (const Case& c : cases) {
        Vector3f v(1, 0, 0);
        v /= c.divisor;
        EXPECT_FLOAT_EQ(v.x, c.expectX) << "divisor " << c.divisor;
    }
}

TEST(Vector3f, Normalize) {
    Vector3f zero;
    zero.normalize();
    expectVec(zero, 0, 0, 0);

    // A length of 0.00005 counts as zero, so the vector stays as it is instead of becoming (1, 0,
    // 0).
    Vector3f tiny(0.00005f, 0, 0);
    tiny.normalize();
    EXPECT_EQ(tiny.x, 0.00005f);

    Vector3f v(3, 0, 4);
    Vector3f& r = v.normalize();
    EXPECT_EQ(&r, &v);
    expectVec(v, 0.6f, 0, 0.8f);
    EXPECT_FLOAT_EQ(v.length(), 1.0f);
}

TEST(Vector3f, LengthDotCross) {
    EXPECT_FLOAT_EQ(Vector3f(2, 3, 6).length(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3f(1, 2, 3).dot(Vector3f(4, -5, 6)), 12.0f);
    expectVec(Vector3f(1, 0, 0).cross(Vector3f(0, 1, 0)), 0, 0, 1);
    expectVec(Vector3f(0, 1, 0).cross(Vector3f(1, 0, 0)), 0, 0, -1);
    expectVec(Vector3f(1, 2, 3).cross(Vector3f(2, 4, 6)), 0, 0, 0);
    expectVec(crossProduct(Vector3f(0, 1, 0), Vector3f(0, 0, 1)), 1, 0, 0);
    // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    expectVec(Vector3f(1, 2, 3).cross(Vector3f(4, 5, 6)), -3, 6, -3);
    EXPECT_EQ(Vector3f(1, 0, 0).cross(Vector3f(0, 1, 0)).refCount, 1);
}

TEST(Vector3f, NewVectorOperations) {
    const Vector3f a(1, 2, 3);
    const Vector3f b(4, 6, 8);
    expectVec(a.addVector(b), 5, 8, 11);
    expectVec(a.subVector(b), -3, -4, -5);
    expectVec(a + b, 5, 8, 11);
    expectVec(a - b, -3, -4, -5);
    expectVec(a * 2.0f, 2, 4, 6);
    EXPECT_EQ((a + b).refCount, 1);
    expectVec(a, 1, 2, 3);
}

TEST(Vector3f, ToFloatArrays) {
    float out3[3] = {};
    Vector3f(1, 2, 3).toFloatArray3(out3);
    EXPECT_EQ(out3[0], 1.0f);
    EXPECT_EQ(out3[1], 2.0f);
    EXPECT_EQ(out3[2], 3.0f);
    // Filled with 9 so that the fourth element proves the 0.0f argument was written.
    float out4[4] = {9, 9, 9, 9};
    Vector3f(1, 2, 3).toFloatArray4(out4, 0.0f);
    EXPECT_EQ(out4[0], 1.0f);
    EXPECT_EQ(out4[1], 2.0f);
    EXPECT_EQ(out4[2], 3.0f);
    EXPECT_EQ(out4[3], 0.0f);
}

TEST(Point2f, LayoutIsXYThenCount) {
    Point2f p(3.0f, 4.0f);
    static_assert(sizeof(Point2f) == 12, "x, y, count");
    float xy[2];
    std::memcpy(xy, &p, sizeof xy);
    EXPECT_EQ(xy[0], 3.0f);
    EXPECT_EQ(xy[1], 4.0f);
    int32_t count;
    // The count sits behind the two floats, at byte 8; in Vector3f it comes first.
    std::memcpy(&count, reinterpret_cast<const char*>(&p) + 8, sizeof count);
    EXPECT_EQ(count, 1);
}

TEST(Point2f, ConstructorsCopyAndInit) {
    Point2f a;
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.refCount, 1);
    a.init(1.5f, -2.0f);
    EXPECT_EQ(a.x, 1.5f);
    EXPECT_EQ(a.y, -2.0f);
    a.addRef();
    Point2f b(a);
    EXPECT_EQ(b.x, 1.5f);
    EXPECT_EQ(b.refCount, 1);
    Point2f c(7, 8);
    // c keeps its own count of 1 although a stands at 2.
    c = a;
    EXPECT_EQ(c.x, 1.5f);
    EXPECT_EQ(c.y, -2.0f);
    EXPECT_EQ(c.refCount, 1);
    Point2f* heap = new Point2f();
    heap->releaseRef();
}
