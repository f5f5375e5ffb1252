// engine/math/math_util.cpp
#include "engine/math/math_util.h"

#include <cmath>

namespace Korrin {

namespace {

// Thresholds of the ray-sphere test (a float constant, not the general tolerance).
constexpr float kSphereEpsilon = 0.001f;

// X (already on the triangle's plane) inside p0, p1, p2, edges and vertices
// included; a degenerate triangle holds nothing.
bool pointInTriangle(const Vector3f& X, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2) {
    // Solves w = s·u + t·v from its dot products with u and v. For (0,0,0), (2,0,0), (0,2,0) and X
    // = (1,0.5,0), D is −16, s is 0.5 and t is 0.25; their sum 0.75 is at most 1, so X is inside.
    const Vector3f u = p1 - p0;
    const Vector3f v = p2 - p0;
    const Vector3f w = X - p0;
    const float uu = u.dot(u);
    const float vv = v.dot(v);
    const float uv = u.dot(v);
    const float wu = w.dot(u);
    const float wv = w.dot(v);
    const float D = uv * uv - uu * vv;
    if (D == 0.0f) return false;
    const float s = (uv * wv - vv * wu) / D;
    if (s < 0.0f) return false;
    const float t = (uv * wu - uu * wv) / D;
    if (t < 0.0f) return false;
    return s + t <= 1.0f;
}

// Whether r = num / den lies in [0, 1]. den is 0 only for a segment whose end
// is its start; it then holds the crossing only when that lies at the start.
bool withinSegment(float num, float den) {
    if (den == 0.0f) return num == 0.0f;
    const float r = num / den;
    return r >= 0.0f && r <= 1.0f;
}

// The plane through p0 with normal (p1 − p0) × (p2 − p0), normalised.
Plane3d planeOfVertices(const Triangle3d& t) { return Plane3d((t.p1 - t.p0).cross(t.p2 - t.p0), t.p0); }

}  // namespace

// ---- DistanceMathUtil ----

float DistanceMathUtil::distance_PointToPoint(const Vector3f& a, const Vector3f& b) { return (a - b).length(); }

// The squared distance saves a square root; compare it with squared limits.
float DistanceMathUtil::distance_PointToPoint_pow(const Vector3f& a, const Vector3f& b) {
    const Vector3f v = a - b;
    return v.dot(v);
}

float DistanceMathUtil::distance_PointToPlane(const Plane3d& plane, const Vector3f& p) {
    // Dividing by the length lets the normal have any scale: normal (0,0,2) with d −4 and a point
    // at z = 5 gives 6 / 2 = 3. A normal of no length gives 0.
    const float len = plane.normal.length();
    if (isWithinTolerance(len)) return 0.0f;
    return std::fabs(plane.normal.dot(p) + plane.d) / len;
}

float DistanceMathUtil::distance_PointToPlane_NegPlu(const Plane3d& plane, const Vector3f& p) {
    const float len = plane.normal.length();
    if (isWithinTolerance(len)) return 0.0f;
    // Keeps the sign: positive on the side the normal points to, negative on the other.
    return (plane.normal.dot(p) + plane.d) / len;
}

float DistanceMathUtil::distance_PointToLine(const Line3f& line, const Vector3f& p) {
    // Any second point on the line would do, as the factor 10 cancels in the division by the
    // segment's length.
    const LineSegment3f segment(line.point, line.point + line.direction * 10.0f);
    return distance_PointToLineSegment_InPro(segment, p);
}

float DistanceMathUtil::distance_PointToLineSegment_InPro(const LineSegment3f& segment, const Vector3f& p) {
    const Vector3f a = p - segment.point;
    const Vector3f b = segment.end - segment.point;
    // The cross product's length is the area of a parallelogram on b, so dividing by b's length
    // gives its height. This measures to the endless line: from (0,0,0)–(4,0,0), both (2,3,0) and
    // (9,3,0) give 12 / 4 = 3.
    const Vector3f c = a.cross(b);
    const float bLen = b.length();
    if (isWithinTolerance(bLen)) return 0.0f;
    return c.length() / bLen;
}

float DistanceMathUtil::distance_PointToLineSegment(const LineSegment3f& segment, const Vector3f& p) {
    const Vector3f& s = segment.point;
    const Vector3f& e = segment.end;
    const Vector3f se = e - s;
    // Beyond either end the nearest point is that end: for (0,0,0)–(4,0,0), the point (9,3,0) is
    // about 5.83 away, not 3. A segment of no length also returns here, as its dot product is 0.
    if (se.dot(p - s) <= 0.0f) return (p - s).length();
    if (se.dot(p - e) >= 0.0f) return (p - e).length();
    return distance_PointToLineSegment_InPro(segment, p);
}

float DistanceMathUtil::distance_PointToTriangle(const Triangle3d& triangle, const Vector3f& p) {
    const Vector3f& n = triangle.normal;
    // This d puts p0 on the plane, since n·p0 + d is then 0.
    const Plane3d plane(n.x, n.y, n.z, -n.dot(triangle.p0));
    const Ray3f ray(n * -1.0f, p);
    Vector3f hit;
    if (IntersectMathUtil::intersect_RayToTriangle(hit, ray, triangle)) return distance_PointToPlane(plane, p);
    // Each edge distance stops at the edge's ends, so the corners need no test of their own.
    const float d01 = distance_PointToLineSegment(LineSegment3f(triangle.p0, triangle.p1), p);
    const float d02 = distance_PointToLineSegment(LineSegment3f(triangle.p0, triangle.p2), p);
    const float d12 = distance_PointToLineSegment(LineSegment3f(triangle.p1, triangle.p2), p);
    float best = d01;
    if (d02 < best) best = d02;
    if (d12 < best) best = d12;
    return best;
}

// ---- IntersectMathUtil ----

bool IntersectMathUtil::intersect_LineToPlane(Vector3f& out, const Line3f& line, const Plane3d& plane) {
    const Vector3f& n = plane.normal;
    const Vector3f& p0 = line.point;
    // A parallel line gives no crossing, even when it lies in the plane, and out stays as it was.
    if (isWithinTolerance(n.dot(line.direction))) return false;
    Vector3f dirUnit(line.direction);
    dirUnit.normalize();
    const Vector3f e = (p0 + dirUnit) - p0;
    const float den = n.dot(e);
    // Far from the origin p0 + D̂ − p0 may round to 0; there is no crossing to give.
    if (den == 0.0f) return false;
    // From (0,0,5) along (0,0,−1) to the plane z = 2, t is −3 / −1 = 3. A negative t is a crossing
    // behind the start, which callers with a ray or segment must reject themselves.
    const float t = n.dot(plane.point - p0) / den;
    out = p0 + dirUnit * t;
    return true;
}

bool IntersectMathUtil::intersect_LineSegmentToPlane(Vector3f& out, const LineSegment3f& segment,
                                                     const Plane3d& plane) {
    if (!intersect_LineToPlane(out, Line3f(segment.point, segment.direction), plane)) return false;
    const Vector3f& n = plane.normal;
    // Compares depths along the normal: a start 4 above the plane and an end 1 below give −4 / −5
    // = 0.8, inside. On a crossing past the ends out has already been written, so use it only when
    // the result is true.
    return withinSegment(n.dot(out - segment.point), n.dot(segment.end - segment.point));
}

bool IntersectMathUtil::intersect_RayToSphere(Vector3f& out, const Ray3f& ray, const Sphere3d& sphere) {
    const Vector3f& o = ray.point;
    // Solve along the unit direction: a ray carried into a scaled object's
    // frame is not unit length, and treating it as such misses or hits wrongly.
    if (isWithinTolerance(ray.direction.length())) return false;
    Vector3f dirUnit(ray.direction);
    dirUnit.normalize();
    const Vector3f l = o - sphere.centre;
    // With a unit direction the quadratic's leading factor is 1 and drops out. From (0,0,5) along
    // (0,0,−1) to a unit sphere at the origin, b is −10, c is 24 and disc is 4, so the roots are 4
    // and 6 and out is (0,0,1).
    const float b = 2.0f * dirUnit.dot(l);
    const float c = l.dot(l) - sphere.radius * sphere.radius;
    const float disc = b * b - 4.0f * c;
    // A ray that just touches the sphere has disc near 0 and counts as a miss.
    if (disc < kSphereEpsilon) return false;
    const float s = std::sqrt(disc);
    const float tNear = (-b - s) / 2.0f;
    const float tFar = (-b + s) / 2.0f;
    float t;
    // The nearer crossing wins if it is in front of the start. From inside the sphere it lies
    // behind, so the exit point is given instead.
    if (tNear >= kSphereEpsilon) {
        t = tNear;
    } else if (tFar >= kSphereEpsilon) {
        t = tFar;
    } else {
        return false;
    }
    out = o + dirUnit * t;
    return true;
}

bool IntersectMathUtil::intersect_LineToTriangle(Vector3f& out, const Line3f& line, const Triangle3d& triangle) {
    if (isWithinTolerance(line.direction.dot(triangle.normal))) return false;
    if (!intersect_LineToPlane(out, line, planeOfVertices(triangle))) return false;
    return pointInTriangle(out, triangle.p0, triangle.p1, triangle.p2);
}

bool IntersectMathUtil::intersect_RayToTriangle(Vector3f& out, const Ray3f& ray, const Triangle3d& triangle) {
    if (!intersect_LineToPlane(out, Line3f(ray.point, ray.direction), planeOfVertices(triangle))) return false;
    // Rejects a crossing behind the start; a ray that starts on the plane still counts.
    if (ray.direction.dot(out - ray.point) < 0.0f) return false;
    return pointInTriangle(out, triangle.p0, triangle.p1, triangle.p2);
}

bool IntersectMathUtil::intersect_LineSegmentToTriangle(Vector3f& out, const LineSegment3f& segment,
                                                        const Triangle3d& triangle) {
    // Uses the stored normal, not one worked out from the vertices as the line and ray tests do,
    // so it must match them: pointInTriangle expects a point on their plane.
    const Plane3d plane(triangle.normal, triangle.p0);
    if (!intersect_LineToPlane(out, Line3f(segment.point, segment.direction), plane)) return false;
    const Vector3f& n = plane.normal;
    if (!withinSegment(n.dot(out - segment.point), n.dot(segment.end - segment.point))) return false;
    return pointInTriangle(out, triangle.p0, triangle.p1, triangle.p2);
}

}  // namespace Korrin
