// tests/engine/math/matrix_test.cpp
#include "engine/math/matrix.h"

#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using Korrin::Matrix3f;
using Korrin::Matrix4f;
using Korrin::Quaternion;
using Korrin::Vector3f;

namespace {

// Single precision makes cos(kPi / 2) about -4e-8 instead of 0, so turned vectors are compared
// with a tolerance, not exactly.
constexpr float kPi = 3.14159265f;

// Checks the three coordinates with an absolute tolerance. The vector's refCount plays no part
// here, so tests that care about it check it separately.
void expectVecNear(const Vector3f& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Walks the storage, not the rows: a reported index i is row i % 4, column i / 4. An eps of 0
// turns the comparison into an exact one.
void expectMatrixNear(const Matrix4f& a, const Matrix4f& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "index " << i;
}

// The 3x3 layout has a different stride: a reported index i is row i % 3, column i / 3.
void expectMatrixNear(const Matrix3f& a, const Matrix3f& b, float eps = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "index " << i;
}

// A new matrix is already the identity, so a setter that forgot an element could still pass.
// Starting from 100 to 115, none of them a value the tests expect, exposes every skipped write.
void fillGarbage(Matrix4f& m) {
    for (int i = 0; i < 16; ++i) m.m[i] = 100.0f + static_cast<float>(i);
}

void fillGarbage(Matrix3f& m) {
    for (int i = 0; i < 9; ++i) m.m[i] = 100.0f + static_cast<float>(i);
}

}  // namespace

TEST(Matrix3f, StorageIsColumnMajorAndElementConstructorsReadRows) {
    const Matrix3f a(1, 2, 3,
                     4, 5, 6,
                     7, 8, 9);
    // Row r, column c lives at r + 3 * c. The constructor argument 3 is row 0, column 2, so it
    // lands in slot 0 + 3 * 2 = 6.
    const float expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.m[i], expected[i]) << i;
    EXPECT_EQ(a.ElementC(0, 2), 3.0f);
    EXPECT_EQ(a.ElementC(2, 0), 7.0f);
    // ElementAtC takes the raw storage index: slot 1 is row 1, column 0, which holds 4. Reading it
    // as row order would give 2.
    EXPECT_EQ(a.ElementAtC(1), 4.0f);

    Matrix3f b;
    // setValues takes its arguments row by row, as the constructor does, unlike the two pointer
    // forms below.
    b.setValues(1, 2, 3, 4, 5, 6, 7, 8, 9);
    expectMatrixNear(a, b, 0.0f);

    // The pointer constructor copies in storage order, so the array that is already column-major
    // reproduces a without a transpose.
    const Matrix3f fromArray(expected);
    expectMatrixNear(a, fromArray, 0.0f);
    Matrix3f viaV;
    viaV.setValuesV(expected);
    expectMatrixNear(a, viaV, 0.0f);

    Matrix3f mutableA(a);
    // Element returns a reference, so the assignment writes through to slot 1 + 3 * 2 = 7. The
    // work is done on a copy because a is const.
    mutableA.Element(1, 2) = 42.0f;
    EXPECT_EQ(mutableA.m[1 + 3 * 2], 42.0f);
    mutableA.ElementAt(0) = -1.0f;
    EXPECT_EQ(mutableA.ElementC(0, 0), -1.0f);
}

TEST(Matrix3f, NullPointersGiveTheIdentity) {
    const Matrix3f identity;
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(identity.m[i], expected[i]);
    // The cast names the const float* constructor explicitly; null there means the identity, not a
    // read through the pointer.
    const Matrix3f fromNull(static_cast<const float*>(nullptr));
    expectMatrixNear(fromNull, identity, 0.0f);
    // Begins with other values, so that a call which simply returned on null would leave 1 to 9
    // behind and fail.
    Matrix3f viaV(1, 2, 3, 4, 5, 6, 7, 8, 9);
    viaV.setValuesV(nullptr);
    expectMatrixNear(viaV, identity, 0.0f);
    Matrix3f made(1, 2, 3, 4, 5, 6, 7, 8, 9);
    made.makeIndentity();
    expectMatrixNear(made, identity, 0.0f);
}

