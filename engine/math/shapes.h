// engine/math/shapes.h
// The geometric primitives of the engine: the line family
// (Line3f, LineSegment3f, Ray3f), Plane3d, Sphere3d and Triangle3d. Collision
// objects keep their shapes as these, the pick ray and the collision tests
// measure and intersect them through engine/math/math_util.h.
//
// All values are floats; the tolerance is kMathTolerance. Each
// type embeds Vector3f values (each with its own count) and ends with its own
// reference count; copies and assignments copy the geometric fields only.
// Plain values: no locks, any thread may use its own copies.
#pragma once

#include "engine/math/vector.h"

#include <cstdint>

namespace Korrin {

// An infinite line through `point` along `direction` (not normalised). The
// base of the segment and the ray; deleted through its virtual destructor.
class Line3f {
public:
    Vector3f point;
    Vector3f direction;
    int32_t refCount;  // start value 0

    Line3f();
    Line3f(const Vector3f& point, const Vector3f& direction);
    Line3f(const Line3f& other);
    Line3f& operator=(const Line3f& other);
    virtual ~Line3f();

    void setValues(const Vector3f& point, const Vector3f& direction);

    void addRef();
    // Subtracts 1; at 0 deletes this (objects made with new only).
    void release();
};

// From `point` (the start) to `end`; `direction` is the normalised end − start
// and `length` the distance from start to end.
class LineSegment3f : public Line3f {
public:
    Vector3f end;
    float length;
    int32_t refCount;  // its own count, start value 0 (the inherited one stays 0)

    LineSegment3f();
    LineSegment3f(const Vector3f& start, const Vector3f& end);
    // Ends at start + normalize(direction)·length. A direction whose length is
    // within the tolerance gives the empty segment at start (end = start,
    // length 0) rather than ending at NaN.
    LineSegment3f(const Vector3f& start, const Vector3f& direction, float length);
    LineSegment3f(const LineSegment3f& other);
    LineSegment3f& operator=(const LineSegment3f& other);

    void setValues(const Vector3f& start, const Vector3f& end);

    void addRef();
    void release();
};

// A half line from its origin (the inherited `point`) along `direction`
// (not normalised). Note the argument order: direction first, then origin.
class Ray3f : public Line3f {
public:
    int32_t refCount;  // start value 1

    Ray3f();
    Ray3f(const Vector3f& direction, const Vector3f& origin);
    Ray3f(const Ray3f& other);
    Ray3f& operator=(const Ray3f& other);

    void setValues(const Vector3f& direction, const Vector3f& origin);

    void addRef();
    void releaseRef();
};

// Vertices p0, p1, p2 and normal normalize((p1 − p0) × (p2 − p0)):
// counter-clockwise vertices seen from the front give a normal towards the
// viewer; a degenerate triangle keeps a zero or near-zero normal.
class Triangle3d {
public:
    Vector3f normal;
    Vector3f p0;
    Vector3f p1;
    Vector3f p2;
    int32_t refCount;  // 1 after every constructor

    Triangle3d();
    Triangle3d(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2);
    Triangle3d(const Triangle3d& other);
    Triangle3d& operator=(const Triangle3d& other);

    // Sets the vertices and recomputes the normal; always true.
    bool setValues(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2);

    void addRef();
    void releaseRef();
};

// The plane normal·X + d = 0, with one of its points (the origin when it was
// given by coefficients).
class Plane3d {
public:
    int32_t refCount;  // start value 1
    Vector3f normal;
    Vector3f point;
    float d;

    Plane3d();
    // normal normalised, d = −(normal·point).
    Plane3d(const Vector3f& normal, const Vector3f& point);
    // Coefficients as given (normal not normalised); point (0, 0, 0).
    Plane3d(float a, float b, float c, float d);
    // Through three points: normal = normalize((p2 − p1) × (p3 − p1)), point p1.
    Plane3d(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3);
    Plane3d(const Plane3d& other);
    Plane3d& operator=(const Plane3d& other);

    void init(const Vector3f& normal, const Vector3f& point);
    void init(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3);
    // Normal and d only; the point is left as it was.
    void init(float a, float b, float c, float d);
    void init(const Vector3f& normal, float d);
    // The triangle's normal, point p0.
    void init(const Triangle3d& triangle);

    // Divides normal and d by |normal| unless it is within the tolerance.
    void normalize();

    void addRef();
    void releaseRef();
};

class Sphere3d {
public:
    Vector3f centre;
    float radius;
    int32_t refCount;  // start value 1

    Sphere3d();
    Sphere3d(const Vector3f& centre, float radius);
    Sphere3d(const Sphere3d& other);
    Sphere3d& operator=(const Sphere3d& other);

    void setValues(const Vector3f& centre, float radius);

    void addRef();
    void releaseRef();
};

}  // namespace Korrin
