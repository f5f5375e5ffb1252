// tests/engine/math/quaternion_test.cpp
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using Korrin::Matrix4f;
using Korrin::Quaternion;
using Korrin::Vector3f;

namespace {

constexpr float kPi = 3.14159265f;

// Expected values are given scalar first, in the order of the Quaternion constructor.
void expectQuat(const Quaternion& q, float w, float x, float y, float z, float eps = 1e-6f) {
    EXPECT_NEAR(q.w, w, eps);
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
}

// For results that must be stored or copied unchanged, where even a rounding error would be wrong.
// The counts are not compared.
void expectQuatExact(const Quaternion& q, const Quaternion& e) {
    EXPECT_EQ(q.w, e.w);
    EXPECT_EQ(q.x, e.x);
    EXPECT_EQ(q.y, e.y);
    EXPECT_EQ(q.z, e.z);
}

// Same rotation: q = e or q = -e.
void expectSameRotation(const Quaternion& q, const Quaternion& e, float eps = 1e-5f) {
    // A negative dot product means the two lie on opposite sides of the 4D unit sphere, so the
    // expected value is negated before the components are compared.
    const float sign = q.dotProduct(e) < 0.0f ? -1.0f : 1.0f;
    expectQuat(q, sign * e.w, sign * e.x, sign * e.y, sign * e.z, eps);
}

void expectMatrixNear(const Matrix4f& a, const Matrix4f& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "index " << i;
}

Quaternion fromAxis(float angle, float x, float y, float z) {
    Quaternion q;
    q.makeFromAxis(angle, x, y, z);
    return q;
}

// makeToMatrix fills a matrix passed by reference; returning it by value lets the tests use it
// inside an expression.
Matrix4f toMatrix(const Quaternion& q) {
    Matrix4f m;
    q.makeToMatrix(m);
    return m;
}

}  // namespace

TEST(Quaternion, ConstructionOrderIsWXYZAndCountStartsAtZero) {
    const Quaternion identity;
    expectQuatExact(identity, Quaternion(1, 0, 0, 0));
    EXPECT_EQ(identity.refCount, 0);

    Quaternion q(0.5f, 1, 2, 3);
    EXPECT_EQ(q.w, 0.5f);
    EXPECT_EQ(q.x, 1.0f);
    EXPECT_EQ(q.y, 2.0f);
    EXPECT_EQ(q.z, 3.0f);
    // Raises the count to 1, so the zero expected in the copy cannot come from the source having
    // been zero too.
    q.addRef();
    const Quaternion copy(q);
    EXPECT_EQ(copy.refCount, 0);
    Quaternion target;
    target.addRef();
    target.addRef();
    // The target holds two references and q one; keeping 2 shows that assignment moves only the
    // four components. initFrom and setValues below follow the same rule.
    target = q;
    expectQuatExact(target, q);
    EXPECT_EQ(target.refCount, 2);
    target.initFrom(Quaternion(4, 5, 6, 7));
    expectQuatExact(target, Quaternion(4, 5, 6, 7));
    target.setValues(1, 2, 3, 4);
    expectQuatExact(target, Quaternion(1, 2, 3, 4));
    EXPECT_EQ(target.refCount, 2);

    Quaternion* heap = new Quaternion();
    // With a count that starts at zero, one addRef and one release bring it back to zero and end
    // the object's life.
    heap->addRef();
    heap->release();
}

TEST(Quaternion, HamiltonProduct) {
    const Quaternion a(1, 2, 3, 4);
    const Quaternion b(5, 6, 7, 8);
    // The scalar part is 1*5 - 2*6 - 3*7 - 4*8 = -60, and x is 1*6 + 2*5 + 3*8 - 4*7 = 12.
    // Swapping the factors would flip the cross terms and change x to 20 - ... no longer 12.
    expectQuat(a * b, -60, 12, 30, 24);
    Quaternion c(a);
    c *= b;
    expectQuat(c, -60, 12, 30, 24);
    c = a;
    c *= c;  // every component from the old values
    // Squaring gives w*w minus the squared vector part, 4 + 9 + 16 = 29, and doubles w times each
    // vector component: (-28, 4, 6, 8). Overwriting w too early would spoil the other three.
    expectQuat(c, a.w * a.w - 29, 2 * a.w * a.x, 2 * a.w * a.y, 2 * a.w * a.z);
    EXPECT_FLOAT_EQ(a.dotProduct(b), 70.0f);
}

