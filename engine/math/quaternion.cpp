// engine/math/quaternion.cpp
#include "engine/math/quaternion.h"

#include <cmath>

namespace Korrin {

namespace {

// Stores a rotation as four floats and converts it to and from axis and angle, Euler degrees and
// matrices. Most conversions assume unit length and do not enforce it; products and interpolation
// leave their result unnormalised, so a caller that accumulates turns should call normalize.
// Functions that could read an operand while overwriting it compute into locals first. Assignment
// and setValues change the four components only, never the reference count.
constexpr float kDegToRad = 0.017453292f;   // float of π/180
constexpr float kRadToDeg = 57.29578f;      // float of 180/π
// Limit on x·y + z·w, which is half the sine of the attitude for a unit quaternion. 0.499 means a
// sine of 0.998, so attitudes beyond about 86.4 degrees are treated as the pole.
constexpr float kEulerPole = 0.499f;

// Both bounds are excluded. A NaN fails both comparisons and gives false, so it is not mistaken
// for zero.
bool strictlyWithinTolerance(float v) { return v > -kMathTolerance && v < kMathTolerance; }

}  // namespace

Quaternion::Quaternion() : w(1.0f), x(0.0f), y(0.0f), z(0.0f), refCount(0) {}

Quaternion::Quaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_), refCount(0) {}

Quaternion::Quaternion(const Quaternion& other) : w(other.w), x(other.x), y(other.y), z(other.z), refCount(0) {}

Quaternion& Quaternion::operator=(const Quaternion& other) {
    setValues(other.w, other.x, other.y, other.z);
    return *this;
}

void Quaternion::initFrom(const Quaternion& other) { setValues(other.w, other.x, other.y, other.z); }

void Quaternion::setValues(float w_, float x_, float y_, float z_) {
    w = w_;
    x = x_;
    y = y_;
    z = z_;
}

// The order matters: (0,1,0,0)·(0,0,1,0) gives (0,0,0,1), while the swapped product gives
// (0,0,0,−1).
Quaternion Quaternion::operator*(const Quaternion& b) const {
    return Quaternion(w * b.w - x * b.x - y * b.y - z * b.z,
                      w * b.x + x * b.w + y * b.z - z * b.y,
                      w * b.y + y * b.w + z * b.x - x * b.z,
                      w * b.z + z * b.w + x * b.y - y * b.x);
}

Quaternion& Quaternion::operator*=(const Quaternion& b) {
    // Every component of the product needs all four old components, so none may be overwritten
    // early; q *= q works for the same reason.
    const Quaternion product = *this * b;
    setValues(product.w, product.x, product.y, product.z);
    return *this;
}

float Quaternion::dotProduct(const Quaternion& b) const { return w * b.w + x * b.x + y * b.y + z * b.z; }

