// tests/engine/math/shapes_test.cpp
#include "engine/math/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

using Korrin::Line3f;
using Korrin::LineSegment3f;
using Korrin::Plane3d;
using Korrin::Ray3f;
using Korrin::Sphere3d;
using Korrin::Triangle3d;
using Korrin::Vector3f;

namespace {

// The default tolerance suits small, simple values; an eps of 0 asks for coordinates passed
// through unchanged.
void expectVec(const Vector3f& v, float x, float y, float z, float eps = 1e-6f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// False if one coordinate is NaN or infinite, the traces a division by zero would leave.
bool isFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(Line3f, KeepsItsDirectionAsGiven) {
    const Line3f zero;
    expectVec(zero.point, 0, 0, 0);
    expectVec(zero.direction, 0, 0, 0);
    EXPECT_EQ(zero.refCount, 0);
    // The vectors inside a line start with a count of one, while the line itself starts at zero.
    EXPECT_EQ(zero.point.refCount, 1);

    // The point comes first and the direction second; Ray3f takes them the other way round.
    Line3f line(Vector3f(1, 2, 3), Vector3f(0, 0, 5));
    expectVec(line.point, 1, 2, 3);
    expectVec(line.direction, 0, 0, 5);
    line.addRef();
    const Line3f copy(line);
    expectVec(copy.direction, 0, 0, 5);
    EXPECT_EQ(copy.refCount, 0);

    Line3f target;
    target = line;
    expectVec(target.point, 1, 2, 3);
    // The source has a count of 1, so the 0 here shows that assignment left the target's own count
    // alone.
    EXPECT_EQ(target.refCount, 0);
    target.setValues(Vector3f(4, 4, 4), Vector3f(2, 0, 0));
    expectVec(target.point, 4, 4, 4);
    expectVec(target.direction, 2, 0, 0);
}

// Counts the destructions of a shape, to see which destructor a release runs.
template <class Shape>
struct Counted : Shape {
    using Shape::Shape;
    // Each instantiation has its own counter, so segments and rays are tallied apart. Nothing
    // resets it, so the expected totals in the test build on one another.
    static inline int destroyed = 0;
    // The override compiles only if the shape's destructor is virtual, which deleting a derived
    // shape through a Line3f pointer depends on.
    ~Counted() override { ++destroyed; }
};

TEST(Line3f, ReleaseDeletesAtTheLastReferenceThroughTheVirtualDestructor) {
    // Through the base: the derived destructor runs, and only at zero.
    Line3f* segment = new Counted<LineSegment3f>(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    // The inherited count starts at 0 and rises to 2. The first release leaves 1 and must delete
    // nothing; the second reaches 0.
    segment->addRef();
    segment->addRef();
    segment->release();
    EXPECT_EQ(Counted<LineSegment3f>::destroyed, 0);
    segment->release();
    EXPECT_EQ(Counted<LineSegment3f>::destroyed, 1);

    Line3f* ray = new Counted<Ray3f>(Vector3f(0, 0, 1), Vector3f(0, 0, 0));
    // Through a Line3f pointer the inherited count is used, which starts at zero even though the
    // ray's own starts at one. Without this addRef the release would not match a held reference.
    ray->addRef();
    ray->release();
    EXPECT_EQ(Counted<Ray3f>::destroyed, 1);

    // The segment's own count, and the ray's, which starts at one.
    LineSegment3f* own = new Counted<LineSegment3f>();
    // Through the segment type its own count applies, again from zero. The total becomes 2 because
    // one segment was destroyed above.
    own->addRef();
    own->release();
    EXPECT_EQ(Counted<LineSegment3f>::destroyed, 2);
    Ray3f* ownRay = new Counted<Ray3f>();
    // The ray's own count already stands at one, so a single releaseRef without an addRef ends it.
    ownRay->releaseRef();
    EXPECT_EQ(Counted<Ray3f>::destroyed, 2);
}

TEST(LineSegment3f, FromStartAndEnd) {
    const LineSegment3f empty;
    EXPECT_EQ(empty.length, 0.0f);
    expectVec(empty.end, 0, 0, 0);
    EXPECT_EQ(empty.refCount, 0);

    LineSegment3f s(Vector3f(1, 1, 1), Vector3f(4, 5, 1));
    expectVec(s.point, 1, 1, 1);
    expectVec(s.end, 4, 5, 1);
    // The difference is (3, 4, 0) with length 5, so the direction is (0.6, 0.8, 0) and the 5 is
    // kept separately in length.
    expectVec(s.direction, 0.6f, 0.8f, 0);
    EXPECT_FLOAT_EQ(s.length, 5.0f);
    EXPECT_EQ(s.refCount, 0);
    // The segment's refCount hides the inherited one, so the cast is needed to reach it.
    EXPECT_EQ(static_cast<Line3f&>(s).refCount, 0);

    // Its own count is separate from the inherited one.
    s.addRef();
    EXPECT_EQ(s.refCount, 1);
    EXPECT_EQ(static_cast<Line3f&>(s).refCount, 0);

    s.setValues(Vector3f(0, 0, 0), Vector3f(0, 0, -2));
    expectVec(s.direction, 0, 0, -1);
    EXPECT_FLOAT_EQ(s.length, 2.0f);
    EXPECT_EQ(s.refCount, 1);

    // Its own points may be handed back to it, reversed.
    s.setValues(s.end, s.point);
    expectVec(s.point, 0, 0, -2);
    expectVec(s.end, 0, 0, 0);
    expectVec(s.direction, 0, 0, 1);

    // Coinciding ends have no direction; it is set to zero, not to the NaN that 0 / 0 would give.
    const LineSegment3f point(Vector3f(2, 2, 2), Vector3f(2, 2, 2));
    EXPECT_EQ(point.length, 0.0f);
    expectVec(point.direction, 0, 0, 0);
}

TEST(LineSegment3f, FromStartDirectionAndLength) {
    // The direction has length 5 and is normalised before use, so the end is (1, 0, 0) + 10 * (0,
    // 0.6, 0.8) = (1, 6, 8). Unnormalised it would lie five times too far away.
    const LineSegment3f s(Vector3f(1, 0, 0), Vector3f(0, 3, 4), 10.0f);
    expectVec(s.point, 1, 0, 0);
    expectVec(s.direction, 0, 0.6f, 0.8f);
    expectVec(s.end, 1, 6, 8, 1e-5f);
    EXPECT_EQ(s.length, 10.0f);
}

TEST(LineSegment3f, AZeroDirectionEndsAtTheStart) {
    // Dividing by |direction| here would end the segment at NaN.
    const Vector3f directions[] = {Vector3f(0, 0, 0), Vector3f(0.00005f, 0, 0)};
    for (const Vector3f& d : directions) {
        // The requested length of 7 is dropped, so length always agrees with the distance between
        // point and end.
        const LineSegment3f s(Vector3f(1, 2, 3), d, 7.0f);
        EXPECT_TRUE(isFinite(s.end));
        expectVec(s.end, 1, 2, 3, 0.0f);
        EXPECT_EQ(s.length, 0.0f);
        expectVec(s.point, 1, 2, 3, 0.0f);
    }
}

TEST(LineSegment3f, CopiesCarryTheGeometryNotTheCount) {
    LineSegment3f a(Vector3f(0, 0, 0), Vector3f(3, 0, 0));
    a.addRef();
    const LineSegment3f b(a);
    expectVec(b.end, 3, 0, 0);
    expectVec(b.direction, 1, 0, 0);
    EXPECT_EQ(b.length, 3.0f);
    EXPECT_EQ(b.refCount, 0);
    LineSegment3f c;
    // The end and the length belong to the segment, not to Line3f, so the assignment has to carry
    // them as well as the inherited point and direction.
    c = a;
    expectVec(c.point, 0, 0, 0);
    expectVec(c.end, 3, 0, 0);
    EXPECT_EQ(c.length, 3.0f);
    EXPECT_EQ(c.refCount, 0);
}

TEST(Ray3f, DirectionComesFirstThenOrigin) {
    const Ray3f zero;
    // A ray counts from one, so whoever creates it already holds a reference.
    EXPECT_EQ(zero.refCount, 1);
    expectVec(zero.direction, 0, 0, 0);

    // The direction comes before the origin. Both are vectors, so swapping them still compiles and
    // only gives a wrong ray.
    Ray3f r(Vector3f(0, 0, -2), Vector3f(5, 6, 7));
    expectVec(r.point, 5, 6, 7);
    expectVec(r.direction, 0, 0, -2);  // not normalised
    EXPECT_EQ(r.refCount, 1);
    r.addRef();
    const Ray3f copy(r);
    expectVec(copy.point, 5, 6, 7);
    EXPECT_EQ(copy.refCount, 1);
    Ray3f target;
    target = r;
    expectVec(target.point, 5, 6, 7);
    // r stands at 2 after its addRef, yet the target keeps its own single reference.
    EXPECT_EQ(target.refCount, 1);
    target.setValues(Vector3f(1, 0, 0), Vector3f(-1, -1, -1));
    expectVec(target.point, -1, -1, -1);
    expectVec(target.direction, 1, 0, 0);
}

TEST(Triangle3d, NormalFollowsTheWindingAndIsUnitLength) {
    const Triangle3d zero;
    expectVec(zero.normal, 0, 0, 0);
    EXPECT_EQ(zero.refCount, 1);

    // The normal is (p1 - p0) × (p2 - p0) = (2, 0, 0) × (0, 2, 0) = (0, 0, 4), shortened to unit
    // length.
    Triangle3d t(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0));
    expectVec(t.normal, 0, 0, 1);
    EXPECT_EQ(t.refCount, 1);
    expectVec(t.p1, 2, 0, 0);

    // Swapping the last two vertices reverses the winding and so the sign of the normal.
    EXPECT_TRUE(t.setValues(Vector3f(0, 0, 0), Vector3f(0, 2, 0), Vector3f(2, 0, 0)));
    expectVec(t.normal, 0, 0, -1);

    // Its own vertices may be handed back to it.
    t.setValues(t.p0, t.p2, t.p1);
    expectVec(t.normal, 0, 0, 1);
    expectVec(t.p1, 2, 0, 0);

    // The three points lie on one line, so the cross product is zero and cannot be normalised; the
    // normal stays zero.
    const Triangle3d degenerate(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2));
    expectVec(degenerate.normal, 0, 0, 0);

    t.addRef();
    const Triangle3d copy(t);
    expectVec(copy.normal, 0, 0, 1);
    EXPECT_EQ(copy.refCount, 1);
    Triangle3d target;
    target = t;
    expectVec(target.p2, 0, 2, 0);
    EXPECT_EQ(target.refCount, 1);
}

TEST(Plane3d, Constructors) {
    const Plane3d zero;
    EXPECT_EQ(zero.refCount, 1);
    expectVec(zero.normal, 0, 0, 0);
    EXPECT_EQ(zero.d, 0.0f);

    // The normal is normalised to (0, 1, 0), and d is minus its dot product with the point: -(0*3
    // + 1*2 + 0*1) = -2.
    const Plane3d byPoint(Vector3f(0, 5, 0), Vector3f(3, 2, 1));
    expectVec(byPoint.normal, 0, 1, 0);
    expectVec(byPoint.point, 3, 2, 1);
    EXPECT_FLOAT_EQ(byPoint.d, -2.0f);

    // Coefficients are stored as given. The point stays at the origin and is not derived from
    // them, so it need not lie on the plane.
    const Plane3d byCoefficients(0, 2, 0, -4);
    expectVec(byCoefficients.normal, 0, 2, 0);  // not normalised
    EXPECT_EQ(byCoefficients.d, -4.0f);
    expectVec(byCoefficients.point, 0, 0, 0);

    // The edges (1, 0, 0) and (0, 1, 0) give the normal (0, 0, 1). The first vertex becomes the
    // point, so d is -3.
    const Plane3d byPoints(Vector3f(0, 0, 3), Vector3f(1, 0, 3), Vector3f(0, 1, 3));
    expectVec(byPoints.normal, 0, 0, 1);
    expectVec(byPoints.point, 0, 0, 3);
    EXPECT_FLOAT_EQ(byPoints.d, -3.0f);

    Plane3d counted(byPoints);
    counted.addRef();
    const Plane3d copy(counted);
    EXPECT_EQ(copy.refCount, 1);
    EXPECT_FLOAT_EQ(copy.d, -3.0f);
    Plane3d target;
    target = counted;
    EXPECT_EQ(target.refCount, 1);
    expectVec(target.point, 0, 0, 3);

    Plane3d* heap = new Plane3d();
    heap->releaseRef();
}

TEST(Plane3d, InitVariants) {
    Plane3d p(Vector3f(0, 1, 0), Vector3f(7, 8, 9));

    // Starts from a plane with a distinct point, so it is visible which init forms replace the
    // point and which leave the old one.
    p.init(1, 2, 3, 4);  // point kept
    expectVec(p.normal, 1, 2, 3);
    EXPECT_EQ(p.d, 4.0f);
    expectVec(p.point, 7, 8, 9);

    p.init(Vector3f(0, 0, 3), -6.0f);  // not normalised; point kept
    expectVec(p.normal, 0, 0, 3);
    EXPECT_EQ(p.d, -6.0f);
    expectVec(p.point, 7, 8, 9);

    // With a vector as second argument the normal is normalised before d is computed: -(1 * 3) =
    // -3. The raw normal would give -6.
    p.init(Vector3f(2, 0, 0), Vector3f(3, 0, 0));
    expectVec(p.normal, 1, 0, 0);
    EXPECT_FLOAT_EQ(p.d, -3.0f);

    p.init(Vector3f(0, 1, 0), Vector3f(0, 1, 1), Vector3f(1, 1, 0));
    expectVec(p.normal, 0, 1, 0);  // (0, 0, 1) × (1, 0, 0)
    EXPECT_FLOAT_EQ(p.d, -1.0f);

    const Triangle3d t(Vector3f(0, 0, 2), Vector3f(1, 0, 2), Vector3f(0, 1, 2));
    // The triangle brings its unit normal and its first vertex, from which d follows as -(1 * 2) =
    // -2.
    p.init(t);
    expectVec(p.normal, 0, 0, 1);
    expectVec(p.point, 0, 0, 2);
    EXPECT_FLOAT_EQ(p.d, -2.0f);
}

TEST(Plane3d, Normalize) {
    // The normal has length 5, and d must be divided with it, 10 / 5 = 2, or the plane would move.
    Plane3d p(0, 3, 4, 10);
    p.normalize();
    expectVec(p.normal, 0, 0.6f, 0.8f);
    EXPECT_FLOAT_EQ(p.d, 2.0f);
    expectVec(p.point, 0, 0, 0);

    // A normal this short is left alone together with d. Quaternion::normalize treats the same
    // length differently and falls back to the identity.
    Plane3d tiny(0.00005f, 0, 0, 3);
    tiny.normalize();
    EXPECT_EQ(tiny.normal.x, 0.00005f);
    EXPECT_EQ(tiny.d, 3.0f);
}

TEST(Sphere3d, ValuesAndCount) {
    const Sphere3d zero;
    EXPECT_EQ(zero.radius, 0.0f);
    EXPECT_EQ(zero.refCount, 1);
    Sphere3d s(Vector3f(1, 2, 3), 4.0f);
    expectVec(s.centre, 1, 2, 3);
    EXPECT_EQ(s.radius, 4.0f);
    s.addRef();
    const Sphere3d copy(s);
    EXPECT_EQ(copy.radius, 4.0f);
    // The source stands at 2, and the copy still begins with one reference of its own.
    EXPECT_EQ(copy.refCount, 1);
    Sphere3d target;
    target = s;
    expectVec(target.centre, 1, 2, 3);
    EXPECT_EQ(target.refCount, 1);
    target.setValues(Vector3f(0, 0, 0), 0.5f);
    EXPECT_EQ(target.radius, 0.5f);
    // The count starts at one, so one releaseRef balances the creation.
    Sphere3d* heap = new Sphere3d();
    heap->releaseRef();
}
