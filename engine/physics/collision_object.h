// engine/physics/collision_object.h
// Collision objects: bounding shapes kept in the collision-object pool under
// an id and named by entities (pick shape, culling sphere, physics shape).
// Each keeps its shape in the model's own frame as a short float array;
// transform() writes the same shape placed in the world into another object
// of the same kind, and updateData() derives the corners, edges, faces and
// bounding sphere the tests use. Seven kinds, each with a type code:
//   1000 oriented box (15 floats: P, Q, U, V, W)   1001 sphere (centre, radius)
//   1003 horizontal rectangle (12: P, Q, U, V)     1004 segment (start, end)
//   1005 one triangle (p0, p1, p2)                 1006 oriented wall (as the box)
//   1007 vertical rectangle (as the horizontal one)
// Q is the corner opposite P: Q = P + U + V (+ W). A kind owns its float
// array. Objects are made and changed by the scene decoders, the game and the
// per-frame managers under the engine lock; render() runs on the window
// thread inside the frame, with the caller's vertex-array client state on.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/shapes.h"
#include "engine/math/vector.h"

#include <cstdint>

namespace Korrin {

class G_ABaseModel;

constexpr int32_t kCObjOBBbox = 1000;
constexpr int32_t kCObjSphere = 1001;
constexpr int32_t kCObjPlaneHorizontal = 1003;
constexpr int32_t kCObjLineSeg = 1004;
constexpr int32_t kCObjTriangles = 1005;
constexpr int32_t kCObjOBBWall = 1006;
constexpr int32_t kCObjPlaneVertical = 1007;

class G_ABaseCObj {
public:
    G_ABaseCObj();
    virtual ~G_ABaseCObj();
    G_ABaseCObj(const G_ABaseCObj&) = delete;
    G_ABaseCObj& operator=(const G_ABaseCObj&) = delete;

    // Copies the kind's floats and updates; wrong data leaves the object as it was.
    virtual void setCollisionData(float* data, int count) = 0;
    // Takes the kind's floats from the model's bounding shape and updates.
    virtual void setCollisionData(const G_ABaseModel* model) = 0;
    // Writes this shape under T(position)·R(direction)·S(scale) into `out`,
    // an object of the same kind (this one included). A null pointer leaves
    // its factor out.
    virtual void transform(G_ABaseCObj* out, const Vector3f* position, const Quaternion* direction,
                           const Vector3f* scale) = 0;
    // Debug drawing in the current model-view frame, colour (x, y, z) = (r, g, b).
    // The vertices are taken at the first render and kept.
    virtual void render(const Vector3f& colour) = 0;
    // Recomputes the derived data from mCollisionData.
    virtual void updateData() = 0;

    int32_t mId;
    int32_t mType;
    float* mCollisionData;

protected:
    // A kind's start: its type code, its id and its own zeroed float array.
    G_ABaseCObj(int32_t type, int32_t id, int floatCount);
    // The float layout shared by the kinds: point i is floats 3i..3i+2.
    Vector3f point(int i) const;
    void setPoint(int i, const Vector3f& p);
    // True when `out` can take this kind's transformed data (allocating its
    // buffer when it has none); logs and refuses another kind.
    bool prepareOut(G_ABaseCObj* out, int floatCount, const char* tag) const;
};

// An oriented box: corner P, opposite corner Q, edges U, V (the footprint) and W (the height).
class G_OBBboxCObj : public G_ABaseCObj {
public:
    static constexpr int kFloatCount = 15;

    G_OBBboxCObj();
    explicit G_OBBboxCObj(int id);
    G_OBBboxCObj(int id, const G_ABaseModel* model);
    ~G_OBBboxCObj() override;

    // Exactly 15 floats; anything else is ignored without a word.
    void setCollisionData(float* data, int count) override;
    void setCollisionData(const G_ABaseModel* model) override;
    void transform(G_ABaseCObj* out, const Vector3f* position, const Quaternion* direction,
                   const Vector3f* scale) override;
    void render(const Vector3f& colour) override;
    void updateData() override;

    Vector3f* getEightCorners() { return mEightCorners; }
    // Six faces of four corners each.
    Vector3f* getPlaneData() { return mPlaneData; }
    LineSegment3f* getLineSegments() { return mLineSegments; }
    Sphere3d getBoundingSphere() { return mBoundingSphere; }

    // c0 = P, c1 = P+U, c2 = P+U+V, c3 = P+V, c4..c7 = c0..c3 + W.
    Vector3f mEightCorners[8];
    Vector3f mPlaneData[24];
    LineSegment3f mLineSegments[12];
    Sphere3d mBoundingSphere;
    // Debug vertices: the top loop, the bottom loop, the four upright edges.
    float mTopLoop[4 * 3];
    float mBottomLoop[4 * 3];
    float mUprightLines[8 * 3];
    bool mNeedInitDrawArray;
};

// A wall: the box's layout, but only its base counts for the bounding circle.
class G_OBBWallCObj : public G_ABaseCObj {
public:
    static constexpr int kFloatCount = 15;

    G_OBBWallCObj();
    explicit G_OBBWallCObj(int id);
    G_OBBWallCObj(int id, const G_ABaseModel* model);
    ~G_OBBWallCObj() override;

    void setCollisionData(float* data, int count) override;
    void setCollisionData(const G_ABaseModel* model) override;
    void transform(G_ABaseCObj* out, const Vector3f* position, const Quaternion* direction,
                   const Vector3f* scale) override;
    void render(const Vector3f& colour) override;
    void updateData() override;