TEST(Matrix3f, ProductsAndTranspose) {
    const Matrix3f a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    // The products are small whole numbers that float holds exactly, which allows a tolerance of
    // 0. Entry (0, 0) is 1*2 + 2*1 + 3*0 = 4 and entry (2, 2) is 7*1 + 8*0 + 10*4 = 47.
    const Matrix3f b(2, 0, 1, 1, 3, 0, 0, 1, 4);
    // Row by row: a·b.
    const Matrix3f expected(4, 9, 13, 13, 21, 28, 22, 34, 47);
    expectMatrixNear(a * b, expected, 0.0f);
    Matrix3f c(a);
    c *= b;
    expectMatrixNear(c, expected, 0.0f);
    c = a;
    // Writing results straight into c would feed already changed elements into later sums. The
    // reference value a * a has operands separate from its result, so it cannot suffer from this.
    c *= c;  // aliasing
    expectMatrixNear(c, a * a, 0.0f);

    // Multiplying by (1, 1, 1) gives the row sums: 1+2+3, 4+5+6 and 7+8+10. A column-wise product
    // would give 12, 15, 19.
    expectVecNear(a * Vector3f(1, 1, 1), 6, 15, 25);
    // A returned vector starts with a count of one, whereas matrices start at zero.
    EXPECT_EQ((a * Vector3f(1, 1, 1)).refCount, 1);

    Matrix3f t(a);
    t.transpose();
    expectMatrixNear(t, Matrix3f(1, 4, 7, 2, 5, 8, 3, 6, 10), 0.0f);
}

TEST(Matrix3f, RotationsAndScales) {
    Matrix3f m;
    fillGarbage(m);
    // The three quarter turns fix the handedness: about z, x goes to y; about x, y goes to z;
    // about y, z goes to x. A flipped sine sign would give the negative axis.
    m.setRotateMatrixZ(kPi / 2);
    expectVecNear(m * Vector3f(1, 0, 0), 0, 1, 0);
    fillGarbage(m);
    m.setRotateMatrixX(kPi / 2);
    expectVecNear(m * Vector3f(0, 1, 0), 0, 0, 1);
    fillGarbage(m);
    m.setRotateMatrixY(kPi / 2);
    expectVecNear(m * Vector3f(0, 0, 1), 1, 0, 0);

    Matrix3f axis;
    fillGarbage(axis);
    // The angle in radians comes first, then the axis. With a unit y axis the general formula must
    // agree with the dedicated y rotation.
    axis.setRotateMatrix(0.7f, 0, 1, 0);
    Matrix3f y;
    y.setRotateMatrixY(0.7f);
    expectMatrixNear(axis, y);
    expectMatrixNear(Matrix3f::createRotateMatrix(0.7f, 0, 1, 0), y);

    // The axis is taken as given, not normalised: angle 0 with axis (0, 0, 2)
    // is still the identity (t = 0), but a turn shows the unnormalised axis.
    Matrix3f unnormalised;
    // With t = 1 - cos(kPi) = 2, element (2, 2) is z*z*t + cos = 2*2*2 - 1 = 7, where a unit axis
    // would give 1. Callers therefore have to pass a unit axis to get a pure rotation.
    unnormalised.setRotateMatrix(kPi, 0, 0, 2);
    EXPECT_NEAR(unnormalised.ElementC(2, 2), 2.0f * 2.0f * 2.0f - 1.0f, 1e-5f);

    Matrix3f s;
    fillGarbage(s);
    // The form ending in v takes three floats and the plain one takes a vector; both must clear
    // the off-diagonal garbage.
    s.setScaleMatrixv(2, 3, 4);
    expectMatrixNear(s, Matrix3f(2, 0, 0, 0, 3, 0, 0, 0, 4), 0.0f);
    fillGarbage(s);
    s.setScaleMatrix(Vector3f(5, 6, 7));
    expectMatrixNear(s, Matrix3f(5, 0, 0, 0, 6, 0, 0, 0, 7), 0.0f);
    expectMatrixNear(Matrix3f::createScaleMatrix(2, 3, 4), Matrix3f(2, 0, 0, 0, 3, 0, 0, 0, 4), 0.0f);
}

