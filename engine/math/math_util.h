// engine/math/math_util.h
// DistanceMathUtil and IntersectMathUtil: the static measuring and
// intersection functions over the primitives of engine/math/shapes.h
// used by picking (ray against sphere and triangle) and by the
// collision tests (distances, segment and line tests).
//
// Every intersect_ function returns whether the shapes meet and writes the
// point into its first argument. As soon as the line has met the plane, out
// holds that crossing, also when the function then returns false; when the
// line misses the plane out is left as it was.
// Lines extend both ways, rays start at their origin; no test rejects a
// triangle by the side it faces. Stateless; callable from any thread.
#pragma once

#include "engine/math/shapes.h"
#include "engine/math/vector.h"

namespace Korrin {

class DistanceMathUtil {
public:
    // |a − b|.
    static float distance_PointToPoint(const Vector3f& a, const Vector3f& b);
    // |a − b|², without the square root.
    static float distance_PointToPoint_pow(const Vector3f& a, const Vector3f& b);
    // |normal·p + d| / |normal|; 0 when |normal| is within the tolerance.
    static float distance_PointToPlane(const Plane3d& plane, const Vector3f& p);
    // Signed (normal·p + d) / |normal|, positive on the side the normal points
    // to; 0 when |normal| is within the tolerance (rather than dividing by it).
    static float distance_PointToPlane_NegPlu(const Plane3d& plane, const Vector3f& p);
    // Distance to the infinite line; 0 for a line with a zero direction.
    static float distance_PointToLine(const Line3f& line, const Vector3f& p);
    // Distance to the infinite line through the segment's start and end; 0
    // when they coincide.
    static float distance_PointToLineSegment_InPro(const LineSegment3f& segment, const Vector3f& p);
    // Distance to the segment itself (nearest of start, end or interior).
    static float distance_PointToLineSegment(const LineSegment3f& segment, const Vector3f& p);
    // The plane distance when p lies in front of the triangle (on its normal's
    // side) over its interior; otherwise the distance to the nearest edge, even
    // straight behind the interior.
    static float distance_PointToTriangle(const Triangle3d& triangle, const Vector3f& p);

private:
    DistanceMathUtil();
};

class IntersectMathUtil {
public:
    // Hits unless the line is parallel to the plane (|normal·direction| within
    // the tolerance). The plane is taken by its normal and its stored point,
    // not by d.
    static bool intersect_LineToPlane(Vector3f& out, const Line3f& line, const Plane3d& plane);
    // The crossing lies between start and end, both included.
    static bool intersect_LineSegmentToPlane(Vector3f& out, const LineSegment3f& segment, const Plane3d& plane);
    // The ray enters or leaves the sphere at least 0.001 ahead of its origin
    // (a grazing ray misses). The direction need not be unit length: the
    // quadratic is solved along the normalised direction, so a ray carried into
    // a scaled object's frame still hits. A zero direction never hits.
    static bool intersect_RayToSphere(Vector3f& out, const Ray3f& ray, const Sphere3d& sphere);
    // The line crosses the triangle, edges included.
    static bool intersect_LineToTriangle(Vector3f& out, const Line3f& line, const Triangle3d& triangle);
    // The crossing is inside the triangle and not behind the origin (a crossing
    // at the origin counts).
    static bool intersect_RayToTriangle(Vector3f& out, const Ray3f& ray, const Triangle3d& triangle);
    // The crossing is inside the triangle and between start and end.
    static bool intersect_LineSegmentToTriangle(Vector3f& out, const LineSegment3f& segment,
                                                const Triangle3d& triangle);

private:
    IntersectMathUtil();
};

}  // namespace Korrin
