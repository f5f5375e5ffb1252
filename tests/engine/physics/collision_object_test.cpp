/*
 * Checks collision shapes by loading small known float arrays into them and comparing the buffer
 * and the geometry derived from it with hand-worked values. The flow is the same in most tests: a
 * setter or a model fills mCollisionData, corners, edges, triangles or a bounding sphere are read
 * back, and transform writes a placed copy into a second object. Boxes and walls use 15 floats,
 * rectangles 12, triangles 9, segments 6 and spheres 4. Helpers in the anonymous namespace supply
 * the shared sample shapes, a quarter turn and a tolerant vector comparison, and no state passes
 * from one test to the next.
 */
#include "engine/asset/asset.h"
#include "engine/physics/collision_object.h"
#include "tests/support/asset_fakes.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;

namespace {

constexpr float kEps = 1e-4f;
constexpr float kPi = 3.1415927f;

::testing::AssertionResult near3(const Vector3f& v, const Vector3f& e, float eps = kEps) {
    // The tolerance applies to each axis separately, not to the distance. A NaN component fails,
    // because every comparison with NaN is false.
    if (std::fabs(v.x - e.x) <= eps && std::fabs(v.y - e.y) <= eps && std::fabs(v.z - e.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") != ("
                                         << e.x << ", " << e.y << ", " << e.z << ")";
}

// Reads the i-th group of three floats, so i = 2 covers slots 6 to 8. There is no bounds check:
// the caller must keep i * 3 + 2 inside the array.
Vector3f at(const float* data, int i) { return Vector3f(data[i * 3], data[i * 3 + 1], data[i * 3 + 2]); }

// A model whose bounding shapes are fixed arrays, each filled with its own marker.
class FakeModel : public TestSupport::NullModel {
public:
    // The bases lie 100 apart and no shape has more than 15 floats, so one value names both the
    // getter and the slot: 114 can only be slot 14 of this one.
    void getOBBbox(float* out) const override { fill(out, 15, 100); }
    void getSphere(float* out) const override { fill(out, 4, 200); }
    void getPlaneHorizontal(float* out) const override { fill(out, 12, 300); }
    void getPlaneVertical(float* out) const override { fill(out, 12, 400); }
    void getOBBWall(float* out) const override { fill(out, 15, 500); }

private:
    // Writes exactly n floats, so out must have room for the full count of the shape asked for.
    static void fill(float* out, int n, float base) {
        for (int i = 0; i < n; ++i) out[i] = base + static_cast<float>(i);
    }
};

// The box of the examples: P = 0, U = (2, 0, 0), V = (0, 0, -3), W = (0, 1, 0).
std::vector<float> boxData() { return {0, 0, 0, 2, 1, -3, 2, 0, 0, 0, 0, -3, 0, 1, 0}; }
// Four triples: corner P = (0, 0, 0), opposite corner Q = (4, 0, 4), then the edges U = (4, 0, 0)
// and V = (0, 0, 4). Q must equal P + U + V, or the derived points would disagree with each other.
std::vector<float> planeData() { return {0, 0, 0, 4, 0, 4, 4, 0, 0, 0, 0, 4}; }

// 90 degrees about y: (x, y, z) -> (z, y, -x).
Quaternion quarterTurnY() {
    Quaternion q;
    // The angle comes first, in radians, followed by the axis.
    q.makeFromAxis(kPi / 2, 0, 1, 0);
    return q;
}
// Gives the expected result of quarterTurnY by swapping components, without using the quaternion
// under test. For example, (1, 0, 0) becomes (0, 0, -1).
Vector3f turnY(const Vector3f& v) { return Vector3f(v.z, v.y, -v.x); }

}  // namespace

TEST(CollisionObject, KindsCarryTheirTypeCodesAndIds) {
    FakeModel model;
    // The order here must match types and ids below, since the three arrays are compared by index.
    std::unique_ptr<G_ABaseCObj> objects[] = {
        std::make_unique<G_OBBboxCObj>(3, &model), std::make_unique<G_SphereCObj>(4, &model),
        std::make_unique<G_PlaneHorizontalCObj>(5, &model), std::make_unique<G_LineSegCObj>(6),
        std::make_unique<G_TrianglesCObj>(), std::make_unique<G_OBBWallCObj>(8, &model),
        std::make_unique<G_PlaneVerticalCObj>(9, &model)};
    const int types[] = {1000, 1001, 1003, 1004, 1005, 1006, 1007};
    // The triangle takes no id in its constructor and is expected to report 0, hence the gap
    // between 6 and 8.
    const int ids[] = {3, 4, 5, 6, 0, 8, 9};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(objects[i]->mType, types[i]);
        EXPECT_EQ(objects[i]->mId, ids[i]);
        // Every constructor, with or without a model, must leave a buffer behind, because callers
        // write to and read from it directly.
        ASSERT_NE(objects[i]->mCollisionData, nullptr);
    }
    EXPECT_EQ(G_SphereCObj(Vector3f(1, 2, 3), 4).mId, 0);
    // Slot 14 is the last of the box's floats, so a zero here shows that the default buffer has
    // its full length cleared.
    EXPECT_EQ(G_OBBboxCObj().mCollisionData[14], 0.0f);
}

TEST(CollisionObject, BoxCornersFacesEdgesAndBoundingSphere) {
    G_OBBboxCObj box(1);
    std::vector<float> data = boxData();
    box.setCollisionData(data.data(), 15);
    // Corners 0 to 3 go round the base as P, P + U, P + U + V and P + V; corners 4 to 7 repeat
    // that order with W added. Corner 6 is therefore the one opposite P.
    const Vector3f corners[8] = {{0, 0, 0}, {2, 0, 0}, {2, 0, -3}, {0, 0, -3},
                                 {0, 1, 0}, {2, 1, 0}, {2, 1, -3}, {0, 1, -3}};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(near3(box.getEightCorners()[i], corners[i])) << i;

    // Each face is one side of the box: (axis, value) shared by its four corners.
    struct Face { int axis; float value; };
    // Axis 0 is x, 1 is y and 2 is z. The order is x = 0, x = 2, z = 0, z = -3, then the top at y
    // = 1 and the bottom at y = 0.
    const Face faces[6] = {{0, 0}, {2, 0}, {0, 2}, {2, -3}, {1, 1}, {1, 0}};
    // Faces are stored as runs of four points, so face f starts at f * 4. Indexing from the
    // address of x relies on x, y and z lying next to each other in Vector3f.
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ((&box.getPlaneData()[f * 4 + k].x)[faces[f].axis], faces[f].value) << f << k;
    // The side check above accepts a face's points in any order, so the first and last of the 24
    // are also pinned to exact corners.
    EXPECT_TRUE(near3(box.getPlaneData()[0], corners[7]));
    EXPECT_TRUE(near3(box.getPlaneData()[23], corners[3]));

    // The first eight edges alternate between the lengths of U (2) and V (3); the last four are
    // the uprights, with the length of W.
    const float lengths[12] = {2, 3, 2, 3, 2, 3, 2, 3, 1, 1, 1, 1};
    for (int e = 0; e < 12; ++e) EXPECT_NEAR(box.getLineSegments()[e].length, lengths[e], kEps) << e;
    // Edge 3 closes the base ring, running from corner 3 back to corner 0, so its direction is
    // opposite to V.
    const LineSegment3f& edge3 = box.getLineSegments()[3];
    EXPECT_TRUE(near3(edge3.point, Vector3f(0, 0, -3)));
    EXPECT_TRUE(near3(edge3.end, Vector3f(0, 0, 0)));
    EXPECT_TRUE(near3(edge3.direction, Vector3f(0, 0, 1)));

    const Sphere3d sphere = box.getBoundingSphere();
    EXPECT_TRUE(near3(sphere.centre, Vector3f(1, 0.5f, -1.5f)));
    // The radius is half the diagonal: sqrt(2² + 1² + 3²) / 2 = sqrt(14) / 2.
    EXPECT_NEAR(sphere.radius, std::sqrt(14.0f) / 2, kEps);
}

TEST(CollisionObject, WallBoundingCircleIgnoresTheHeight) {
    G_OBBWallCObj wall(1);
    std::vector<float> data = boxData();
    wall.setCollisionData(data.data(), 15);
    const Sphere3d sphere = wall.getBoundingSphere();
    // The centre stays at the base height, y = 0, and only U and V enter the radius: sqrt(2² + 3²)
    // / 2. The same data in a box gives y = 0.5 and sqrt(14) / 2.
    EXPECT_TRUE(near3(sphere.centre, Vector3f(1, 0, -1.5f)));
    EXPECT_NEAR(sphere.radius, std::sqrt(13.0f) / 2, kEps);
    EXPECT_TRUE(near3(wall.getEightCorners()[6], Vector3f(2, 1, -3)));
    const LineSegment3f* base = wall.getRootLineSegments();
    EXPECT_TRUE(near3(base[1].point, Vector3f(2, 0, 0)));
    EXPECT_TRUE(near3(base[1].end, Vector3f(2, 0, -3)));
    EXPECT_TRUE(near3(base[3].end, Vector3f(0, 0, 0)));
    // Column lines stand on the base corners and run up the wall.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(near3(wall.getColumnLines()[i].point, wall.getEightCorners()[i])) << i;
        EXPECT_TRUE(near3(wall.getColumnLines()[i].direction, Vector3f(0, 1, 0))) << i;
    }
}

