// engine/math/shapes.cpp
#include "engine/math/shapes.h"

namespace Korrin {

// ---- Line3f ----

Line3f::Line3f() : point(), direction(), refCount(0) {}

// The direction is kept at the length given; only LineSegment3f normalises its own.
Line3f::Line3f(const Vector3f& point_, const Vector3f& direction_)
    : point(point_), direction(direction_), refCount(0) {}

Line3f::Line3f(const Line3f& other) : point(other.point), direction(other.direction), refCount(0) {}

Line3f& Line3f::operator=(const Line3f& other) {
    point = other.point;
    direction = other.direction;
    return *this;
}

Line3f::~Line3f() {}

void Line3f::setValues(const Vector3f& point_, const Vector3f& direction_) {
    point = point_;
    direction = direction_;
}

// Works on the base class's count. LineSegment3f and Ray3f each have a refCount of their own,
// which their own methods use.
void Line3f::addRef() { ++Line3f::refCount; }

void Line3f::release() {
    if (--Line3f::refCount == 0) delete this;
}

// ---- LineSegment3f ----

LineSegment3f::LineSegment3f() : Line3f(), end(), length(0.0f), refCount(0) {}

// Delegates so that every field has a value before setValues runs.
LineSegment3f::LineSegment3f(const Vector3f& start, const Vector3f& end_) : LineSegment3f() {
    setValues(start, end_);
}

LineSegment3f::LineSegment3f(const Vector3f& start, const Vector3f& direction_, float length_) : LineSegment3f() {
    point = start;
    direction = direction_;
    direction.normalize();
    // The test uses the caller's vector, because direction has already been normalised and its
    // length no longer tells whether it was zero.
    if (isWithinTolerance(direction_.length())) {
        // No way to go: the segment is its start (rather than dividing by zero).
        end = start;
        length = 0.0f;
        return;
    }
    // length_ is measured along the unit direction, not in multiples of direction_: from the
    // origin with direction (0, 0, 2) and length 5, end is (0, 0, 5).
    end = start + direction * length_;
    length = length_;
}

LineSegment3f::LineSegment3f(const LineSegment3f& other)
    : Line3f(other), end(other.end), length(other.length), refCount(0) {}

// The base assignment carries start and direction; end and length must follow so that the four
// stay consistent.
LineSegment3f& LineSegment3f::operator=(const LineSegment3f& other) {
    Line3f::operator=(other);
    end = other.end;
    length = other.length;
    return *this;
}

void LineSegment3f::setValues(const Vector3f& start, const Vector3f& end_) {
    // Copies first: the arguments may be this segment's own points.
    const Vector3f s(start), e(end_);
    point = s;
    end = e;
    direction = e - s;
    // Must be taken before direction is normalised. From (1, 0, 0) to (4, 0, 0) the difference is
    // (3, 0, 0), so length is 3 and direction becomes (1, 0, 0).
    length = direction.length();
    direction.normalize();
}

void LineSegment3f::addRef() { ++refCount; }

void LineSegment3f::release() {
    if (--refCount == 0) delete this;
}

// ---- Ray3f ----

Ray3f::Ray3f() : Line3f(), refCount(1) {}

// Parameters come direction first, origin second, the reverse of Line3f; swapping them compiles
// without complaint because both are vectors.
Ray3f::Ray3f(const Vector3f& direction_, const Vector3f& origin) : Line3f(origin, direction_), refCount(1) {}

Ray3f::Ray3f(const Ray3f& other) : Line3f(other), refCount(1) {}

Ray3f& Ray3f::operator=(const Ray3f& other) {
    Line3f::operator=(other);
    return *this;
}

// Same order as the constructor, direction before origin. The direction is not normalised.
void Ray3f::setValues(const Vector3f& direction_, const Vector3f& origin) {
    point = origin;
    direction = direction_;
}

void Ray3f::addRef() { ++refCount; }

// The count starts at 1, so the creator already holds a reference and one releaseRef without any
// addRef deletes the object. Ray, triangle, plane and sphere follow this rule, while lines and
// segments start at 0.
void Ray3f::releaseRef() {
    if (--refCount == 0) delete this;
}

// ---- Triangle3d ----

Triangle3d::Triangle3d() : normal(), p0(), p1(), p2(), refCount(1) {}

Triangle3d::Triangle3d(const Vector3f& a, const Vector3f& b, const Vector3f& c) : Triangle3d() {
    setValues(a, b, c);
}

Triangle3d::Triangle3d(const Triangle3d& other)
    : normal(other.normal), p0(other.p0), p1(other.p1), p2(other.p2), refCount(1) {}

Triangle3d& Triangle3d::operator=(const Triangle3d& other) {
    normal = other.normal;
    p0 = other.p0;
    p1 = other.p1;
    p2 = other.p2;
    return *this;
}

// The normal follows the winding: (0,0,0), (1,0,0), (0,1,0) gives (0, 0, 1), and swapping two
// vertices flips it. The return value is true for every input, collinear points included, so it
// does not report a degenerate triangle.
bool Triangle3d::setValues(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
    // Read everything before writing: the arguments may be this triangle's own vertices.
    const Vector3f n = (b - a).cross(c - a);
    const Vector3f va(a), vb(b), vc(c);
    p0 = va;
    p1 = vb;
    p2 = vc;
    normal = n;
    normal.normalize();
    return true;
}

void Triangle3d::addRef() { ++refCount; }

void Triangle3d::releaseRef() {
    if (--refCount == 0) delete this;
}

// ---- Plane3d ----

Plane3d::Plane3d() : refCount(1), normal(), point(), d(0.0f) {}

Plane3d::Plane3d(const Vector3f& normal_, const Vector3f& point_) : Plane3d() { init(normal_, point_); }

Plane3d::Plane3d(float a, float b, float c, float d_) : Plane3d() { init(a, b, c, d_); }

Plane3d::Plane3d(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3) : Plane3d() { init(p1, p2, p3); }

// A copy is a separate object with one holder, whatever the source's count.
Plane3d::Plane3d(const Plane3d& other) : refCount(1), normal(other.normal), point(other.point), d(other.d) {}

Plane3d& Plane3d::operator=(const Plane3d& other) {
    normal = other.normal;
    point = other.point;
    d = other.d;
    return *this;
}

// d is chosen so that normal·p + d is 0 on the plane. Normal (0, 0, 2) through (1, 1, 3) gives n =
// (0, 0, 1) and d = −3. The locals are complete before any field is written, so this plane's own
// normal and point may be passed in.
void Plane3d::init(const Vector3f& normal_, const Vector3f& point_) {
    Vector3f n(normal_);
    n.normalize();
    const Vector3f p(point_);
    normal = n;
    point = p;
    d = -n.dot(p);
}

// The side the normal points to depends on the order of the points, with the same winding rule as
// Triangle3d::setValues.
void Plane3d::init(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3) {
    init((p2 - p1).cross(p3 - p1), p1);
}

// The coefficients are stored as given, with no scaling to unit length; normalize can do that
// afterwards. Only normal and d are written.
void Plane3d::init(float a, float b, float c, float d_) {
    normal.setValues(a, b, c);
    d = d_;
}

void Plane3d::init(const Vector3f& normal_, float d_) {
    normal = normal_;
    d = d_;
}

// Relies on the triangle's normal being up to date: vertices changed directly, without setValues,
// would leave it stale.
void Plane3d::init(const Triangle3d& triangle) {
    normal = triangle.normal;
    point = triangle.p0;
    d = -normal.dot(point);
}

// d is divided along with the normal so that the plane stays where it is: normal (0, 0, 2) with d
// = −6 becomes (0, 0, 1) with d = −3, still z = 3. A normal too short to divide by leaves
// everything unchanged.
void Plane3d::normalize() {
    const float len = normal.length();
    if (isWithinTolerance(len)) return;
    normal.x /= len;
    normal.y /= len;
    normal.z /= len;
    d /= len;
}

void Plane3d::addRef() { ++refCount; }

void Plane3d::releaseRef() {
    if (--refCount == 0) delete this;
}

// ---- Sphere3d ----

Sphere3d::Sphere3d() : centre(), radius(0.0f), refCount(1) {}

// The radius is stored unchecked, so a negative one is kept.
Sphere3d::Sphere3d(const Vector3f& centre_, float radius_) : centre(centre_), radius(radius_), refCount(1) {}

Sphere3d::Sphere3d(const Sphere3d& other) : centre(other.centre), radius(other.radius), refCount(1) {}

Sphere3d& Sphere3d::operator=(const Sphere3d& other) {
    centre = other.centre;
    radius = other.radius;
    return *this;
}

void Sphere3d::setValues(const Vector3f& centre_, float radius_) {
    centre = centre_;
    radius = radius_;
}

void Sphere3d::addRef() { ++refCount; }

// The object must have been made with new, since reaching 0 deletes it; one on the stack must not
// be released down to 0.
void Sphere3d::releaseRef() {
    if (--refCount == 0) delete this;
}

}  // namespace Korrin