void Quaternion::normalize() {
    const float n = std::sqrt(w * w + x * x + y * y + z * z);
    if (strictlyWithinTolerance(n)) {
        setValues(1.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const float inv = 1.0f / n;
    w *= inv;
    x *= inv;
    y *= inv;
    z *= inv;
}

Quaternion& Quaternion::makeFromAxis(float angle, float ax, float ay, float az) {
    const float len = std::sqrt(ax * ax + ay * ay + az * az);
    if (strictlyWithinTolerance(len)) {
        setValues(1.0f, 0.0f, 0.0f, 0.0f);
        return *this;
    }
    // A quaternion holds the half angle. For angle π about (0, 0, 2): h is π/2, s is 1, and the
    // result is w = 0, z = 2/2·1 = 1. Dividing by len lets callers pass an axis of any usable
    // length.
    const float h = angle * 0.5f;
    const float s = std::sin(h);
    w = std::cos(h);
    x = ax / len * s;
    y = ay / len * s;
    z = az / len * s;
    normalize();
    return *this;
}

Quaternion& Quaternion::makeFromAxis(float angle, const Vector3f& axis) {
    return makeFromAxis(angle, axis.x, axis.y, axis.z);
}

Quaternion& Quaternion::makeFromEuler(float heading, float attitude, float bank) {
    const float h1 = heading * kDegToRad * 0.5f;
    const float h2 = attitude * kDegToRad * 0.5f;
    const float h3 = bank * kDegToRad * 0.5f;
    const float c1 = std::cos(h1), s1 = std::sin(h1);
    const float c2 = std::cos(h2), s2 = std::sin(h2);
    const float c3 = std::cos(h3), s3 = std::sin(h3);
    w = c1 * c2 * c3 - s1 * s2 * s3;
    x = s1 * s2 * c3 + c1 * c2 * s3;
    y = s1 * c2 * c3 + c1 * s2 * s3;
    z = c1 * s2 * c3 - s1 * c2 * s3;
    return *this;
}

// The diagonal gives four times the square of each component, and the branches choose one that is
// not near zero to divide by. The others follow from sums and differences of mirrored elements. s
// is four times the chosen component. The block must be a pure rotation; scale in it would distort
// the result.
Quaternion& Quaternion::makeFromMatrix(const Matrix4f& mat) {
    const float m00 = mat.ElementC(0, 0), m01 = mat.ElementC(0, 1), m02 = mat.ElementC(0, 2);
    const float m10 = mat.ElementC(1, 0), m11 = mat.ElementC(1, 1), m12 = mat.ElementC(1, 2);
    const float m20 = mat.ElementC(2, 0), m21 = mat.ElementC(2, 1), m22 = mat.ElementC(2, 2);
    const float trace = m00 + m11 + m22;
    if (trace > kMathTolerance) {
        // The identity has trace 3, so s = 4 and w = 1.
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        setValues(0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s);
    } else if (m00 > m11 && m00 > m22) {
        // Reached for turns near a half turn, where w is close to 0 and unfit as a divisor. A half
        // turn about x has diagonal (1, −1, −1), so s = 4 and x = 1.
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        setValues((m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s);
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        setValues((m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s);
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        setValues((m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s);
    }
    return *this;
}

void Quaternion::makeToAxis(float& angle, float& ax, float& ay, float& az) const {
    Quaternion q(*this);
    // Normalising only when w > 1 would leave w < -1 to acos(w) = NaN.
    if (q.w > 1.0f || q.w < -1.0f) q.normalize();
    // Rounding in normalize may leave |w| a hair above 1.
    const float cw = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    // acos gives 0 to π, hence an angle of 0 to 2π. For w = z = 0.7071 the angle is about 1.5708,
    // s is 0.7071 and the axis is (0, 0, 1).
    angle = 2.0f * std::acos(cw);
    const float s = std::sqrt(1.0f - cw * cw);
    // s is the sine of the half angle; near 0 the division would magnify rounding noise or divide
    // by zero.
    if (s >= kMathTolerance) {
        ax = q.x / s;
        ay = q.y / s;
        az = q.z / s;
    } else {
        ax = q.x;
        ay = q.y;
        az = q.z;
    }
}

void Quaternion::makeToAxis(float& angle, Vector3f& axis) const { makeToAxis(angle, axis.x, axis.y, axis.z); }

void Quaternion::makeToEuler(float& heading, float& attitude, float& bank) const {
    const float sqw = w * w;
    const float sqx = x * x;
    const float sqy = y * y;
    const float sqz = z * z;
    const float unit = sqx + sqy + sqz + sqw;
    const float test = x * y + z * w;
    if (unit == 0.0f) {
        // The zero quaternion has no rotation; asin(0/0) would be NaN.
        heading = attitude = bank = 0.0f;
        return;
    }
    // Comparing against unit instead of 1 lets a quaternion of any length be tested without
    // normalising. At this pole heading and bank turn about the same axis and only their sum can
    // be recovered; it is reported as heading.
    if (test > kEulerPole * unit) {
        heading = 2.0f * std::atan2(x, w) * kRadToDeg;
        attitude = 90.0f;
        bank = 0.0f;
        return;
    }
    // At the lower pole it is the difference, heading minus bank, that survives, hence the changed
    // sign.
    if (test < -kEulerPole * unit) {
        heading = -2.0f * std::atan2(x, w) * kRadToDeg;
        attitude = -90.0f;
        bank = 0.0f;
        return;
    }
    // atan2 depends only on the ratio of its arguments, so length cancels here and in bank; the
    // attitude needs the explicit division by unit.
    heading = std::atan2(2.0f * y * w - 2.0f * x * z, sqx - sqy - sqz + sqw) * kRadToDeg;
    attitude = std::asin(2.0f * test / unit) * kRadToDeg;
    bank = std::atan2(2.0f * x * w - 2.0f * y * z, -sqx + sqy - sqz + sqw) * kRadToDeg;
}

void Quaternion::makeToMatrix(Matrix4f& out) const {
    // Filled column by column. With w = z = 0.7071, m[0] is 0, m[1] is 1 and m[4] is −1, a quarter
    // turn taking +x to +y.
    out.m[0] = 1.0f - 2.0f * (y * y + z * z);
    out.m[1] = 2.0f * (x * y + w * z);
    out.m[2] = 2.0f * (x * z - w * y);
    out.m[3] = 0.0f;
    out.m[4] = 2.0f * (x * y - w * z);
    out.m[5] = 1.0f - 2.0f * (x * x + z * z);
    out.m[6] = 2.0f * (y * z + w * x);
    out.m[7] = 0.0f;
    out.m[8] = 2.0f * (x * z + w * y);
    out.m[9] = 2.0f * (y * z - w * x);
    out.m[10] = 1.0f - 2.0f * (x * x + y * y);
    out.m[11] = 0.0f;
    out.m[12] = 0.0f;
    out.m[13] = 0.0f;
    out.m[14] = 0.0f;
    out.m[15] = 1.0f;
}

void Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    // Copies first: a or b may be this.
    const Quaternion qa(a);
    Quaternion qb(b);
    if (t <= kMathTolerance) {
        setValues(qa.w, qa.x, qa.y, qa.z);
        return;
    }
    if (t >= 1.0f) {
        // Leaves before the sign flip below, so the end point keeps b's own signs.
        setValues(qb.w, qb.x, qb.y, qb.z);
        return;
    }
    float cosom = qa.dotProduct(qb);
    // q and −q are the same rotation, so a negative dot product means the other sign of b is
    // nearer. Without the flip the turn would go the long way round.
    if (cosom < kMathTolerance) {
        cosom = -cosom;
        qb.setValues(-qb.w, -qb.x, -qb.y, -qb.z);
    }
    float scale0;
    float scale1;
    if (cosom < 1.0f - kMathTolerance) {
        // From the identity to a quarter turn about z at t = 0.5: omega is 0.7854, both scales are
        // 0.5412, and w becomes 0.9239, the cosine of 22.5 degrees.
        const float sinom = std::sqrt(1.0f - cosom * cosom);
        const float omega = std::atan2(sinom, cosom);
        const float invSin = 1.0f / sinom;
        scale0 = std::sin((1.0f - t) * omega) * invSin;
        scale1 = std::sin(t * omega) * invSin;
    } else {
        // The two rotations nearly coincide and sinom is close to 0, so a linear mix replaces the
        // division.
        scale0 = 1.0f - t;
        scale1 = t;
    }
    setValues(scale0 * qa.w + scale1 * qb.w,
              scale0 * qa.x + scale1 * qb.x,
              scale0 * qa.y + scale1 * qb.y,
              scale0 * qa.z + scale1 * qb.z);
}

Quaternion& Quaternion::inverse() {
    const float n2 = w * w + x * x + y * y + z * z;
    if (isWithinTolerance(n2)) return *this;
    const float inv = 1.0f / n2;
    // Dividing by the squared norm makes the product with the original exactly the identity in
    // theory: (2, 0, 0, 0) has n2 = 4 and becomes (0.5, 0, 0, 0).
    setValues(w * inv, -x * inv, -y * inv, -z * inv);
    return *this;
}

// The rotation is unchanged because each matrix term is a product of two components, where the
// signs cancel. Writing -q alters q itself.
Quaternion& Quaternion::operator-() {
    setValues(-w, -x, -y, -z);
    return *this;
}

void Quaternion::addRef() { ++refCount; }

void Quaternion::release() {
    // Pairs with addRef, which must come first because the count starts at 0.
    if (--refCount == 0) delete this;
}

}  // namespace Korrin