TEST(CollisionObject, RectangleTrianglesNormalsEdgesAndSphere) {
    G_PlaneHorizontalCObj horizontal(1);
    G_PlaneVerticalCObj vertical(2);
    // The casts give both list elements one pointer type, without which the braced list would not
    // compile.
    for (G_ARectangleCObj* plane : {static_cast<G_ARectangleCObj*>(&horizontal),
                                    static_cast<G_ARectangleCObj*>(&vertical)}) {
        std::vector<float> data = planeData();
        plane->setCollisionData(data.data(), 12);
        const Triangle3d* t = plane->getTriangleData();
        // The triangles share corner Q: the first goes through P + U and Q, the second through Q
        // and P + V.
        EXPECT_TRUE(near3(t[0].p1, Vector3f(4, 0, 0)));
        EXPECT_TRUE(near3(t[0].p2, Vector3f(4, 0, 4)));
        EXPECT_TRUE(near3(t[1].p1, Vector3f(4, 0, 4)));
        EXPECT_TRUE(near3(t[1].p2, Vector3f(0, 0, 4)));
        // The normal follows U × V: (4, 0, 0) × (0, 0, 4) = (0, -16, 0), which has unit direction
        // -y. Swapping the two edges would flip it.
        EXPECT_TRUE(near3(t[0].normal, Vector3f(0, -1, 0)));
        EXPECT_TRUE(near3(t[1].normal, Vector3f(0, -1, 0)));
        EXPECT_TRUE(near3(plane->getPlanePointData()[2], Vector3f(4, 0, 4)));
        EXPECT_TRUE(near3(plane->getLineSegments()[3].point, Vector3f(0, 0, 4)));
        EXPECT_TRUE(near3(plane->getLineSegments()[3].end, Vector3f(0, 0, 0)));
        const Sphere3d sphere = plane->getBoundingSphere();
        EXPECT_TRUE(near3(sphere.centre, Vector3f(2, 0, 2)));
        EXPECT_NEAR(sphere.radius, std::sqrt(32.0f) / 2, kEps);
    }
}

