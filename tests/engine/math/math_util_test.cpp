// tests/engine/math/math_util_test.cpp
#include "engine/math/math_util.h"

#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using Korrin::DistanceMathUtil;
using Korrin::IntersectMathUtil;
using Korrin::Line3f;
using Korrin::LineSegment3f;
using Korrin::Matrix4f;
using Korrin::Plane3d;
using Korrin::Quaternion;
using Korrin::Ray3f;
using Korrin::Sphere3d;
using Korrin::Triangle3d;
using Korrin::Vector3f;

namespace {

// Compares component by component, since the results are rounded floats. An eps of 0 asks for
// exact equality, which suits kUntouched: a float holds -777 exactly, so a value left alone still
// matches. A NaN component fails with any eps, as no comparison with NaN holds.
void expectVec(const Vector3f& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Never a result: shows that out was left alone.
const Vector3f kUntouched(-777, -777, -777);

// Counter-clockwise seen from +z: normal (0, 0, 1), lying in z = -5.
Triangle3d facingUp(float z = -5.0f) {
    // The edges from the first corner are (2, 0, 0) and (1, 2, 0); their cross product is (0, 0,
    // 4), pointing to +z. The base runs from x = -1 to 1 at y = -1 and the apex is at y = 1, so
    // the half width at height y is (1 - y) / 2, which is 0.5 at y = 0. The hit and miss points
    // below rest on these numbers.
    return Triangle3d(Vector3f(-1, -1, z), Vector3f(1, -1, z), Vector3f(0, 1, z));
}

}  // namespace

// ---- distances ----

TEST(DistanceMathUtil, PointToPoint) {
    // The difference is (3, 4, 0), so the distance is 5.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPoint(Vector3f(1, 1, 1), Vector3f(4, 5, 1)), 5.0f);
    // The _pow form gives the square, 9 + 16 = 25, so compare its result with squared limits only.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPoint_pow(Vector3f(1, 1, 1), Vector3f(4, 5, 1)), 25.0f);
}

TEST(DistanceMathUtil, PointToPlane) {
    const Plane3d ground(Vector3f(0, 1, 0), Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPlane(ground, Vector3f(1, 3, 2)), 3.0f);
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPlane(ground, Vector3f(1, -3, 2)), 3.0f);
    // The _NegPlu form keeps the sign: positive on the side the normal points to, negative behind
    // it. The plain form drops it.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPlane_NegPlu(ground, Vector3f(1, 3, 2)), 3.0f);
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPlane_NegPlu(ground, Vector3f(1, -3, 2)), -3.0f);

    // Coefficients are divided by |normal|: 2y - 4 = 0 is y = 2.
    const Plane3d raised(0, 2, 0, -4);
    // (2 * 5 - 4) / 2 = 3; without the division by the length of the normal it would be 6.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPlane(raised, Vector3f(0, 5, 0)), 3.0f);
    // (2 * 0 - 4) / 2 = -2, as the origin lies on the side away from the normal.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToPlane_NegPlu(raised, Vector3f(0, 0, 0)), -2.0f);

    // A plane with no normal: 0 for both (the signed one must not divide by zero).
    const Plane3d none(0, 0, 0, 5);
    // Compared exactly, because 0 is a fixed answer here and not a rounded one. A caller cannot
    // tell it from the answer for a point on the plane.
    EXPECT_EQ(DistanceMathUtil::distance_PointToPlane(none, Vector3f(1, 2, 3)), 0.0f);
    EXPECT_EQ(DistanceMathUtil::distance_PointToPlane_NegPlu(none, Vector3f(1, 2, 3)), 0.0f);
}

