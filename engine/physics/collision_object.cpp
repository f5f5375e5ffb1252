// engine/physics/collision_object.cpp
#include "engine/physics/collision_object.h"

#include "engine/asset/asset.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/math/matrix.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Korrin {

namespace {

constexpr float kPi = 3.1415927f;

// The zero fill matters: objects built without a model derive their corners, segments and spheres
// straight from this buffer. Whoever receives the array must release it with delete[].
float* newZeroedFloats(int count) {
    float* data = new float[count];
    std::fill(data, data + count, 0.0f);
    return data;
}

// index counts vertices, not floats: index 2 writes floats 6 to 8. There is no bounds check, so
// the caller must have sized the array.
void putVertex(float* array, int index, const Vector3f& v) {
    array[index * 3 + 0] = v.x;
    array[index * 3 + 1] = v.y;
    array[index * 3 + 2] = v.z;
}

// The caller has the vertex-array client state on.
void drawLines(GLenum mode, const float* array, int count) {
    // Stride 0 means tightly packed floats. The pointer is read when glDrawArrays runs, so the
    // array must stay alive until that call returns.
    glVertexPointer(3, GL_FLOAT, 0, array);
    glDrawArrays(mode, 0, count);
}

// Paired with GLAT::popColor(), which puts the caller's colour back.
void beginColour(const Vector3f& colour, float alpha) {
    GLAT::pushColor();
    GLAT::glColor(colour.x, colour.y, colour.z, alpha);
}

// M = T(position)·R(direction)·S(scale), each factor left out when null.
Matrix4f objectToWorld(const Vector3f* position, const Quaternion* direction, const Vector3f* scale) {
    // Scale acts on a point first, then the turn, then the move. With scale 2, no direction and
    // position (5,0,0), the local point (1,0,0) becomes (2,0,0) and ends at (7,0,0).
    Matrix4f m;
    m.setTransormMatrix(position, direction, scale);
    return m;
}

// The parallelepiped layout shared by box and wall: P' = M·P, edges by M3, Q' = P' + U' + V' + W'.
void transformBoxData(const float* in, float* out, const Matrix4f& m) {
    // Edges are differences between points and must not pick up the translation, so they go
    // through the 3x3 part. With position (5,0,0) and no turn or scale, P (0,0,0) moves to (5,0,0)
    // while U (1,0,0) stays (1,0,0).
    const Matrix3f m3 = m.getMatrix3f();
    const Vector3f p = m * Vector3f(in[0], in[1], in[2]);
    const Vector3f u = m3 * Vector3f(in[6], in[7], in[8]);
    const Vector3f v = m3 * Vector3f(in[9], in[10], in[11]);
    const Vector3f w = m3 * Vector3f(in[12], in[13], in[14]);
    // The far corner is rebuilt from the transformed edges; floats 3 to 5 of the input are not
    // read, so P, Q and the edges agree in the result even if they did not in the source.
    const Vector3f q = p + u + v + w;
    const Vector3f* points[5] = {&p, &q, &u, &v, &w};
    // Writing starts after the last read of in, so in and out may be the same buffer. The order of
    // points is the slot order: P, Q, U, V, W.
    for (int i = 0; i < 5; ++i) putVertex(out, i, *points[i]);
}

// Corners 0 to 3 run round the face spanned by U and V, and corner i + 4 is corner i shifted by W;
// corner 6 is therefore the one opposite P. The face, edge and drawing index tables of box and
// wall depend on this numbering.
void boxCorners(const float* data, Vector3f corners[8]) {
    const Vector3f p(data[0], data[1], data[2]);
    const Vector3f u(data[6], data[7], data[8]);
    const Vector3f v(data[9], data[10], data[11]);
    const Vector3f w(data[12], data[13], data[14]);
    corners[0] = p;
    corners[1] = p + u;
    corners[2] = p + u + v;
    corners[3] = p + v;
    for (int i = 0; i < 4; ++i) corners[i + 4] = corners[i] + w;
}

}  // namespace

