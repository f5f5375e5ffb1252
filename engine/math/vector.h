// engine/math/vector.h
// Korrin::Vector3f, the engine's one three-component type (positions,
// directions, normals, scales, colours, intersection points), and
// Korrin::Point2f, the two-component point of the touch input.
//
// Conventions shared by every math value type:
// - all arithmetic is single-precision float, intermediate results included;
// - kMathTolerance (the float 0.0001) is the tolerance for zero: a value v is
//   "within the tolerance" when -0.0001 <= v <= 0.0001, bounds included;
// - each type carries an intrusive reference count that constructors set and
//   nothing in the system uses (every value is held by value). releaseRef /
//   release delete the object when the count reaches 0, so they are only
//   meaningful for objects made with new.
// Plain values: no locks, any thread may use its own copies.
#pragma once

#include <cstdint>

namespace Korrin {

// The engine's tolerance for zero throughout the math types.
constexpr float kMathTolerance = 0.0001f;

// True when -kMathTolerance <= v <= kMathTolerance (bounds included).
inline bool isWithinTolerance(float v) {
    return v >= -kMathTolerance && v <= kMathTolerance;
}

// Field order is part of the vocabulary: count, then x, y, z (16 bytes; the
// game's configuration file stores a vector as exactly these bytes).
class Vector3f {
public:
    int32_t refCount;
    float x;
    float y;
    float z;

    Vector3f();
    Vector3f(float x, float y, float z);
    // Copies x, y, z; the copy's count starts at 1.
    Vector3f(const Vector3f& other);
    ~Vector3f() {}

    // Assignment, initFrom and setValues never touch the count.
    Vector3f& operator=(const Vector3f& other);
    void setValues(float x, float y, float z);
    void initFrom(const Vector3f& other);

    Vector3f& operator+=(const Vector3f& a);
    Vector3f& operator-=(const Vector3f& a);
    Vector3f& operator*=(float s);
    Vector3f& scale(float s);
    // Component-wise: (x·a.x, y·a.y, z·a.z).
    Vector3f& scale(Vector3f a);
    // Divides by s unless s is within the tolerance (then unchanged).
    Vector3f& operator/=(float s);

    float length() const;
    // Divides by the length; a vector whose length is within the tolerance
    // is kept as it is (neither defaulted nor reported).
    Vector3f& normalize();
    float dot(const Vector3f& a) const;
    // this × a, right-handed: (1,0,0) × (0,1,0) = (0,0,1).
    Vector3f cross(const Vector3f& a) const;
    Vector3f addVector(const Vector3f& a) const;
    Vector3f subVector(const Vector3f& a) const;

    void toFloatArray3(float* out) const;
    void toFloatArray4(float* out, float w) const;

    void addRef();
    // Subtracts 1; at 0 deletes this (objects made with new only).
    void releaseRef();
};

static_assert(sizeof(Vector3f) == 16, "Vector3f is four 32-bit words: count, x, y, z");

Vector3f operator+(const Vector3f& a, const Vector3f& b);
Vector3f operator-(const Vector3f& a, const Vector3f& b);
Vector3f operator*(const Vector3f& a, float s);
// a × b, the same formula as Vector3f::cross.
Vector3f crossProduct(const Vector3f& a, const Vector3f& b);

// Field order: x, y, then the count (unlike Vector3f).
class Point2f {
public:
    float x;
    float y;
    int32_t refCount;

    Point2f();
    // Nothing in the system calls these two; they set x and y.
    Point2f(float x, float y);
    Point2f(const Point2f& other);
    ~Point2f() {}

    Point2f& operator=(const Point2f& other);
    void init(float x, float y);

    void addRef();
    void releaseRef();
};

}  // namespace Korrin