TEST(Quaternion, ProductOfTurnsAboutOneAxisAddsTheAngles) {
    // Turns about a shared axis commute and their half angles add: 0.15 + 0.1 = 0.25, so w is
    // cos(0.25) and y is sin(0.25).
    expectQuat(fromAxis(0.3f, 0, 1, 0) * fromAxis(0.2f, 0, 1, 0), fromAxis(0.5f, 0, 1, 0).w, 0,
               fromAxis(0.5f, 0, 1, 0).y, 0, 1e-6f);
}

TEST(Quaternion, ProductMatchesTheMatrixProduct) {
    const Quaternion qx = fromAxis(kPi / 2, 1, 0, 0);
    const Quaternion qy = fromAxis(kPi / 2, 0, 1, 0);
    Matrix4f rx;
    rx.setRotateMatrixX(kPi / 2);
    Matrix4f ry;
    ry.setRotateMatrixY(kPi / 2);
    // Two different axes make the order visible: qx * qy must match rx * ry, where the y turn acts
    // on a vector first. With the order swapped the matrices would differ.
    expectMatrixNear(toMatrix(qx * qy), rx * ry);
    expectMatrixNear(toMatrix(qx), rx);
    expectMatrixNear(toMatrix(qy), ry);
}

TEST(Quaternion, Normalize) {
    struct Case {
        Quaternion in;
        Quaternion out;
    };
    // A norm below 0.0001 yields the identity instead of a division by almost nothing, and 0.00005
    // falls under that limit. Otherwise all four parts are divided: (0, 3, 0, 4) has norm 5 and
    // becomes (0, 0.6, 0, 0.8).
    const Case cases[] = {
        {Quaternion(0, 0, 0, 0), Quaternion(1, 0, 0, 0)},
        {Quaternion(2, 0, 0, 0), Quaternion(1, 0, 0, 0)},
        {Quaternion(0, 0.00005f, 0, 0), Quaternion(1, 0, 0, 0)},
        // A norm of exactly 0.0001 is divided (Vector3f would keep it).
        {Quaternion(0, 0.0001f, 0, 0), Quaternion(0, 1, 0, 0)},
        {Quaternion(0, 3, 0, 4), Quaternion(0, 0.6f, 0, 0.8f)},
    };
    for (const Case& c : cases) {
        Quaternion q(c.in);
        q.normalize();
        expectQuat(q, c.out.w, c.out.x, c.out.y, c.out.z);
    }
}

TEST(Quaternion, MakeFromAxis) {
    // A quaternion stores half the turn, so 0.7 radians appear as the cosine and sine of 0.35.
    const float h = 0.35f;
    // The axis has length 5 and is normalised first; used as it stands it would give z = 5 *
    // sin(0.35).
    expectQuat(fromAxis(0.7f, 0, 0, 5), std::cos(h), 0, 0, std::sin(h));
    Quaternion viaVector;
    viaVector.makeFromAxis(0.7f, Vector3f(0, 0, 5));
    expectQuat(viaVector, std::cos(h), 0, 0, std::sin(h));
    // Without a usable axis the angle is ignored and the result is exactly the identity. The next
    // line shows that a length of 0.00005 counts as no axis too.
    expectQuatExact(fromAxis(1.3f, 0, 0, 0), Quaternion());
    expectQuatExact(fromAxis(1.3f, 0.00005f, 0, 0), Quaternion());
    // Starts away from the identity, so the degenerate case must write the result and not just
    // return early.
    Quaternion q(3, 3, 3, 3);
    Quaternion& r = q.makeFromAxis(2.0f, Vector3f());
    EXPECT_EQ(&r, &q);
    expectQuatExact(q, Quaternion());
}