TEST(CollisionObject, ModelShapesFillEachKind) {
    FakeModel model;
    G_OBBboxCObj box(1, &model);
    G_OBBWallCObj wall(1, &model);
    G_PlaneHorizontalCObj horizontal(1, &model);
    G_PlaneVerticalCObj vertical(1, &model);
    G_SphereCObj sphere(1, &model);
    EXPECT_EQ(box.mCollisionData[14], 114.0f);
    // The corners must be derived during construction from a model, not only after an explicit
    // setCollisionData call.
    EXPECT_TRUE(near3(box.getEightCorners()[0], Vector3f(100, 101, 102)));
    EXPECT_EQ(wall.mCollisionData[0], 500.0f);
    EXPECT_EQ(horizontal.mCollisionData[11], 311.0f);
    EXPECT_EQ(vertical.mCollisionData[11], 411.0f);
    EXPECT_TRUE(near3(vertical.getPlanePointData()[0], Vector3f(400, 401, 402)));
    // A sphere stores its centre in slots 0 to 2 and its radius in slot 3, so the radius is 200 +
    // 3.
    EXPECT_EQ(sphere.getRadius(), 203.0f);

    G_OBBboxCObj later(2);
    later.setCollisionData(&model);
    EXPECT_EQ(later.mCollisionData[3], 103.0f);
    // A null model must leave the earlier shape alone, so slot 3 keeps its 103.
    later.setCollisionData(static_cast<const G_ABaseModel*>(nullptr));
    EXPECT_EQ(later.mCollisionData[3], 103.0f);
    G_SphereCObj laterSphere;
    laterSphere.setCollisionData(&model);
    EXPECT_TRUE(near3(laterSphere.getCenter(), Vector3f(200, 201, 202)));

    // Segments and triangles are not made from models.
    G_LineSegCObj segment;
    G_TrianglesCObj triangle;
    segment.setCollisionData(&model);
    triangle.setCollisionData(&model);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(segment.mCollisionData[i], 0.0f);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(triangle.mCollisionData[i], 0.0f);
}