// ---- base -------------------------------------------------------------------

G_ABaseCObj::G_ABaseCObj() : mId(0), mType(0), mCollisionData(nullptr) {}

// floatCount has to be the full size of the concrete kind's layout, since the later copies and
// transforms write that many floats without looking at the allocation.
G_ABaseCObj::G_ABaseCObj(int32_t type, int32_t id, int floatCount)
    : mId(id), mType(type), mCollisionData(newZeroedFloats(floatCount)) {}

// The buffer is left to the destructors of the concrete classes, which delete it themselves;
// freeing it here as well would delete it twice.
G_ABaseCObj::~G_ABaseCObj() {}

// Reads the three floats of slot i, which may hold a position or an edge vector. For box and wall,
// slots 0 to 4 are P, Q, U, V, W; a rectangle has P, Q, U, V. The caller keeps i within the kind's
// layout.
Vector3f G_ABaseCObj::point(int i) const {
    return Vector3f(mCollisionData[i * 3], mCollisionData[i * 3 + 1], mCollisionData[i * 3 + 2]);
}

void G_ABaseCObj::setPoint(int i, const Vector3f& p) { putVertex(mCollisionData, i, p); }

// Gate for every transform: a false return means out was left untouched and the caller must stop.
// Equal kinds guarantee that out's buffer has the same layout and that its updateData rebuilds the
// matching derived shapes.
bool G_ABaseCObj::prepareOut(G_ABaseCObj* out, int floatCount, const char* tag) const {
    if (!out || out->mType != mType || !mCollisionData) {
        logPrint(tag, "out is null or of another kind (%d), nothing transformed",
                 out ? out->mType : 0);
        return false;
    }
    // A buffer created here belongs to out, whose destructor releases it.
    if (!out->mCollisionData) out->mCollisionData = newZeroedFloats(floatCount);
    return true;
}

// ---- box --------------------------------------------------------------------

G_OBBboxCObj::G_OBBboxCObj() : G_OBBboxCObj(0, nullptr) {}

G_OBBboxCObj::G_OBBboxCObj(int id) : G_OBBboxCObj(id, nullptr) {}

G_OBBboxCObj::G_OBBboxCObj(int id, const G_ABaseModel* model)
    : G_ABaseCObj(kCObjOBBbox, id, kFloatCount),
      mTopLoop(),
      mBottomLoop(),
      mUprightLines(),
      mNeedInitDrawArray(true) {
    // Without a model the zeroed buffer stands, and updateData yields a box whose eight corners
    // coincide at the origin, with a bounding radius of 0.
    if (model) model->getOBBbox(mCollisionData);
    updateData();
}

G_OBBboxCObj::~G_OBBboxCObj() { delete[] mCollisionData; }

// Copies the array, so the caller keeps ownership of data. A null pointer or a wrong count is
// ignored without a log line, and the old box remains.
void G_OBBboxCObj::setCollisionData(float* data, int count) {
    if (!data || count != kFloatCount) return;
    std::memcpy(mCollisionData, data, sizeof(float) * kFloatCount);
    updateData();
}

// A null model leaves both the data and the derived shapes as they were.
void G_OBBboxCObj::setCollisionData(const G_ABaseModel* model) {
    if (!model) return;
    model->getOBBbox(mCollisionData);
    updateData();
}

void G_OBBboxCObj::transform(G_ABaseCObj* out, const Vector3f* position,
                             const Quaternion* direction, const Vector3f* scale) {
    if (!prepareOut(out, kFloatCount, "G_OBBboxCObj::transform")) return;
    transformBoxData(mCollisionData, out->mCollisionData, objectToWorld(position, direction, scale));
    // The corners, faces, edges and bounding sphere of out are caches of its buffer; without this
    // call they would still describe its previous placement.
    out->updateData();
}