TEST(Quaternion, MakeToAxis) {
    // The outputs start with values the call should never leave behind, so an output that was not
    // written shows up.
    float angle = -1.0f;
    Vector3f axis(9, 9, 9);
    // The identity has no axis to recover: sin(0) = 0 would be the divisor. Both outputs are set
    // to zero, so callers may receive a zero axis.
    Quaternion().makeToAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis.x, 0.0f);
    EXPECT_EQ(axis.y, 0.0f);
    EXPECT_EQ(axis.z, 0.0f);

    float x, y, z;
    // At a half turn w is about 0, and 2 * acos(0) gives back kPi.
    fromAxis(kPi, 0, 0, 1).makeToAxis(angle, x, y, z);
    EXPECT_NEAR(angle, kPi, 1e-5f);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
    EXPECT_NEAR(z, 1.0f, 1e-6f);

    // The axis (1, 2, 2) has length 3, so it comes back as the unit axis (1/3, 2/3, 2/3), not as
    // it was passed in.
    fromAxis(0.8f, 1, 2, 2).makeToAxis(angle, axis);
    EXPECT_NEAR(angle, 0.8f, 1e-5f);
    EXPECT_NEAR(axis.x, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(axis.y, 2.0f / 3, 1e-5f);
    EXPECT_NEAR(axis.z, 2.0f / 3, 1e-5f);

    // Angles past π come back as given (0 to 2π), not folded.
    fromAxis(5.0f, 0, 1, 0).makeToAxis(angle, axis);
    // Here w is cos(2.5), about -0.8, and 2 * acos(w) is 5 again. Folding would report about 1.28
    // around the negative axis instead.
    EXPECT_NEAR(angle, 5.0f, 1e-5f);
    EXPECT_NEAR(axis.y, 1.0f, 1e-5f);
}

TEST(Quaternion, MakeToAxisNormalisesWheneverTheScalarPartLeavesTheUnitRange) {
    // Normalising only for w > 1 would give acos(w) = NaN for w < -1.
    struct Case {
        Quaternion q;
        float angle;
    };
    // Covers both sides of the range, by a wide margin and by a single rounding step. (-1.5, 0, 2,
    // 0) has norm 2.5, so w becomes -0.6; (-2, 0, 0, 0) becomes w = -1, where acos is kPi and the
    // angle a full 2 * kPi.
    const Case cases[] = {
        {Quaternion(2, 0, 0, 0), 0.0f},
        {Quaternion(-2, 0, 0, 0), 2 * kPi},
        {Quaternion(-1.0000001f, 0, 0, 0), 2 * kPi},
        {Quaternion(1.0000001f, 0, 0, 0), 0.0f},
        {Quaternion(-1.5f, 0, 2, 0), 2 * std::acos(-0.6f)},
    };
    for (const Case& c : cases) {
        float angle, x, y, z;
        c.q.makeToAxis(angle, x, y, z);
        EXPECT_FALSE(std::isnan(angle) || std::isnan(x) || std::isnan(y) || std::isnan(z))
            << c.q.w << " " << c.q.y;
        EXPECT_NEAR(angle, c.angle, 1e-4f) << c.q.w;
        // The quaternion itself is untouched (a copy is normalised).
    }
    const Quaternion q(-1.5f, 0, 2, 0);
    float angle, x, y, z;
    q.makeToAxis(angle, x, y, z);
    // The call is made on a const object and has to leave w at -1.5, while the axis comes from the
    // normalised copy: 0.8 / sqrt(1 - 0.36) = 1.
    EXPECT_EQ(q.w, -1.5f);
    EXPECT_NEAR(y, 1.0f, 1e-5f);
}

TEST(Quaternion, EulerRoundTrip) {
    struct Case {
        float heading, attitude, bank;
    };
    // Angles are in degrees. Attitudes stay strictly between -90 and 90, and the others within
    // half a turn, so each rotation has one set of angles and can be compared directly.
    const Case cases[] = {
        {30, 20, 10}, {0, 0, 0}, {-45, 10, 80}, {170, -60, -120}, {90, 45, 0},
    };
    for (const Case& c : cases) {
        Quaternion q;
        q.makeFromEuler(c.heading, c.attitude, c.bank);
        float h, a, b;
        q.makeToEuler(h, a, b);
        EXPECT_NEAR(h, c.heading, 1e-3f);
        EXPECT_NEAR(a, c.attitude, 1e-3f);
        EXPECT_NEAR(b, c.bank, 1e-3f);
    }
}

TEST(Quaternion, EulerOrderIsHeadingYAttitudeZBankX) {
    Quaternion q;
    Quaternion& r = q.makeFromEuler(30, 20, 10);
    EXPECT_EQ(&r, &q);
    // makeFromEuler takes degrees, the matrix and axis functions radians.
    const float d = kPi / 180;
    Matrix4f ry, rz, rx;
    ry.setRotateMatrixY(30 * d);
    rz.setRotateMatrixZ(20 * d);
    rx.setRotateMatrixX(10 * d);
    // Read from the right, a vector is banked about x first, then pitched about z, then turned
    // about y.
    expectMatrixNear(toMatrix(q), ry * rz * rx);
    // The same order holds for quaternion factors. The comparison allows for either sign, since
    // both signs describe one rotation.
    expectSameRotation(q, fromAxis(30 * d, 0, 1, 0) * fromAxis(20 * d, 0, 0, 1) * fromAxis(10 * d, 1, 0, 0));
}