TEST(CollisionObject, WrongFloatCountsAreRefusedWithTheirLines) {
    // Twenty floats exceed the largest count passed, 16, so the source is long enough for any
    // case. A 7 in a buffer afterwards would reveal a copy that should have been refused.
    std::vector<float> many(20, 7.0f);
    struct Case { std::unique_ptr<G_ABaseCObj> object; int badCount; std::string line; };
    Case cases[] = {
        {std::make_unique<G_OBBboxCObj>(1), 14, ""},
        {std::make_unique<G_OBBWallCObj>(1), 16,
         "G_OBBWallCObj::setCollisionData: pfData == null || nSize != 15\n\n"},
        {std::make_unique<G_SphereCObj>(1), 3, "CSphereCObj::setCollisionData: inValidate data\n\n"},
        {std::make_unique<G_LineSegCObj>(1), 5,
         "G_LineSegCObj::setCollisionData: pData=null or nSize != 6 or mCollisionData=null\n\n\n"},
        {std::make_unique<G_TrianglesCObj>(), 8,
         "G_TrianglesCObj::setCollisionData: pData=null or nSize != 9\n\n"},
        {std::make_unique<G_TrianglesCObj>(), 12,
         "G_TrianglesCObj::setCollisionData: pData=null or nSize != 9\n\n"},
        {std::make_unique<G_PlaneHorizontalCObj>(1), 11, ""},
    };
    for (Case& c : cases) {
        {
            // Each capture has its own block, so the first has ended before the second begins.
            CaptureStdout out;
            c.object->setCollisionData(many.data(), c.badCount);
            EXPECT_EQ(out.finish(), c.line) << c.object->mType;
        }
        {
            CaptureStdout out;
            // For the box and the wall 15 is the right count, so the null pointer alone must cause
            // the refusal.
            c.object->setCollisionData(nullptr, 15);
            EXPECT_EQ(out.finish(), c.line) << c.object->mType;
        }
        EXPECT_EQ(c.object->mCollisionData[0], 0.0f) << c.object->mType;
    }
}

TEST(CollisionObject, RectangleRecomputesEvenWhenDataIsRefused) {
    G_PlaneHorizontalCObj plane(1);
    // Writing to the buffer directly leaves the derived points stale. The refused call that
    // follows copies nothing but still derives them again, so P moves to (5, 0, 0).
    plane.mCollisionData[0] = 5;  // written behind its back
    plane.setCollisionData(nullptr, 0);
    EXPECT_TRUE(near3(plane.getPlanePointData()[0], Vector3f(5, 0, 0)));
}

TEST(CollisionObject, ExactCountsAreCopied) {
    std::vector<float> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    G_TrianglesCObj triangle;
    triangle.setCollisionData(nine.data(), 9);
    EXPECT_EQ(triangle.mCollisionData[8], 9.0f);
    G_LineSegCObj segment;
    segment.setCollisionData(nine.data(), 6);
    LineSegment3f s;
    segment.getLineSegment(s);
    EXPECT_TRUE(near3(s.point, Vector3f(1, 2, 3)));
    EXPECT_TRUE(near3(s.end, Vector3f(4, 5, 6)));
    // The end minus the start is (3, 3, 3), whose length is sqrt(27).
    EXPECT_NEAR(s.length, std::sqrt(27.0f), kEps);
    G_SphereCObj sphere;
    sphere.setCollisionData(nine.data(), 4);
    EXPECT_EQ(sphere.getRadius(), 4.0f);
    EXPECT_TRUE(near3(sphere.getCenter(), Vector3f(1, 2, 3)));
    G_TrianglesCObj fromTriangle(Triangle3d(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)));
    // Points are stored one after another, so slot 4 is the second point's y and slot 8 the third
    // point's z.
    EXPECT_EQ(fromTriangle.mCollisionData[4], 1.0f);
    EXPECT_EQ(fromTriangle.mCollisionData[8], 1.0f);
}