TEST(DistanceMathUtil, PointToLine) {
    // Line3f takes a point and then a direction; Ray3f, further down, takes the direction first.
    const Line3f xAxis(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    // A line has no ends, so x does not matter: sqrt(3 * 3 + 4 * 4) = 5 at x = 50 and at x = -50.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToLine(xAxis, Vector3f(50, 3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToLine(xAxis, Vector3f(-50, 3, 4)), 5.0f);
    const Line3f longDirection(Vector3f(0, 1, 0), Vector3f(0, 0, 7));
    // The offset from the line's point is (2, 0, -9). Its cross product with (0, 0, 7) has length
    // 14, which gives the distance 2 only after division by the direction's length, 7.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToLine(longDirection, Vector3f(2, 1, -9)), 2.0f);
    const Line3f noDirection(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // With no direction the answer is 0, not the distance 5 to the stored point.
    EXPECT_EQ(DistanceMathUtil::distance_PointToLine(noDirection, Vector3f(3, 4, 0)), 0.0f);
}

TEST(DistanceMathUtil, PointToLineSegmentInProMeasuresToTheWholeLine) {
    const LineSegment3f s(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    // The point is 4 past the end at x = 1, so the segment itself is 5 away; the 3 expected here
    // is the distance to the line through it. Where the ends matter, distance_PointToLineSegment
    // is the one to call.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToLineSegment_InPro(s, Vector3f(5, 3, 0)), 3.0f);
    const LineSegment3f point(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    // Equal ends give no direction, and so 0, while distance_PointToLineSegment measures to the
    // point itself.
    EXPECT_EQ(DistanceMathUtil::distance_PointToLineSegment_InPro(point, Vector3f(5, 3, 0)), 0.0f);
}

TEST(DistanceMathUtil, PointToLineSegment) {
    const LineSegment3f s(Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    struct Case {
        const char* what;
        Vector3f p;
        float expected;
    };
    // Past the end the offset from (2, 0, 0) is (3, 4, 0), and before the start it is (-3, 4, 0),
    // so both give 5. The two abeam cases sit on the border between an end and the middle, where
    // measuring to the end and to the line must agree on 3.
    const Case cases[] = {
        {"beyond the end", Vector3f(5, 4, 0), 5.0f},
        {"abeam of the end", Vector3f(2, 3, 0), 3.0f},
        {"abeam of the start", Vector3f(0, 0, 3), 3.0f},
        {"before the start", Vector3f(-3, 4, 0), 5.0f},
        {"over the middle", Vector3f(1, 3, 4), 5.0f},
        {"on the segment", Vector3f(1.5f, 0, 0), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToLineSegment(s, c.p), c.expected) << c.what;
    }
    const LineSegment3f point(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    // Measured as a single point: z goes from 1 to 4, so 3.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToLineSegment(point, Vector3f(1, 1, 4)), 3.0f);
}

TEST(DistanceMathUtil, PointToTriangle) {
    // Lies in z = 0, so the z of each tested point is its signed height over the face. The point
    // (4, -5, 0) below is (3, -4, 0) away from the corner (1, -1, 0), hence 5.
    const Triangle3d t = facingUp(0.0f);
    // In front of the interior: the plane distance.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToTriangle(t, Vector3f(0, 0, 2)), 2.0f);
    // Straight behind the interior: the nearest edge (p1-p2 and p0-p2 are
    // 1/sqrt(5) away in the plane; p0-p1 is 1 away).
    EXPECT_NEAR(DistanceMathUtil::distance_PointToTriangle(t, Vector3f(0, 0, -2)), std::sqrt(4.2f), 1e-5f);
    // In front but beside the triangle: the nearest edge or vertex.
    EXPECT_NEAR(DistanceMathUtil::distance_PointToTriangle(t, Vector3f(4, -5, 0)), 5.0f, 1e-5f);
    // The nearest point is (0, -1, 0) on the base, an offset of (0, -2, 1), so sqrt(4 + 1). The
    // plane distance, 1, would be too small, as the point is not over the triangle.
    EXPECT_NEAR(DistanceMathUtil::distance_PointToTriangle(t, Vector3f(0, -3, 1)), std::sqrt(5.0f), 1e-5f);
    // A degenerate triangle has no face: the distance to its segments, never NaN.
    const Triangle3d flat(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0));
    // The corners lie on the x axis from 0 to 2. The nearest point is (1, 0, 0), and the offset
    // (0, 3, 4) gives 5.
    EXPECT_FLOAT_EQ(DistanceMathUtil::distance_PointToTriangle(flat, Vector3f(1, 3, 4)), 5.0f);
}

// ---- line and segment against plane ----

TEST(IntersectMathUtil, LineToPlane) {
    // The normal comes first, then a point on the plane: this is y = 1. The crossing is point + r
    // * direction with r = (1 - point.y) / direction.y.
    const Plane3d y1(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    Vector3f out = kUntouched;
    // r = (1 - 5) / -2 = 2, so the direction need not be a unit vector.
    EXPECT_TRUE(IntersectMathUtil::intersect_LineToPlane(out, Line3f(Vector3f(2, 5, 3), Vector3f(0, -2, 0)), y1));
    expectVec(out, 2, 1, 3);
    // The whole line counts: the crossing may lie behind the point.
    out = kUntouched;
    // r = (1 - 5) / 1 = -4. A line accepts a negative step, which the ray and segment tests below
    // count as a miss.
    EXPECT_TRUE(IntersectMathUtil::intersect_LineToPlane(out, Line3f(Vector3f(2, 5, 3), Vector3f(0, 1, 0)), y1));
    expectVec(out, 2, 1, 3);
    out = kUntouched;
    // r = 4 moves x from 0 to 4 while y falls from 5 to 1.
    EXPECT_TRUE(IntersectMathUtil::intersect_LineToPlane(out, Line3f(Vector3f(0, 5, 0), Vector3f(1, -1, 0)), y1));
    expectVec(out, 4, 1, 0);
    // Parallel: false, out untouched.
    out = kUntouched;
    // (1, 0, 1) is at right angles to the normal, so the divisor of r is 0 and there is no
    // crossing to write.
    EXPECT_FALSE(IntersectMathUtil::intersect_LineToPlane(out, Line3f(Vector3f(0, 5, 0), Vector3f(1, 0, 1)), y1));
    expectVec(out, -777, -777, -777, 0.0f);
    // No direction: parallel to every plane.
    EXPECT_FALSE(IntersectMathUtil::intersect_LineToPlane(out, Line3f(Vector3f(0, 5, 0), Vector3f(0, 0, 0)), y1));
    // out was not reset after the call before, so this shows that neither failing call wrote to
    // it.
    expectVec(out, -777, -777, -777, 0.0f);
}

TEST(IntersectMathUtil, LineToPlaneTakesThePlaneByItsStoredPointNotD) {
    // y - 1 = 0 given by coefficients: the stored point is the origin, so the
    // line meets the plane through the origin with that normal.
    const Plane3d byCoefficients(0, 1, 0, -1);
    Vector3f out;
    EXPECT_TRUE(IntersectMathUtil::intersect_LineToPlane(out, Line3f(Vector3f(0, 5, 0), Vector3f(0, -1, 0)),
                                                         byCoefficients));
    // By its coefficients the plane is y = 1, which would be met at (0, 1, 0). The distance
    // functions do use the coefficients, as the raised plane above shows, so a plane meant for
    // both is best built from a normal and a point.
    expectVec(out, 0, 0, 0);
}

TEST(IntersectMathUtil, LineSegmentToPlane) {
    const Plane3d y1(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    struct Case {
        const char* what;
        Vector3f start, end;
        bool hit;
    };
    // Here r = (1 - start.y) / (end.y - start.y), and a hit needs r from 0 to 1 with both ends
    // included. In order the cases give 0.4, 1, 0, 4/3 and -0.5. They share x = 0 and z = 0, so
    // the crossing is the same for all.
    const Case cases[] = {
        {"through", Vector3f(0, 5, 0), Vector3f(0, -5, 0), true},
        {"ending on the plane (r = 1)", Vector3f(0, 5, 0), Vector3f(0, 1, 0), true},
        {"starting on the plane (r = 0)", Vector3f(0, 1, 0), Vector3f(0, 3, 0), true},
        {"stopping short", Vector3f(0, 5, 0), Vector3f(0, 2, 0), false},
        {"starting past it", Vector3f(0, -1, 0), Vector3f(0, -5, 0), false},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so that the crossing of an earlier one cannot pass for a new
        // result.
        Vector3f out = kUntouched;
        EXPECT_EQ(IntersectMathUtil::intersect_LineSegmentToPlane(out, LineSegment3f(c.start, c.end), y1), c.hit)
            << c.what;
        // The crossing is written either way once the line meets the plane.
        expectVec(out, 0, 1, 0);
    }
    Vector3f out = kUntouched;
    // Both ends are at y = 5, so the segment is parallel and out stays as it was, unlike after the
    // misses above. A false result alone does not tell a caller whether out was written.
    EXPECT_FALSE(IntersectMathUtil::intersect_LineSegmentToPlane(
        out, LineSegment3f(Vector3f(0, 5, 0), Vector3f(3, 5, 0)), y1));
    expectVec(out, -777, -777, -777, 0.0f);
}

TEST(IntersectMathUtil, LineSegmentOfNoLengthMeetsAPlaneOnlyWhereItLies) {
    const Plane3d y1(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    Vector3f out;
    // The form with three arguments takes a start, a direction and a length. The length is 0 and
    // the start already lies at y = 1, so the start is itself the crossing.
    EXPECT_TRUE(IntersectMathUtil::intersect_LineSegmentToPlane(
        out, LineSegment3f(Vector3f(2, 1, 0), Vector3f(0, 1, 0), 0.0f), y1));
    expectVec(out, 2, 1, 0);
    // The start is 2 above the plane. The line along its direction would cross it, but a length of
    // 0 covers none of that way.
    EXPECT_FALSE(IntersectMathUtil::intersect_LineSegmentToPlane(
        out, LineSegment3f(Vector3f(2, 3, 0), Vector3f(0, 1, 0), 0.0f), y1));
}

// ---- ray against sphere ----

TEST(IntersectMathUtil, RayToSphere) {
    // On the z axis this sphere runs from z = -8 to z = -12.
    const Sphere3d s(Vector3f(0, 0, -10), 2.0f);
    struct Case {
        const char* what;
        Ray3f ray;
        bool hit;
        Vector3f point;
    };
    // Ray3f takes the direction first and the origin second. From (0, 1, -10), 1 off the centre,
    // the way out is sqrt(2 * 2 - 1 * 1) = sqrt(3) along z. A tangent ray touches at one point and
    // counts as a miss. In the last case the origin is on the surface: the two solutions are -4
    // and 0, and 0 is no hit.
    const Case cases[] = {
        {"from outside: the entry point", Ray3f(Vector3f(0, 0, -1), Vector3f(0, 0, 0)), true, Vector3f(0, 0, -8)},
        {"from the centre: one radius ahead", Ray3f(Vector3f(1, 0, 0), Vector3f(0, 0, -10)), true,
         Vector3f(2, 0, -10)},
        {"from inside, off centre: the exit", Ray3f(Vector3f(0, 0, -1), Vector3f(0, 1, -10)), true,
         Vector3f(0, 1, -10 - std::sqrt(3.0f))},
        {"pointing away", Ray3f(Vector3f(0, 0, 1), Vector3f(0, 0, 0)), false, kUntouched},
        {"passing beside", Ray3f(Vector3f(0, 0, -1), Vector3f(0, 3, 0)), false, kUntouched},
        {"grazing (tangent)", Ray3f(Vector3f(0, 0, -1), Vector3f(0, 2, 0)), false, kUntouched},
        {"origin on the far side, pointing away", Ray3f(Vector3f(0, 0, -1), Vector3f(0, 0, -12)), false,
         kUntouched},
    };
    for (const Case& c : cases) {
        Vector3f out = kUntouched;
        EXPECT_EQ(IntersectMathUtil::intersect_RayToSphere(out, c.ray, s), c.hit) << c.what;
        // Checked after misses too: they leave out alone here, even when the line behind the ray
        // meets the sphere.
        expectVec(out, c.point.x, c.point.y, c.point.z, 1e-4f);
    }
}

TEST(IntersectMathUtil, RayToSphereUsesTheSecondArgumentAsOrigin) {
    const Sphere3d s(Vector3f(10, 0, 0), 1.0f);
    Vector3f out;
    // Direction (1, 0, 0), origin (5, 0, 0): the hit is at (9, 0, 0).
    EXPECT_TRUE(IntersectMathUtil::intersect_RayToSphere(out, Ray3f(Vector3f(1, 0, 0), Vector3f(5, 0, 0)), s));
    // The sphere spans x = 9 to 11, so the ray enters it 4 units from its origin.
    expectVec(out, 9, 0, 0);
}

TEST(IntersectMathUtil, RayToSphereSolvesAlongTheNormalisedDirection) {
    // Using the raw direction in the quadratic: a direction of
    // length 5 put the hit at (0, 0, -0.97) instead of the entry point.
    const Sphere3d s(Vector3f(0, 0, -10), 2.0f);
    // With a raw direction of length 5, and the factor of the squared term taken as 1, the nearer
    // root is (100 - sqrt(100 * 100 - 4 * 96)) / 2, about 0.97. With a unit direction it is (20 -
    // sqrt(20 * 20 - 4 * 96)) / 2 = 8, whatever the length passed in.
    for (float length : {0.25f, 1.0f, 5.0f, 1000.0f}) {
        Vector3f out;
        EXPECT_TRUE(IntersectMathUtil::intersect_RayToSphere(out, Ray3f(Vector3f(0, 0, -length), Vector3f()), s))
            << length;
        expectVec(out, 0, 0, -8, 1e-4f);
    }
}

TEST(IntersectMathUtil, PickOnAScaledEntityHits) {
    // The pick ray is carried into the object's frame by the world-to-object
    // transform; with a scale of 4 its direction shrinks to length 0.25
    // (picking does not normalise it again). The unit sphere of the model
    // must still be hit, where the ray enters it.
    const Vector3f position(0, 0, -20);
    const Quaternion direction;
    const Vector3f scale(4, 4, 4);
    Matrix4f toObject;
    toObject.setTransormMatrixAnti(&position, &direction, &scale);
    // The eye at the world origin is 20 away from the object, and the scale divides that by 4, so
    // this is (0, 0, 5).
    const Vector3f origin = toObject * Vector3f(0, 0, 0);
    // A direction has no position, so only the 3x3 part is applied and the translation is left
    // out: (0, 0, -1) becomes (0, 0, -0.25).
    const Vector3f dir = toObject.getMatrix3f() * Vector3f(0, 0, -1);
    // An ASSERT, because the checks after it say nothing about short directions unless this one
    // really has length 0.25.
    ASSERT_NEAR(dir.length(), 0.25f, 1e-6f);

    Vector3f out;
    EXPECT_TRUE(IntersectMathUtil::intersect_RayToSphere(out, Ray3f(dir, origin), Sphere3d(Vector3f(), 1.0f)));
    expectVec(out, 0, 0, 1);
    Matrix4f toWorld;
    toWorld.setTransormMatrix(&position, &direction, &scale);
    // Back in the world, z = 1 * 4 - 20 = -16, the near side of a sphere of radius 4 around z =
    // -20.
    expectVec(toWorld * out, 0, 0, -16, 1e-4f);
}

TEST(IntersectMathUtil, RayWithoutDirectionNeverHitsASphere) {
    const Sphere3d s(Vector3f(0, 0, 0), 2.0f);
    Vector3f out = kUntouched;
    // Tried from the centre and then from outside. A zero direction cannot be normalised, so even
    // from inside, where a ray with a direction would hit, the answer is a miss.
    EXPECT_FALSE(IntersectMathUtil::intersect_RayToSphere(out, Ray3f(Vector3f(), Vector3f(0, 0, 0)), s));
    EXPECT_FALSE(IntersectMathUtil::intersect_RayToSphere(out, Ray3f(Vector3f(), Vector3f(0, 0, 5)), s));
    expectVec(out, -777, -777, -777, 0.0f);
}

// ---- against triangles ----

TEST(IntersectMathUtil, RayToTriangle) {
    const Triangle3d t = facingUp();
    struct Case {
        const char* what;
        Ray3f ray;
        bool hit;
        // The point hit; on a miss, the crossing with the triangle's plane if the ray's line has
        // one, else kUntouched.
        Vector3f point;
    };
    // The slanted ray reaches z = -5 at half its direction, where x = 0.25 is within the half
    // width of 0.5. An edge, a corner and an origin on the face all count as hits. With the
    // triangle behind the origin the step is -5: the call returns false but has already written
    // the crossing.
    const Case cases[] = {
        {"straight down the middle", Ray3f(Vector3f(0, 0, -1), Vector3f(0, 0, 0)), true, Vector3f(0, 0, -5)},
        {"from behind (no side is culled)", Ray3f(Vector3f(0, 0, 3), Vector3f(0, 0, -10)), true,
         Vector3f(0, 0, -5)},
        {"slanted, long direction", Ray3f(Vector3f(0.5f, 0, -10), Vector3f(0, 0, 0)), true, Vector3f(0.25f, 0, -5)},
        {"onto an edge", Ray3f(Vector3f(0, 0, -1), Vector3f(0, -1, 0)), true, Vector3f(0, -1, -5)},
        {"onto a vertex", Ray3f(Vector3f(0, 0, -1), Vector3f(0, 1, 0)), true, Vector3f(0, 1, -5)},
        {"origin on the triangle", Ray3f(Vector3f(0, 0, -1), Vector3f(0.1f, 0.1f, -5)), true,
         Vector3f(0.1f, 0.1f, -5)},
        {"beside it (crossing written)", Ray3f(Vector3f(0, 0, -1), Vector3f(3, 0, 0)), false, Vector3f(3, 0, -5)},
        {"behind the origin (crossing written)", Ray3f(Vector3f(0, 0, 1), Vector3f(0, 0, 0)), false,
         Vector3f(0, 0, -5)},
        {"parallel (out untouched)", Ray3f(Vector3f(1, 0, 0), Vector3f(0, 0, 0)), false, kUntouched},
        {"no direction (out untouched)", Ray3f(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), false, kUntouched},
    };
    for (const Case& c : cases) {
        Vector3f out = kUntouched;
        EXPECT_EQ(IntersectMathUtil::intersect_RayToTriangle(out, c.ray, t), c.hit) << c.what;
        expectVec(out, c.point.x, c.point.y, c.point.z);
    }
}

TEST(IntersectMathUtil, DegenerateTrianglesAreNeverHit) {
    // The corners of line are in a row and those of point coincide, so two edges have a zero cross
    // product and there is no normal. The calls below are aimed through (0, 0, -5), which belongs
    // to both shapes, and must still miss.
    const Triangle3d line(Vector3f(-1, 0, -5), Vector3f(0, 0, -5), Vector3f(1, 0, -5));
    const Triangle3d point(Vector3f(0, 0, -5), Vector3f(0, 0, -5), Vector3f(0, 0, -5));
    for (const Triangle3d& t : {line, point}) {
        Vector3f out = kUntouched;
        EXPECT_FALSE(IntersectMathUtil::intersect_RayToTriangle(out, Ray3f(Vector3f(0, 0, -1), Vector3f()), t));
        EXPECT_FALSE(IntersectMathUtil::intersect_LineToTriangle(out, Line3f(Vector3f(), Vector3f(0, 0, -1)), t));
        EXPECT_FALSE(IntersectMathUtil::intersect_LineSegmentToTriangle(
            out, LineSegment3f(Vector3f(0, 0, 0), Vector3f(0, 0, -10)), t));
    }
}

TEST(IntersectMathUtil, LineToTriangle) {
    const Triangle3d t = facingUp();
    struct Case {
        const char* what;
        Line3f line;
        bool hit;
        Vector3f point;
    };
    // The edge case needs the step (-5 - 3) / 2 = -4, which is allowed because a line has no
    // start. In the case beside it, y = 2 is above the apex at y = 1, so the plane is crossed
    // outside the triangle. A default Line3f behaves as one with no direction.
    const Case cases[] = {
        {"pointing at it", Line3f(Vector3f(0, 0, 0), Vector3f(0, 0, -1)), true, Vector3f(0, 0, -5)},
        {"pointing away: lines extend both ways", Line3f(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), true,
         Vector3f(0, 0, -5)},
        {"onto an edge", Line3f(Vector3f(0.5f, -1, 3), Vector3f(0, 0, 2)), true, Vector3f(0.5f, -1, -5)},
        {"beside it", Line3f(Vector3f(0, 2, 0), Vector3f(0, 0, -1)), false, Vector3f(0, 2, -5)},
        {"parallel (out untouched)", Line3f(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), false, kUntouched},
        {"no direction, as a wall's column lines (out untouched)", Line3f(), false, kUntouched},
    };
    for (const Case& c : cases) {
        Vector3f out = kUntouched;
        EXPECT_EQ(IntersectMathUtil::intersect_LineToTriangle(out, c.line, t), c.hit) << c.what;
        expectVec(out, c.point.x, c.point.y, c.point.z);
    }
}

TEST(IntersectMathUtil, LineSegmentToTriangle) {
    const Triangle3d t = facingUp();
    struct Case {
        const char* what;
        LineSegment3f segment;
        bool hit;
        Vector3f point;
    };
    // Counted from 0 at the start to 1 at the end, the crossing is at 0.5 in both cases that go
    // through, at 1 and 0 where an end touches, and at 1.25 when stopping short. The last segment
    // has no length but keeps its direction, so the crossing is still worked out from z = -3 and
    // written, though the call returns false.
    const Case cases[] = {
        {"through", LineSegment3f(Vector3f(0, 0, 0), Vector3f(0, 0, -10)), true, Vector3f(0, 0, -5)},
        {"upwards through", LineSegment3f(Vector3f(0.2f, 0, -6), Vector3f(0.2f, 0, -4)), true,
         Vector3f(0.2f, 0, -5)},
        {"ending on it", LineSegment3f(Vector3f(0, 0, 0), Vector3f(0, 0, -5)), true, Vector3f(0, 0, -5)},
        {"starting on it", LineSegment3f(Vector3f(0, 0, -5), Vector3f(0, 0, -7)), true, Vector3f(0, 0, -5)},
        {"stopping short (crossing written)", LineSegment3f(Vector3f(0, 0, 0), Vector3f(0, 0, -4)), false,
         Vector3f(0, 0, -5)},
        {"through the plane beside it", LineSegment3f(Vector3f(5, 0, 0), Vector3f(5, 0, -10)), false,
         Vector3f(5, 0, -5)},
        {"parallel (out untouched)", LineSegment3f(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), false, kUntouched},
        {"of no length on it", LineSegment3f(Vector3f(0, 0, -5), Vector3f(0, 0, 1), 0.0f), true,
         Vector3f(0, 0, -5)},
        {"of no length above it", LineSegment3f(Vector3f(0, 0, -3), Vector3f(0, 0, 1), 0.0f), false,
         Vector3f(0, 0, -5)},
    };
    for (const Case& c : cases) {
        Vector3f out = kUntouched;
        EXPECT_EQ(IntersectMathUtil::intersect_LineSegmentToTriangle(out, c.segment, t), c.hit) << c.what;
        // Compared after misses as well, which pins down what a caller finds in out: the plane
        // crossing, or the old value when there is none.
        expectVec(out, c.point.x, c.point.y, c.point.z);
    }
}