TEST(Quaternion, EulerSingularitiesPutTheWholeTurnInHeading) {
    float h, a, b;
    Quaternion north;
    north.makeFromEuler(40, 90, 25);  // Rz(90)·Rx(25) = Ry(25)·Rz(90)
    north.makeToEuler(h, a, b);
    // At an attitude of 90 heading and bank turn about the same line, so only their sum survives:
    // 40 + 25 = 65.
    EXPECT_NEAR(h, 65.0f, 1e-3f);
    // Attitude and bank are compared exactly, so at the pole they have to be set to 90 and 0
    // rather than computed with rounding.
    EXPECT_EQ(a, 90.0f);
    EXPECT_EQ(b, 0.0f);

    Quaternion south;
    south.makeFromEuler(40, -90, 25);  // Rz(-90)·Rx(25) = Ry(-25)·Rz(-90)
    south.makeToEuler(h, a, b);
    // At the other pole the bank counts against the heading: 40 - 25 = 15.
    EXPECT_NEAR(h, 15.0f, 1e-3f);
    EXPECT_EQ(a, -90.0f);
    EXPECT_EQ(b, 0.0f);

    // The same rotation comes back.
    Quaternion back;
    // Uses the angles just read from south. They differ from 40, -90, 25, so only the rotation can
    // be compared, not the numbers.
    back.makeFromEuler(h, a, b);
    expectSameRotation(back, south);
}

TEST(Quaternion, EulerOfANonUnitAndOfTheZeroQuaternion) {
    Quaternion q;
    q.makeFromEuler(30, 20, 10);
    // Doubling every part scales all products of two components by 4, so the conversion has to
    // cancel the norm to find the same angles.
    const Quaternion twice(2 * q.w, 2 * q.x, 2 * q.y, 2 * q.z);
    float h, a, b;
    twice.makeToEuler(h, a, b);
    EXPECT_NEAR(h, 30.0f, 1e-3f);
    EXPECT_NEAR(a, 20.0f, 1e-3f);
    EXPECT_NEAR(b, 10.0f, 1e-3f);

    // There is no rotation to read here; the angles must come out as zeros instead of NaN from
    // dividing by a zero norm.
    Quaternion(0, 0, 0, 0).makeToEuler(h, a, b);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
}

TEST(Quaternion, MatrixRoundTripOnEveryBranch) {
    // A half turn has trace 1 + 2 * cos(kPi) = -1 and w near 0, so dividing by w would fail and
    // the largest diagonal element must lead. At 3.0 radians the trace is still negative, but w is
    // about 0.07 and its sign matters.
    const Quaternion cases[] = {
        fromAxis(0.6f, 1, 2, 3),       // trace > 0
        fromAxis(kPi, 1, 0, 0),        // m00 largest
        fromAxis(kPi, 0, 1, 0),        // m11 largest
        fromAxis(kPi, 0, 0, 1),        // m22 largest
        fromAxis(3.0f, 1, 0.2f, 0.1f),
        fromAxis(3.0f, 0.1f, 1, 0.2f),
        fromAxis(3.0f, 0.2f, 0.1f, 1),
        Quaternion(),
    };
    for (const Quaternion& q : cases) {
        Quaternion back(9, 9, 9, 9);
        Quaternion& r = back.makeFromMatrix(toMatrix(q));
        EXPECT_EQ(&r, &back);
        // The matrix cannot tell q from -q, so either one is accepted.
        expectSameRotation(back, q);
    }
}

TEST(Quaternion, MakeToMatrixWritesEveryElementAndKeepsTheCount) {
    // No element starts at a value the identity contains, so each of the sixteen has to be
    // written.
    Matrix4f m(2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2);
    // Gives the matrix a holder, to show that filling it leaves the count alone.
    m.addRef();
    Quaternion().makeToMatrix(m);
    EXPECT_TRUE(m.isIdentity());
    EXPECT_EQ(m.refCount, 1);
    // Not normalised first: the scalar-only quaternion (2, 0, 0, 0) is the identity
    // too, while (0, 2, 0, 0) shows its size.
    Quaternion(0, 2, 0, 0).makeToMatrix(m);
    // Element (1, 1) is 1 - 2 * (x*x + z*z) = 1 - 2 * 4 = -7, where a unit quaternion about x
    // would give -1.
    EXPECT_EQ(m.ElementC(1, 1), 1.0f - 8.0f);
}