// Every kind under translation only, and under T·R·S with a quarter turn about y.
TEST(CollisionObject, TransformPlacesEveryKind) {
    // The field points counts triples in the buffer, not corners: 5 for the 15 floats of a box.
    // The flag edges marks layouts that mix places with edge vectors.
    struct Case { std::unique_ptr<G_ABaseCObj> source, out; std::vector<float> data; int points; bool edges; };
    std::vector<float> box = boxData();
    std::vector<float> plane = planeData();
    Case cases[] = {
        {std::make_unique<G_OBBboxCObj>(1), std::make_unique<G_OBBboxCObj>(), box, 5, true},
        {std::make_unique<G_OBBWallCObj>(1), std::make_unique<G_OBBWallCObj>(), box, 5, true},
        {std::make_unique<G_PlaneHorizontalCObj>(1), std::make_unique<G_PlaneHorizontalCObj>(), plane, 4, true},
        {std::make_unique<G_PlaneVerticalCObj>(1), std::make_unique<G_PlaneVerticalCObj>(), plane, 4, true},
        {std::make_unique<G_LineSegCObj>(1), std::make_unique<G_LineSegCObj>(), {1, 2, 3, -4, 5, 6}, 2, false},
        {std::make_unique<G_TrianglesCObj>(), std::make_unique<G_TrianglesCObj>(), {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, false},
    };
    const Vector3f position(10, 0, 0);
    const Vector3f scale(2, 2, 2);
    const Quaternion turn = quarterTurnY();
    for (Case& c : cases) {
        c.source->setCollisionData(c.data.data(), static_cast<int>(c.data.size()));
        // Layouts with edges: points 0 and 1 are places (P, Q), the rest edge vectors.
        auto isPlace = [&](int i) { return !c.edges || i < 2; };
        // Null rotation and scale act as identity. Only places take the translation: the box's Q
        // goes from (2, 1, -3) to (12, 1, -3), while U stays (2, 0, 0). Moving an edge vector as
        // well would distort the shape.
        c.source->transform(c.out.get(), &position, nullptr, nullptr);
        for (int i = 0; i < c.points; ++i) {
            const Vector3f expected = at(c.data.data(), i) + (isPlace(i) ? position : Vector3f());
            EXPECT_TRUE(near3(at(c.out->mCollisionData, i), expected)) << c.source->mType << " " << i;
        }
        // Scale comes first, then the turn, then the translation: Q = (2, 1, -3) becomes (4, 2,
        // -6), then (-6, 2, -4), then (4, 2, -4). The output object is reused, so its earlier
        // result must be replaced entirely.
        c.source->transform(c.out.get(), &position, &turn, &scale);
        for (int i = 0; i < c.points; ++i) {
            Vector3f expected = turnY(at(c.data.data(), i) * 2.0f);
            if (isPlace(i)) expected += position;
            EXPECT_TRUE(near3(at(c.out->mCollisionData, i), expected, 1e-3f)) << c.source->mType << " " << i;
        }
        // The model-space shape is left as it was.
        EXPECT_TRUE(near3(at(c.source->mCollisionData, 0), at(c.data.data(), 0))) << c.source->mType;
    }
}

TEST(CollisionObject, TransformRecomputesTheOutputsDerivedData) {
    G_OBBboxCObj box(1);
    std::vector<float> data = boxData();
    box.setCollisionData(data.data(), 15);
    G_OBBboxCObj out;
    const Vector3f position(0, 5, 0);
    const Quaternion turn = quarterTurnY();
    box.transform(&out, &position, &turn, nullptr);
    // Corner 6 is (2, 1, -3), which turns to (-3, 1, -2) and then rises by 5. A stale corner array
    // in the output would fail here even if its floats were right.
    EXPECT_TRUE(near3(out.getEightCorners()[6], Vector3f(-3, 6, -2)));
    EXPECT_TRUE(near3(out.getBoundingSphere().centre, Vector3f(-1.5f, 5.5f, -1)));
    EXPECT_NEAR(out.getBoundingSphere().radius, std::sqrt(14.0f) / 2, kEps);

    // Non-uniform scale: the edges are scaled, not straightened.
    const Vector3f stretch(3, 1, 1);
    // With only x stretched, Q = (2, 1, -3) becomes (6, 1, -3).
    box.transform(&out, nullptr, nullptr, &stretch);
    EXPECT_TRUE(near3(out.getEightCorners()[6], Vector3f(6, 1, -3)));
}

TEST(CollisionObject, TransformIntoItself) {
    G_PlaneHorizontalCObj plane(1);
    std::vector<float> data = planeData();
    plane.setCollisionData(data.data(), 12);
    const Vector3f position(1, 2, 3);
    const Quaternion turn = quarterTurnY();
    // With source and output the same object, values must be read before they are overwritten. Q =
    // (4, 0, 4) turns to (4, 0, -4) and lands on (5, 2, -1).
    plane.transform(&plane, &position, &turn, nullptr);
    EXPECT_TRUE(near3(at(plane.mCollisionData, 0), Vector3f(1, 2, 3)));
    EXPECT_TRUE(near3(at(plane.mCollisionData, 1), Vector3f(5, 2, -1)));
    EXPECT_TRUE(near3(plane.getPlanePointData()[1], Vector3f(1, 2, -1)));
}

TEST(CollisionObject, SphereTransformScalesByTheLargestFactor) {
    struct Case { bool withScale; Vector3f scale; float radius; Vector3f centre; };
    // The radius uses the largest absolute factor, so -4 gives 2 * 4 = 8, while the centre is
    // scaled per axis with its sign: (1, 3, -4), then 10 is added to x.
    const Case cases[] = {
        {true, {1, 3, -4}, 8, {11, 3, -4}},
        {true, {0.5f, 0.5f, 0.5f}, 1, {10.5f, 0.5f, 0.5f}},
        {false, {}, 2, {11, 1, 1}},  // a null scale counts as 1
    };
    for (const Case& c : cases) {
        G_SphereCObj sphere(Vector3f(1, 1, 1), 2);
        G_SphereCObj out;
        const Vector3f position(10, 0, 0);
        sphere.transform(&out, &position, nullptr, c.withScale ? &c.scale : nullptr);
        EXPECT_FLOAT_EQ(out.getRadius(), c.radius);
        EXPECT_TRUE(near3(out.getCenter(), c.centre));
    }
    G_SphereCObj sphere(Vector3f(1, 0, 0), 2);
    G_SphereCObj out;
    const Quaternion turn = quarterTurnY();
    sphere.transform(&out, nullptr, &turn, nullptr);
    EXPECT_TRUE(near3(out.getCenter(), Vector3f(0, 0, -1)));
}

TEST(CollisionObject, TransformAllocatesAMissingBufferAndRefusesOtherKinds) {
    G_TrianglesCObj triangle(Triangle3d(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)));
    G_TrianglesCObj out;
    // The buffer is an array owned by the object, so it is released with delete[]. The pointer is
    // then cleared so that transform sees a missing buffer instead of a dangling one.
    delete[] out.mCollisionData;
    out.mCollisionData = nullptr;
    const Vector3f position(0, 0, 1);
    triangle.transform(&out, &position, nullptr, nullptr);
    ASSERT_NE(out.mCollisionData, nullptr);
    EXPECT_TRUE(near3(at(out.mCollisionData, 2), Vector3f(0, 0, 2)));

    // A sphere's 4 floats cannot take a box's 15.
    G_OBBboxCObj box(1);
    G_SphereCObj sphere(Vector3f(1, 2, 3), 4);
    CaptureStdout log;
    // Both calls must return without writing: the first has an output of another kind, the second
    // has none. The checks after them confirm that the sphere keeps its centre and radius.
    box.transform(&sphere, &position, nullptr, nullptr);
    box.transform(nullptr, &position, nullptr, nullptr);
    EXPECT_NE(log.finish().find("G_OBBboxCObj::transform"), std::string::npos);
    EXPECT_EQ(sphere.getRadius(), 4.0f);
    EXPECT_TRUE(near3(sphere.getCenter(), Vector3f(1, 2, 3)));
}

TEST(CollisionObject, SegmentTurnsByAxisAndAngleLikeTheOtherKinds) {
    Quaternion q;
    q.makeFromAxis(0.7f, 1, 2, 3);
    const Vector3f position(1, -2, 3);
    const Vector3f scale(2, 3, 4);
    // The first six floats serve as the segment's two ends and the triangle's first two points.
    // The trailing zeros only bring the triangle up to its required nine.
    std::vector<float> nine = {1, 2, 3, -4, 5, 6, 0, 0, 0};
    G_LineSegCObj segment, segmentOut;
    G_TrianglesCObj triangle, triangleOut;
    segment.setCollisionData(nine.data(), 6);
    triangle.setCollisionData(nine.data(), 9);
    // The triangle's result serves as the reference, so no expected numbers are worked out by
    // hand. The unequal scale and tilted axis make a different order of scaling and turning show
    // up as a mismatch.
    segment.transform(&segmentOut, &position, &q, &scale);
    triangle.transform(&triangleOut, &position, &q, &scale);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(near3(at(segmentOut.mCollisionData, i), at(triangleOut.mCollisionData, i), 1e-3f)) << i;
}