// Rebuilds everything derived from the 15 floats. It has to follow each write to the buffer, and
// the corners come first because the faces and edges are picked from them.
void G_OBBboxCObj::updateData() {
    Vector3f* c = mEightCorners;
    boxCorners(mCollisionData, c);
    // Each row walks round one face. If U, V, W are right-handed, the right-hand rule gives an
    // outward normal for every row: 7, 3, 0 yields the direction of -U. Reordering a row can flip
    // its normal.
    const int faces[6][4] = {{7, 3, 0, 4}, {4, 0, 1, 5}, {5, 1, 2, 6},
                             {6, 2, 3, 7}, {7, 4, 5, 6}, {2, 1, 0, 3}};
    // Face f fills entries f * 4 to f * 4 + 3, so face 2 starts at entry 8 with corner 5.
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) mPlaneData[f * 4 + k] = c[faces[f][k]];
    // Four edges round the lower face, four round the upper one, then the four that join them
    // along W.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int e = 0; e < 12; ++e) mLineSegments[e].setValues(c[edges[e][0]], c[edges[e][1]]);
    const Vector3f p = point(0);
    // This relies on slot 1 holding the corner opposite P. For P (0,0,0) and Q (2,2,1) the
    // diagonal has length 3, giving centre (1,1,0.5) and radius 1.5. When the edges are
    // perpendicular, all eight corners lie on this sphere.
    const Vector3f diagonal = point(1) - p;
    mBoundingSphere.setValues(p + diagonal * 0.5f, diagonal.length() * 0.5f);
}

void G_OBBboxCObj::render(const Vector3f& colour) {
    if (mNeedInitDrawArray) {
        const int top[4] = {7, 4, 5, 6};
        const int bottom[4] = {0, 3, 2, 1};
        for (int i = 0; i < 4; ++i) {
            putVertex(mTopLoop, i, mEightCorners[top[i]]);
            putVertex(mBottomLoop, i, mEightCorners[bottom[i]]);
            // GL_LINES consumes vertices in pairs, so each lower corner is followed directly by
            // the corner above it: four uprights, eight vertices.
            putVertex(mUprightLines, i * 2, mEightCorners[i]);
            putVertex(mUprightLines, i * 2 + 1, mEightCorners[i + 4]);
        }
        mNeedInitDrawArray = false;
    }
    beginColour(colour, 0.4f);
    drawLines(GL_LINE_LOOP, mTopLoop, 4);
    drawLines(GL_LINE_LOOP, mBottomLoop, 4);
    drawLines(GL_LINES, mUprightLines, 8);
    GLAT::popColor();
}

// ---- wall -------------------------------------------------------------------

G_OBBWallCObj::G_OBBWallCObj() : G_OBBWallCObj(0, nullptr) {}

G_OBBWallCObj::G_OBBWallCObj(int id) : G_OBBWallCObj(id, nullptr) {}

G_OBBWallCObj::G_OBBWallCObj(int id, const G_ABaseModel* model)
    : G_ABaseCObj(kCObjOBBWall, id, kFloatCount), mSideLoops(), mNeedInitDrawArray(true) {
    // The class is named because virtual dispatch inside a constructor does not reach further
    // derived classes anyway; this shows which version runs.
    G_OBBWallCObj::setCollisionData(model);
}

G_OBBWallCObj::~G_OBBWallCObj() { delete[] mCollisionData; }

void G_OBBWallCObj::setCollisionData(float* data, int count) {
    if (!data || count != kFloatCount) {
        logPrint("G_OBBWallCObj::setCollisionData", "pfData == null || nSize != 15");
        return;
    }
    std::memcpy(mCollisionData, data, sizeof(float) * kFloatCount);
    updateData();
}

// Unlike the box, a null model still rebuilds the derived shapes. The constructor counts on that
// to initialise them from the zeroed buffer.
void G_OBBWallCObj::setCollisionData(const G_ABaseModel* model) {
    if (model) model->getOBBWall(mCollisionData);
    updateData();
}