TEST(Quaternion, SlerpEnds) {
    const Quaternion a = fromAxis(0.4f, 0, 1, 0);
    const Quaternion b = fromAxis(1.2f, 1, 0, 0);
    Quaternion r;
    // Factors this close to zero return the first quaternion unchanged, and 0.0001 itself still
    // belongs to that range.
    r.Slerp(a, b, 0.00005f);
    expectQuatExact(r, a);
    r.Slerp(a, b, 0.0001f);
    expectQuatExact(r, a);
    // A factor past 1 stops at b instead of running on along the arc.
    r.Slerp(a, b, 1.5f);
    expectQuatExact(r, b);
    r.Slerp(a, b, 1.0f);
    expectQuatExact(r, b);
}

TEST(Quaternion, SlerpOfEqualRotationsIsLinear) {
    const Quaternion a = fromAxis(0.4f, 0, 1, 0);
    Quaternion r;
    // The angle between equal rotations is 0, so the usual division by its sine would be 0 / 0. A
    // plain weighted sum is used instead: a * 0.7 + a * 0.3.
    r.Slerp(a, a, 0.3f);
    expectQuat(r, a.w * 0.7f + a.w * 0.3f, 0, a.y * 0.7f + a.y * 0.3f, 0, 1e-7f);
}

TEST(Quaternion, SlerpFollowsTheArc) {
    const Quaternion a;
    const Quaternion b = fromAxis(kPi / 2, 0, 1, 0);
    Quaternion r;
    r.Slerp(a, b, 0.5f);
    // Half of a 90 degree turn is 45 degrees. A plain average of the components would come out
    // shorter than unit length.
    expectQuat(r, fromAxis(kPi / 4, 0, 1, 0).w, 0, fromAxis(kPi / 4, 0, 1, 0).y, 0, 1e-6f);
    r.Slerp(a, b, 0.25f);
    expectSameRotation(r, fromAxis(kPi / 8, 0, 1, 0), 1e-6f);

    // -b is the same rotation: the shorter arc gives the same result.
    const Quaternion negB(-b.w, -b.x, -b.y, -b.z);
    Quaternion viaNeg;
    // The dot product with negB is negative, so one end has to be negated; otherwise the path
    // would run the long way round.
    viaNeg.Slerp(a, negB, 0.25f);
    expectQuat(viaNeg, r.w, r.x, r.y, r.z, 1e-6f);

    // a or b may be the result itself.
    Quaternion alias(a);
    // The inputs are references and may be the object being written, so they must be read before
    // any component is stored. The zero tolerance asks for the same floats as the separate call.
    alias.Slerp(alias, b, 0.25f);
    expectQuat(alias, r.w, r.x, r.y, r.z, 0.0f);
}

TEST(Quaternion, InverseAndNegation) {
    const Quaternion q = fromAxis(0.9f, 1, 2, 3);
    Quaternion inv(q);
    Quaternion& r = inv.inverse();
    EXPECT_EQ(&r, &inv);
    expectQuat(q * inv, 1, 0, 0, 0);
    Quaternion scaled(2, 0, 0, 0);
    // The inverse divides the conjugate by the squared norm: 2 / 4 = 0.5. The conjugate alone
    // would be enough only for unit quaternions and would leave 2 here.
    scaled.inverse();
    expectQuat(scaled, 0.5f, 0, 0, 0);
    Quaternion zero(0, 0, 0, 0);
    // With a squared norm of 0 there is nothing to divide by, so the zero quaternion stays as it
    // is.
    zero.inverse();
    expectQuatExact(zero, Quaternion(0, 0, 0, 0));

    Quaternion neg(q);
    // Unary minus negates its operand in place and returns a reference to it, so writing -q in an
    // expression changes q. Build a new quaternion where the old value is still needed.
    Quaternion& n = -neg;
    EXPECT_EQ(&n, &neg);
    expectQuat(neg, -q.w, -q.x, -q.y, -q.z, 0.0f);
    // Rotation entries use products of two components, so flipping all four signs cancels out.
    expectMatrixNear(toMatrix(neg), toMatrix(q));
}
