// engine/math/quaternion.h
// Korrin::Quaternion, the engine's rotation type: every entity direction,
// collision-object orientation and scripted turn.
//
// Stored as w, x, y, z (then the count); the identity is (1, 0, 0, 0). The
// product is the Hamilton product, so q1·q2 turns by q2 first, then q1, and
// makeToMatrix(q1·q2) = makeToMatrix(q1)·makeToMatrix(q2). Angles are radians,
// except makeFromEuler / makeToEuler, which take and give degrees.
// Plain values: no locks, any thread may use its own copies.
#pragma once

#include "engine/math/matrix.h"
#include "engine/math/vector.h"

#include <cstdint>

namespace Korrin {

class Quaternion {
public:
    float w;
    float x;
    float y;
    float z;
    int32_t refCount;  // start value 0; never copied

    // Identity (1, 0, 0, 0).
    Quaternion();
    Quaternion(float w, float x, float y, float z);
    Quaternion(const Quaternion& other);
    ~Quaternion() {}
    Quaternion& operator=(const Quaternion& other);
    void initFrom(const Quaternion& other);
    void setValues(float w, float x, float y, float z);

    // Hamilton product this·b; not normalised.
    Quaternion operator*(const Quaternion& b) const;
    Quaternion& operator*=(const Quaternion& b);
    float dotProduct(const Quaternion& b) const;
    // Unit length; a norm strictly within the tolerance gives the identity.
    void normalize();

    // Rotation by angle (radians) about the axis; a zero axis (length
    // strictly within the tolerance) gives the identity.
    Quaternion& makeFromAxis(float angle, float x, float y, float z);
    Quaternion& makeFromAxis(float angle, const Vector3f& axis);
    // Degrees: heading about y, attitude about z, bank about x; the rotation
    // is Ry(heading)·Rz(attitude)·Rx(bank).
    Quaternion& makeFromEuler(float heading, float attitude, float bank);
    // From the upper-left 3×3 of a rotation matrix.
    Quaternion& makeFromMatrix(const Matrix4f& m);

    // Angle in radians (0 to 2π) and axis; for a turn near 0 or 2π the axis
    // is the vector part undivided ((0, 0, 0) for the identity). A
    // quaternion with |w| > 1 is normalised first (on a copy), so the
    // results are never NaN.
    void makeToAxis(float& angle, float& x, float& y, float& z) const;
    void makeToAxis(float& angle, Vector3f& axis) const;
    // Degrees, as makeFromEuler; at the poles (attitude ±90) bank is 0 and
    // the whole turn is in heading. The zero quaternion gives 0, 0, 0.
    void makeToEuler(float& heading, float& attitude, float& bank) const;
    // Writes the rotation matrix (not normalised first); the target's count
    // is untouched.
    void makeToMatrix(Matrix4f& out) const;

    // this = spherical interpolation from a to b by t along the shorter arc;
    // t <= 0.0001 gives a, t >= 1 gives b. The result is not normalised.
    // a or b may be this.
    void Slerp(const Quaternion& a, const Quaternion& b, float t);

    // The true inverse, conjugate / |q|², in place (the conjugate for a
    // unit quaternion). A quaternion whose squared norm is within the
    // tolerance has no inverse and is left unchanged.
    Quaternion& inverse();
    // Negates all four components in place: the same rotation.
    Quaternion& operator-();

    void addRef();
    // Subtracts 1; at 0 deletes this (objects made with new only).
    void release();
};

}  // namespace Korrin
