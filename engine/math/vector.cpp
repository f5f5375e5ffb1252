// engine/math/vector.cpp
#include "engine/math/vector.h"

#include <cmath>

namespace Korrin {

// Holds the arithmetic of the three-float vector and of the two-float point. In-place operations
// change the object and return a reference to it, so calls can be chained, while cross, addVector,
// subVector and the free operators build a new value and leave their operands alone. Constructors,
// copies included, start the reference count at 1, and no arithmetic or assignment touches it.
// Division and normalisation share one guard: a divisor within the tolerance leaves the vector
// unchanged, so a near-zero vector stays short instead of turning into infinities or NaN.
Vector3f::Vector3f() : refCount(1), x(0.0f), y(0.0f), z(0.0f) {}

Vector3f::Vector3f(float x_, float y_, float z_) : refCount(1), x(x_), y(y_), z(z_) {}

Vector3f::Vector3f(const Vector3f& other) : refCount(1), x(other.x), y(other.y), z(other.z) {}

Vector3f& Vector3f::operator=(const Vector3f& other) {
    x = other.x;
    y = other.y;
    z = other.z;
    return *this;
}

void Vector3f::setValues(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
}

void Vector3f::initFrom(const Vector3f& other) {
    x = other.x;
    y = other.y;
    z = other.z;
}

Vector3f& Vector3f::operator+=(const Vector3f& a) {
    x += a.x;
    y += a.y;
    z += a.z;
    return *this;
}

Vector3f& Vector3f::operator-=(const Vector3f& a) {
    x -= a.x;
    y -= a.y;
    z -= a.z;
    return *this;
}

Vector3f& Vector3f::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector3f& Vector3f::scale(float s) { return *this *= s; }

Vector3f& Vector3f::scale(Vector3f a) {
    x *= a.x;
    y *= a.y;
    z *= a.z;
    return *this;
}

Vector3f& Vector3f::operator/=(float s) {
    if (isWithinTolerance(s)) return *this;
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

float Vector3f::length() const { return std::sqrt(x * x + y * y + z * z); }

// The length is taken once, before x changes, so all three components are divided by the same
// number: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The result has length 1 only when the
// guard did not stop the division.
Vector3f& Vector3f::normalize() {
    const float len = length();
    if (isWithinTolerance(len)) return *this;
    x /= len;
    y /= len;
    z /= len;
    return *this;
}

float Vector3f::dot(const Vector3f& a) const { return x * a.x + y * a.y + z * a.z; }

// Operand order sets the sign: a.cross(b) is the negative of b.cross(a), and parallel vectors give
// a zero or near-zero result.
Vector3f Vector3f::cross(const Vector3f& a) const {
    return Vector3f(y * a.z - z * a.y, z * a.x - x * a.z, x * a.y - y * a.x);
}

Vector3f Vector3f::addVector(const Vector3f& a) const { return Vector3f(x + a.x, y + a.y, z + a.z); }

Vector3f Vector3f::subVector(const Vector3f& a) const { return Vector3f(x - a.x, y - a.y, z - a.z); }

void Vector3f::toFloatArray3(float* out) const {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void Vector3f::toFloatArray4(float* out, float w) const {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void Vector3f::addRef() { ++refCount; }

void Vector3f::releaseRef() {
    // The count starts at 1, so one call without an earlier addRef already deletes the object; it
    // must not be used after that.
    if (--refCount == 0) delete this;
}

Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }

Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }

Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }

Vector3f crossProduct(const Vector3f& a, const Vector3f& b) { return a.cross(b); }

Point2f::Point2f() : x(0.0f), y(0.0f), refCount(1) {}

Point2f::Point2f(float x_, float y_) : x(x_), y(y_), refCount(1) {}

Point2f::Point2f(const Point2f& other) : x(other.x), y(other.y), refCount(1) {}

Point2f& Point2f::operator=(const Point2f& other) {
    x = other.x;
    y = other.y;
    return *this;
}

void Point2f::init(float x_, float y_) {
    x = x_;
    y = y_;
}

void Point2f::addRef() { ++refCount; }

void Point2f::releaseRef() {
    if (--refCount == 0) delete this;
}

}  // namespace Korrin