    const Vector3f* getEightCorners() const { return mEightCorners; }
    const LineSegment3f* getRootLineSegments() const { return mRootLineSegments; }
    const Line3f* getColumnLines() const { return mColumnLines; }
    Sphere3d getBoundingSphere() const { return mBoundingSphere; }

    Vector3f mEightCorners[8];
    // The four edges of the base: c0-c1, c1-c2, c2-c3, c3-c0.
    LineSegment3f mRootLineSegments[4];
    // Centre and radius of the base rectangle (the height is left out).
    Sphere3d mBoundingSphere;
    // The four upright edges as lines: through c0, c1, c2, c3 along W.
    Line3f mColumnLines[4];
    // Debug vertices: the four side faces, 4 corners each.
    float mSideLoops[16 * 3];
    bool mNeedInitDrawArray;
};

// A rectangle: corner P, opposite corner Q, edges U and V. The horizontal
// and vertical kinds share everything but the type code and the model's
// shape they are taken from.
class G_ARectangleCObj : public G_ABaseCObj {
public:
    static constexpr int kFloatCount = 12;

    ~G_ARectangleCObj() override;

    // Exactly 12 floats; other data is ignored, but the derived data is recomputed.
    void setCollisionData(float* data, int count) override;
    using G_ABaseCObj::setCollisionData;
    void transform(G_ABaseCObj* out, const Vector3f* position, const Quaternion* direction,
                   const Vector3f* scale) override;
    void render(const Vector3f& colour) override;
    void updateData() override;

    const Triangle3d* getTriangleData() const { return mTriangleData; }
    const Vector3f* getPlanePointData() const { return mPlanePointData; }
    const LineSegment3f* getLineSegments() const { return mLineSegments; }
    Sphere3d getBoundingSphere() const { return mBoundingSphere; }

    // q0 = P, q1 = P+U, q2 = P+U+V, q3 = P+V.
    Vector3f mPlanePointData[4];
    // (q0, q1, q2) and (q0, q2, q3).
    Triangle3d mTriangleData[2];
    LineSegment3f mLineSegments[4];
    Sphere3d mBoundingSphere;
    float mLoop[4 * 3];
    bool mNeedInitDrawArray;

protected:
    G_ARectangleCObj(int32_t type, int id);
};

class G_PlaneHorizontalCObj : public G_ARectangleCObj {
public:
    G_PlaneHorizontalCObj();
    explicit G_PlaneHorizontalCObj(int id);
    G_PlaneHorizontalCObj(int id, const G_ABaseModel* model);
    using G_ARectangleCObj::setCollisionData;
    void setCollisionData(const G_ABaseModel* model) override;
};

class G_PlaneVerticalCObj : public G_ARectangleCObj {
public:
    G_PlaneVerticalCObj();
    explicit G_PlaneVerticalCObj(int id);
    G_PlaneVerticalCObj(int id, const G_ABaseModel* model);
    using G_ARectangleCObj::setCollisionData;
    void setCollisionData(const G_ABaseModel* model) override;
};

class G_SphereCObj : public G_ABaseCObj {
public:
    static constexpr int kFloatCount = 4;

    G_SphereCObj();
    explicit G_SphereCObj(int id);
    G_SphereCObj(const Vector3f& centre, float radius);
    G_SphereCObj(int id, const G_ABaseModel* model);
    ~G_SphereCObj() override;

    void setCollisionData(float* data, int count) override;
    void setCollisionData(const G_ABaseModel* model) override;
    // The radius grows by the largest scale factor; a null scale counts as 1.
    void transform(G_ABaseCObj* out, const Vector3f* position, const Quaternion* direction,
                   const Vector3f* scale) override;
    void render(const Vector3f& colour) override;
    void updateData() override;

    Vector3f getCenter() const;
    float getRadius() const;
    // Builds the debug circle: 360 / stepDegrees vertices at that spacing
    // (the array is allocated once); a step outside 1..360 is refused.
    void initDrawArray(float radius, int stepDegrees);

    float* mDrawArray;
    int32_t mVertexCount;
    bool mNeedInitDrawArray;
};

// A segment; not drawn.
class G_LineSegCObj : public G_ABaseCObj {
public:
    static constexpr int kFloatCount = 6;

    G_LineSegCObj();
    explicit G_LineSegCObj(int id);
    ~G_LineSegCObj() override;

    void setCollisionData(float* data, int count) override;
    void setCollisionData(const G_ABaseModel* model) override;
    void transform(G_ABaseCObj* out, const Vector3f* position, const Quaternion* direction,
                   const Vector3f* scale) override;
    void render(const Vector3f& colour) override;
    void updateData() override;

    void getLineSegment(LineSegment3f& out);
};

// One triangle; not drawn.
class G_TrianglesCObj : public G_ABaseCObj {
public:
    static constexpr int kFloatCount = 9;

    G_TrianglesCObj();
    explicit G_TrianglesCObj(const Triangle3d& triangle);
    ~G_TrianglesCObj() override;

    // Exactly 9 floats; other data is logged and ignored.
    void setCollisionData(float* data, int count) override;
    void setCollisionData(const G_ABaseModel* model) override;
    void transform(G_ABaseCObj* out, const Vector3f* position, const Quaternion* direction,
                   const Vector3f* scale) override;
    void render(const Vector3f& colour) override;
    void updateData() override;
};

}  // namespace Korrin