void G_OBBWallCObj::transform(G_ABaseCObj* out, const Vector3f* position,
                              const Quaternion* direction, const Vector3f* scale) {
    if (!prepareOut(out, kFloatCount, "G_OBBWallCObj::transform")) return;
    transformBoxData(mCollisionData, out->mCollisionData, objectToWorld(position, direction, scale));
    out->updateData();
}

void G_OBBWallCObj::updateData() {
    Vector3f* c = mEightCorners;
    boxCorners(mCollisionData, c);
    // The modulo closes the loop: segment 3 runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) mRootLineSegments[i].setValues(c[i], c[(i + 1) % 4]);
    const Vector3f w = point(4);
    for (int i = 0; i < 4; ++i) mColumnLines[i].setValues(c[i], w);
    // Centre and radius come from the root rectangle spanned by U and V; W does not enter, so a
    // taller wall gets the same sphere.
    const Vector3f base = point(2) + point(3);
    mBoundingSphere.setValues(point(0) + base * 0.5f, base.length() * 0.5f);
}

void G_OBBWallCObj::render(const Vector3f& colour) {
    if (mNeedInitDrawArray) {
        const int sides[4][4] = {{3, 0, 4, 7}, {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
        for (int s = 0; s < 4; ++s) {
            for (int k = 0; k < 4; ++k) {
                const int corner = sides[s][k];
                // Works on a copy, because mEightCorners also serves as collision geometry and
                // must keep its full height.
                Vector3f v = mEightCorners[corner];
                // The upper corners are drawn at half their height.
                if (corner >= 4) v.y *= 0.5f;
                putVertex(mSideLoops, s * 4 + k, v);
            }
        }
        mNeedInitDrawArray = false;
    }
    beginColour(colour, 0.6f);
    // One side takes 4 vertices of 3 floats, hence the step of 12: side 2 starts at float 24.
    for (int s = 0; s < 4; ++s) drawLines(GL_LINE_LOOP, mSideLoops + s * 12, 4);
    GLAT::popColor();
}

// ---- rectangles -------------------------------------------------------------

G_ARectangleCObj::G_ARectangleCObj(int32_t type, int id)
    : G_ABaseCObj(type, id, kFloatCount), mLoop(), mNeedInitDrawArray(true) {}

G_ARectangleCObj::~G_ARectangleCObj() { delete[] mCollisionData; }

// Refused input is not logged; the derived shapes are then simply rebuilt from the data already
// held.
void G_ARectangleCObj::setCollisionData(float* data, int count) {
    if (data && count == kFloatCount) std::memcpy(mCollisionData, data, sizeof(float) * kFloatCount);
    updateData();
}

void G_ARectangleCObj::transform(G_ABaseCObj* out, const Vector3f* position,
                                 const Quaternion* direction, const Vector3f* scale) {
    if (!prepareOut(out, kFloatCount, "G_PlaneCObj::transform")) return;
    const Matrix4f m = objectToWorld(position, direction, scale);
    const Matrix3f m3 = m.getMatrix3f();
    // P is a position and takes the whole matrix, the two edges just its 3x3 part. Everything is
    // computed before out is written, so an object can be transformed into itself.
    const Vector3f p = m * point(0);
    const Vector3f u = m3 * point(2);
    const Vector3f v = m3 * point(3);
    const Vector3f q = p + u + v;
    const Vector3f* points[4] = {&p, &q, &u, &v};
    for (int i = 0; i < 4; ++i) putVertex(out->mCollisionData, i, *points[i]);
    out->updateData();
}

void G_ARectangleCObj::updateData() {
    const Vector3f p = point(0);
    const Vector3f u = point(2);
    const Vector3f v = point(3);
    Vector3f* q = mPlanePointData;
    q[0] = p;
    q[1] = p + u;
    q[2] = p + u + v;
    q[3] = p + v;
    // Both triangles share the diagonal from q[0] to q[2] and wind the same way, so their normals
    // point to the same side.
    mTriangleData[0].setValues(q[0], q[1], q[2]);
    mTriangleData[1].setValues(q[0], q[2], q[3]);
    for (int i = 0; i < 4; ++i) mLineSegments[i].setValues(q[i], q[(i + 1) % 4]);
    // The diagonal is taken from the edges, so slot 1 has no influence on the derived shapes of a
    // rectangle, in contrast to the box.
    const Vector3f diagonal = u + v;
    mBoundingSphere.setValues(p + diagonal * 0.5f, diagonal.length() * 0.5f);
}

void G_ARectangleCObj::render(const Vector3f& colour) {
    if (mNeedInitDrawArray) {
        for (int i = 0; i < 4; ++i) putVertex(mLoop, i, mPlanePointData[i]);
        mNeedInitDrawArray = false;
    }
    beginColour(colour, 0.6f);
    drawLines(GL_LINE_LOOP, mLoop, 4);
    GLAT::popColor();
}

G_PlaneHorizontalCObj::G_PlaneHorizontalCObj() : G_PlaneHorizontalCObj(0, nullptr) {}

G_PlaneHorizontalCObj::G_PlaneHorizontalCObj(int id) : G_PlaneHorizontalCObj(id, nullptr) {}

G_PlaneHorizontalCObj::G_PlaneHorizontalCObj(int id, const G_ABaseModel* model)
    : G_ARectangleCObj(kCObjPlaneHorizontal, id) {
    // Has to happen in this constructor and not in the shared base: each rectangle kind asks the
    // model for a different rectangle, and the base has just allocated zeros.
    G_PlaneHorizontalCObj::setCollisionData(model);
}

void G_PlaneHorizontalCObj::setCollisionData(const G_ABaseModel* model) {
    if (model) model->getPlaneHorizontal(mCollisionData);
    updateData();
}

G_PlaneVerticalCObj::G_PlaneVerticalCObj() : G_PlaneVerticalCObj(0, nullptr) {}

G_PlaneVerticalCObj::G_PlaneVerticalCObj(int id) : G_PlaneVerticalCObj(id, nullptr) {}

G_PlaneVerticalCObj::G_PlaneVerticalCObj(int id, const G_ABaseModel* model)
    : G_ARectangleCObj(kCObjPlaneVertical, id) {
    G_PlaneVerticalCObj::setCollisionData(model);
}

void G_PlaneVerticalCObj::setCollisionData(const G_ABaseModel* model) {
    if (model) model->getPlaneVertical(mCollisionData);
    updateData();
}

// ---- sphere -----------------------------------------------------------------

G_SphereCObj::G_SphereCObj() : G_SphereCObj(0, nullptr) {}

G_SphereCObj::G_SphereCObj(int id) : G_SphereCObj(id, nullptr) {}

G_SphereCObj::G_SphereCObj(const Vector3f& centre, float radius) : G_SphereCObj(0, nullptr) {
    setPoint(0, centre);
    // The radius is the fourth float, right behind the centre. No updateData is needed after this
    // write, as a sphere keeps no derived shapes.
    mCollisionData[3] = radius;
}

G_SphereCObj::G_SphereCObj(int id, const G_ABaseModel* model)
    : G_ABaseCObj(kCObjSphere, id, kFloatCount),
      mDrawArray(nullptr),
      mVertexCount(0),
      mNeedInitDrawArray(true) {
    G_SphereCObj::setCollisionData(model);
}

G_SphereCObj::~G_SphereCObj() {
    delete[] mCollisionData;
    // Stays null until the first render, which delete[] accepts.
    delete[] mDrawArray;
}

void G_SphereCObj::setCollisionData(float* data, int count) {
    if (!data || count != kFloatCount) {
        logPrint("CSphereCObj::setCollisionData", "inValidate data");
        return;
    }
    std::memcpy(mCollisionData, data, sizeof(float) * kFloatCount);
    updateData();
}

void G_SphereCObj::setCollisionData(const G_ABaseModel* model) {
    if (model) model->getSphere(mCollisionData);
    updateData();
}

void G_SphereCObj::transform(G_ABaseCObj* out, const Vector3f* position,
                             const Quaternion* direction, const Vector3f* scale) {
    if (!prepareOut(out, kFloatCount, "G_SphereCObj::transform")) return;
    // A sphere cannot be stretched unevenly, so the largest scale component by magnitude is used
    // and the result encloses the stretched shape. Scale (1,-3,2) turns radius 2 into 6; the
    // absolute value keeps a mirroring scale from making it negative.
    const float factor =
        scale ? std::max({std::fabs(scale->x), std::fabs(scale->y), std::fabs(scale->z)}) : 1.0f;
    const float radius = mCollisionData[3] * factor;
    const Vector3f centre = objectToWorld(position, direction, scale) * point(0);
    putVertex(out->mCollisionData, 0, centre);
    out->mCollisionData[3] = radius;
    out->updateData();
}

void G_SphereCObj::updateData() {}

Vector3f G_SphereCObj::getCenter() const { return point(0); }

float G_SphereCObj::getRadius() const { return mCollisionData[3]; }

// Fills a circle in the xy plane round the origin, starting at (0, radius, 0); render places and
// turns it. A step of 0 would divide by zero and one above 360 would give no vertices, so both are
// refused and the old circle is kept.
void G_SphereCObj::initDrawArray(float radius, int stepDegrees) {
    if (stepDegrees <= 0 || stepDegrees > 360) {
        logPrint("G_SphereCObj::initDrawArray", "step of %d degrees refused", stepDegrees);
        return;
    }
    // Integer division: 30 degrees gives 12 vertices. A step that does not divide 360 leaves a
    // longer closing line: 50 gives 7 vertices, the last at 300 degrees, and the loop closes over
    // the remaining 60.
    const int count = 360 / stepDegrees;
    // The buffer is reused when the new circle has no more vertices than the previous one;
    // otherwise it is replaced.
    if (!mDrawArray || count > mVertexCount) {
        delete[] mDrawArray;
        mDrawArray = newZeroedFloats(count * 3);
    }
    mVertexCount = count;
    for (int i = 0; i < count; ++i) {
        const float angle = static_cast<float>(i * stepDegrees) * kPi / 180.0f;
        putVertex(mDrawArray, i, Vector3f(radius * std::sin(angle), radius * std::cos(angle), 0.0f));
    }
}

void G_SphereCObj::render(const Vector3f& colour) {
    if (mNeedInitDrawArray) {
        initDrawArray(getRadius(), 30);
        mNeedInitDrawArray = false;
    }
    const Vector3f centre = getCenter();
    beginColour(colour, 0.6f);
    // One circle in each of the three axis planes.
    const float turns[3][4] = {{0, 0, 0, 0}, {90, 0, 1, 0}, {90, 1, 0, 0}};
    for (const auto& turn : turns) {
        // Each circle starts from the caller's matrix, so the turns do not add up. Translating
        // before rotating in the code makes the circle turn about the sphere's centre instead of
        // swinging round the origin.
        glPushMatrix();
        glTranslatef(centre.x, centre.y, centre.z);
        if (turn[0] != 0.0f) glRotatef(turn[0], turn[1], turn[2], turn[3]);
        drawLines(GL_LINE_LOOP, mDrawArray, mVertexCount);
        glPopMatrix();
    }
    GLAT::popColor();
}

// ---- segment ----------------------------------------------------------------

G_LineSegCObj::G_LineSegCObj() : G_LineSegCObj(0) {}

G_LineSegCObj::G_LineSegCObj(int id) : G_ABaseCObj(kCObjLineSeg, id, kFloatCount) {}

G_LineSegCObj::~G_LineSegCObj() { delete[] mCollisionData; }

void G_LineSegCObj::setCollisionData(float* data, int count) {
    if (!data || count != kFloatCount || !mCollisionData) {
        logPrint("G_LineSegCObj::setCollisionData", "pData=null or nSize != 6 or mCollisionData=null\n");
        return;
    }
    std::memcpy(mCollisionData, data, sizeof(float) * kFloatCount);
    updateData();
}

// The model is not consulted: a segment gets its end points from the float overload or from a
// transform.
void G_LineSegCObj::setCollisionData(const G_ABaseModel*) { updateData(); }

void G_LineSegCObj::transform(G_ABaseCObj* out, const Vector3f* position,
                              const Quaternion* direction, const Vector3f* scale) {
    if (!prepareOut(out, kFloatCount, "G_LineSegCObj::transform")) return;
    // T·R·S with the rotation taken from the direction's axis and angle.
    Matrix4f m;
    // Starts from a default-constructed matrix, which must be the identity for a null position,
    // direction or scale to have no effect.
    if (position) {
        Matrix4f t;
        t.setTranslateMatrix(*position);
        m *= t;
    }
    if (direction) {
        float angle = 0.0f;
        Vector3f axis;
        direction->makeToAxis(angle, axis);
        Matrix4f r;
        r.setRotateMatrix(angle, axis.x, axis.y, axis.z);
        m *= r;
    }
    // Multiplied in last, so it acts on the points first. Start (1,0,0) with scale 2, a quarter
    // turn about z and position (5,0,0) goes to (2,0,0), (0,2,0) and finally (5,2,0).
    if (scale) {
        Matrix4f s;
        s.setScaleMatrix(*scale);
        m *= s;
    }
    // Both slots hold positions here, not edges, so both take the full matrix including the
    // translation.
    const Vector3f start = m * point(0);
    const Vector3f end = m * point(1);
    putVertex(out->mCollisionData, 0, start);
    putVertex(out->mCollisionData, 1, end);
    out->updateData();
}

void G_LineSegCObj::render(const Vector3f&) {}

void G_LineSegCObj::updateData() {}

// Built on request from the buffer, which is why updateData has nothing to refresh for a segment.
void G_LineSegCObj::getLineSegment(LineSegment3f& out) { out.setValues(point(0), point(1)); }

// ---- triangles --------------------------------------------------------------

G_TrianglesCObj::G_TrianglesCObj() : G_ABaseCObj(kCObjTriangles, 0, kFloatCount) {}

// The delegated constructor has already allocated the buffer, so the three corners can be written
// directly.
G_TrianglesCObj::G_TrianglesCObj(const Triangle3d& triangle) : G_TrianglesCObj() {
    setPoint(0, triangle.p0);
    setPoint(1, triangle.p1);
    setPoint(2, triangle.p2);
}

G_TrianglesCObj::~G_TrianglesCObj() { delete[] mCollisionData; }

void G_TrianglesCObj::setCollisionData(float* data, int count) {
    // The buffer holds exactly one triangle: any other count would under- or overfill it.
    if (!data || count != kFloatCount) {
        logPrint("G_TrianglesCObj::setCollisionData", "pData=null or nSize != 9");
        return;
    }
    std::memcpy(mCollisionData, data, sizeof(float) * kFloatCount);
    updateData();
}

void G_TrianglesCObj::setCollisionData(const G_ABaseModel*) { updateData(); }

void G_TrianglesCObj::transform(G_ABaseCObj* out, const Vector3f* position,
                                const Quaternion* direction, const Vector3f* scale) {
    if (!prepareOut(out, kFloatCount, "G_TrianglesCObj::transform")) return;
    const Matrix4f m = objectToWorld(position, direction, scale);
    // All three corners are read before the first is written, which keeps the result right when
    // out is this object.
    const Vector3f p0 = m * point(0);
    const Vector3f p1 = m * point(1);
    const Vector3f p2 = m * point(2);
    putVertex(out->mCollisionData, 0, p0);
    putVertex(out->mCollisionData, 1, p1);
    putVertex(out->mCollisionData, 2, p2);
    out->updateData();
}

void G_TrianglesCObj::render(const Vector3f&) {}

void G_TrianglesCObj::updateData() {}

}  // namespace Korrin