TEST(Matrix4f, StorageIsColumnMajorAndElementConstructorReadsRows) {
    const Matrix4f t(1, 0, 0, 5,
                     0, 1, 0, 6,
                     0, 0, 1, 7,
                     0, 0, 0, 1);
    // The translation is the fourth column, which starts at slot 0 + 4 * 3 = 12.
    EXPECT_EQ(t.m[12], 5.0f);
    EXPECT_EQ(t.m[13], 6.0f);
    EXPECT_EQ(t.m[14], 7.0f);
    EXPECT_EQ(t.ElementC(0, 3), 5.0f);
    EXPECT_EQ(t.ElementAtC(13), 6.0f);
    // The vector is treated as a point with w = 1, so the translation is added: (1+5, 2+6, 3+7).
    expectVecNear(t * Vector3f(1, 2, 3), 6, 8, 10);
    expectMatrixNear(t, Matrix4f::createTranslateMatrix(5, 6, 7), 0.0f);

    const float rows[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Matrix4f fromArray(rows);  // storage order
    // The second array value lands in row 1, column 0. The same sixteen numbers given to the
    // element constructor would yield the transposed matrix.
    EXPECT_EQ(fromArray.ElementC(1, 0), 2.0f);
    EXPECT_EQ(fromArray.ElementC(0, 1), 5.0f);
    const Matrix4f fromNull(static_cast<const float*>(nullptr));
    EXPECT_TRUE(fromNull.isIdentity());
}

TEST(Matrix4f, CountStartsAtZeroAndIsNeverCopied) {
    Matrix4f a;
    EXPECT_EQ(a.refCount, 0);
    a.addRef();
    a.addRef();
    // The count belongs to the object and its holders, not to the value. A copy that took over the
    // 2 would wait for releases nobody makes.
    Matrix4f b(a);
    EXPECT_EQ(b.refCount, 0);
    Matrix4f c;
    c.addRef();
    // Assignment replaces the elements but keeps the target's own count of 1, since its holders
    // have not changed.
    c = a;
    EXPECT_EQ(c.refCount, 1);
    // Equality ignores the counts.
    EXPECT_TRUE(a == b);

    Matrix4f* heap = new Matrix4f();
    // The count starts at zero, so the creator must take a reference before it can give one up;
    // the pointer is dead after the release.
    heap->addRef();
    heap->release();  // deleted; a leak would fail under AddressSanitizer
}

TEST(Matrix4f, IdentityAndExactEquality) {
    Matrix4f m;
    EXPECT_TRUE(m.isIdentity());
    // This is far below the tolerance of the helpers, yet isIdentity compares exactly and has to
    // notice it.
    m.m[4] = 1e-7f;
    EXPECT_FALSE(m.isIdentity());
    m.makeIndentity();
    // The float after 1 is about 1.19e-7 away, and 1e-7 is more than half that step, so the sum
    // rounds up to it instead of falling back to 1.
    m.m[0] = 1.0f + 1e-7f;
    EXPECT_FALSE(m.isIdentity());
    m.makeIndentity();
    EXPECT_TRUE(m.isIdentity());
    m.m[15] = 0.0f;
    EXPECT_FALSE(m == Matrix4f());
}

TEST(Matrix4f, ProductAndPointTransform) {
    const Matrix4f a(1, 2, 3, 4,
                     5, 6, 7, 8,
                     9, 10, 11, 12,
                     13, 14, 15, 16);
    const Matrix4f b(1, 0, 2, 0,
                     0, 1, 0, 3,
                     4, 0, 1, 0,
                     0, 5, 0, 1);
    // Entry (0, 0) is 1*1 + 2*0 + 3*4 + 4*0 = 13 and entry (3, 3) is 13*0 + 14*3 + 15*0 + 16*1 =
    // 58. All values are exact in float, so plain equality can be used.
    const Matrix4f expected(13, 22, 5, 10,
                            33, 46, 17, 26,
                            53, 70, 29, 42,
                            73, 94, 41, 58);
    EXPECT_TRUE(a * b == expected);
    Matrix4f c(a);
    c *= b;
    EXPECT_TRUE(c == expected);
    c = a;
    // As in the 3x3 case, the product must not read elements it has already replaced.
    c *= c;
    EXPECT_TRUE(c == a * a);

    // The fourth row (13, 14, 15, 16) is ignored; nothing is divided by w.
    expectVecNear(a * Vector3f(1, 1, 1), 10, 26, 42);
    EXPECT_EQ((a * Vector3f(1, 1, 1)).refCount, 1);
}

TEST(Matrix4f, SetOperationsWriteEveryElement) {
    Matrix4f m;
    fillGarbage(m);
    m.setTranslateMatrixv(1, 2, 3);
    // Equality covers all sixteen elements, so leftover garbage in the bottom row would be caught
    // as well as a wrong translation.
    EXPECT_TRUE(m == Matrix4f(1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1));
    fillGarbage(m);
    m.setTranslateMatrix(Vector3f(1, 2, 3));
    EXPECT_TRUE(m == Matrix4f::createTranslateMatrix(1, 2, 3));

    fillGarbage(m);
    m.setScaleMatrixv(2, 3, 4);
    EXPECT_TRUE(m == Matrix4f(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
    fillGarbage(m);
    m.setScaleMatrix(Vector3f(2, 3, 4));
    EXPECT_TRUE(m == Matrix4f::createScaleMatrix(2, 3, 4));

    Matrix4f rz;
    fillGarbage(rz);
    rz.setRotateMatrixZ(kPi / 2);
    expectVecNear(rz * Vector3f(1, 0, 0), 0, 1, 0);
    // The vector check above never reads the bottom row, so one element each of the corner, the
    // translation column and the bottom row is checked directly.
    EXPECT_EQ(rz.m[15], 1.0f);
    EXPECT_EQ(rz.m[12], 0.0f);
    EXPECT_EQ(rz.m[3], 0.0f);

    Matrix4f rx;
    fillGarbage(rx);
    rx.setRotateMatrixX(kPi / 2);
    expectVecNear(rx * Vector3f(0, 1, 0), 0, 0, 1);

    Matrix4f ry;
    fillGarbage(ry);
    ry.setRotateMatrixY(kPi / 2);
    expectVecNear(ry * Vector3f(0, 0, 1), 1, 0, 0);

    Matrix4f axis;
    fillGarbage(axis);
    axis.setRotateMatrix(0.4f, 1, 0, 0);
    Matrix4f x;
    x.setRotateMatrixX(0.4f);
    expectMatrixNear(axis, x);
    // Slots 3, 7 and 11 are the bottom row and 12 to 14 the translation column. They must be set
    // to exact zeros, not merely come out close to them.
    for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(axis.m[i], 0.0f) << i;
    EXPECT_EQ(axis.m[15], 1.0f);
    expectMatrixNear(Matrix4f::createRotateMatrix(0.4f, 1, 0, 0), x);
}

TEST(Matrix4f, SubMatrixAndTranspose3) {
    const Matrix4f a(1, 2, 3, 4,
                     5, 6, 7, 8,
                     9, 10, 11, 12,
                     13, 14, 15, 16);
    // The upper left 3x3 block is taken, so 4, 8, 12 and the whole fourth row drop out.
    expectMatrixNear(a.getMatrix3f(), Matrix3f(1, 2, 3, 5, 6, 7, 9, 10, 11), 0.0f);
    Matrix4f t(a);
    t.transpose3();
    // Only the 3x3 block is mirrored: the 2 and the 5 trade places, while the translation column
    // 4, 8, 12 and the bottom row stay put.
    EXPECT_TRUE(t == Matrix4f(1, 5, 9, 4,
                              2, 6, 10, 8,
                              3, 7, 11, 12,
                              13, 14, 15, 16));
}

TEST(Matrix4f, TransformOfNothingIsTheIdentity) {
    Matrix4f m;
    fillGarbage(m);
    // Each null pointer stands for a part that is left out: no move, no turn, no scale. The
    // garbage must still be overwritten completely.
    m.setTransormMatrix(nullptr, nullptr, nullptr);
    EXPECT_TRUE(m.isIdentity());
    fillGarbage(m);
    m.setTransormMatrixAnti(nullptr, nullptr, nullptr);
    EXPECT_TRUE(m.isIdentity());
}

TEST(Matrix4f, TransformIsTranslateRotateScale) {
    const Vector3f position(10, 20, 30);
    Quaternion direction;
    direction.makeFromAxis(kPi / 2, 0, 1, 0);
    const Vector3f scale(2, 3, 4);

    Matrix4f m;
    m.setTransormMatrix(&position, &direction, &scale);

    Matrix4f rotation;
    direction.makeToMatrix(rotation);
    // The rightmost factor acts on the vector first, so this reads scale, then rotate, then
    // translate. Another order would scale or turn the translation too.
    const Matrix4f expected = Matrix4f::createTranslateMatrix(10, 20, 30) * rotation *
                              Matrix4f::createScaleMatrix(2, 3, 4);
    // The tolerance is 0, so the direct construction must give the same floats as the product;
    // even a reordering of its arithmetic can fail here.
    expectMatrixNear(m, expected, 0.0f);

    // (1, 0, 0): scaled to (2, 0, 0), turned 90° about y to (0, 0, -2),
    // moved to (10, 20, 28).
    expectVecNear(m * Vector3f(1, 0, 0), 10, 20, 28);
    // Scaled to (0, 3, 0), unchanged by a turn about its own axis, then moved to (10, 23, 30).
    expectVecNear(m * Vector3f(0, 1, 0), 10, 23, 30);

    Matrix4f onlyPosition;
    onlyPosition.setTransormMatrix(&position, nullptr, nullptr);
    EXPECT_TRUE(onlyPosition == Matrix4f::createTranslateMatrix(10, 20, 30));
    Matrix4f onlyScale;
    onlyScale.setTransormMatrix(nullptr, nullptr, &scale);
    EXPECT_TRUE(onlyScale == Matrix4f::createScaleMatrix(2, 3, 4));
}

TEST(Matrix4f, AntiTransformIsTheInverse) {
    struct Case {
        Vector3f position;
        float angle;
        Vector3f axis;
        Vector3f scale;
    };
    // The cases range from the identity to uneven scales and axes that are not unit length, which
    // makeFromAxis normalises. Uneven scales matter because they show whether the inverse undoes
    // the steps in reverse order.
    const Case cases[] = {
        {Vector3f(0, 0, 0), 0.0f, Vector3f(0, 1, 0), Vector3f(1, 1, 1)},
        {Vector3f(10, 20, 30), kPi / 2, Vector3f(0, 1, 0), Vector3f(2, 3, 4)},
        {Vector3f(-5, 1, 7), 2.5f, Vector3f(1, 2, 3), Vector3f(0.5f, 1.5f, 2)},
        {Vector3f(3, -4, 0.25f), 5.9f, Vector3f(-1, 0, 1), Vector3f(1, 1, 0.2f)},
        {Vector3f(0, 0, 0), kPi, Vector3f(0, 0, 1), Vector3f(3, 3, 3)},
    };
    for (const Case& c : cases) {
        Quaternion q;
        q.makeFromAxis(c.angle, c.axis);
        Matrix4f forward;
        forward.setTransormMatrix(&c.position, &q, &c.scale);
        Matrix4f back;
        back.setTransormMatrixAnti(&c.position, &q, &c.scale);
        // Both orders are checked, as matrix products do not commute. The tolerance is wider
        // because inverting a scale such as 0.2 multiplies rounding errors by 5.
        expectMatrixNear(back * forward, Matrix4f(), 1e-4f);
        expectMatrixNear(forward * back, Matrix4f(), 1e-4f);

        const Vector3f p(1.5f, -2, 3);
        const Vector3f world = forward * p;
        expectVecNear(back * world, p.x, p.y, p.z, 1e-4f);
    }
}

TEST(Matrix4f, AntiTransformWithAZeroScaleStaysFinite) {
    const Vector3f position(1, 2, 3);
    const Quaternion q;
    const Vector3f flat(2, 0, 4);
    Matrix4f back;
    // The position is subtracted first, then each axis is divided by its scale: (3, 7, 7) becomes
    // (2, 5, 4), then 2/2 = 1 and 4/4 = 1. Dividing the 5 by the zero scale would give infinity,
    // so that axis needs its own case.
    back.setTransormMatrixAnti(&position, &q, &flat);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(back.m[i])) << i;
    // The collapsed axis contributes 0; the others invert as usual.
    expectVecNear(back * Vector3f(3, 7, 7), 1, 0, 1);
}
