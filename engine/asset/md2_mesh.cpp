/*
 * Turns the bytes of an MD2 model into a mesh that can be blended between two keyframes, drawn
 * through fixed-function OpenGL and measured for bounding shapes. The decoder checks the header
 * and its section layout first, then the triangle indices, and only then builds the mesh, so a
 * refused file yields null. Frame positions are stored per vertex, while texture coordinates,
 * stored normals and the current pose are stored per corner, three to a triangle. Drawing blends
 * into mCurrentFrame, which the bounding-shape methods read afterwards. Smoothed normals need the
 * joint list and the face normals prepared beforehand.
 */
#include "engine/asset/md2_mesh.h"

#include "engine/asset/resource_pack.h"
#include "protocol/byte_reader.h"
#include "engine/core/log.h"
#include "engine/math/vector.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Korrin {
namespace {

const char* const kMeshTag = "Md2";
const char* const kDecoderTag = "Md2_Decoder";

constexpr uint64_t kFrameRecordHead = 40;  // scale, translate, name
// Three packed position bytes and a fourth byte that the decoder steps over.
constexpr uint64_t kVertexRecord = 4;
constexpr uint64_t kTexCoordRecord = 4;
// Three 16-bit vertex indices followed by three 16-bit texture coordinate indices.
constexpr uint64_t kTriangleRecord = 12;
constexpr uint64_t kNormalRecord = 12;
// Start values of the box search: the single-precision values of 3.4e38.
constexpr float kBoxStart = 3.4e38f;

// Sticks at the largest value instead of wrapping. A wrapped product could look small and pass the
// comparison with the file size; a saturated one is larger than any real file and is refused
// there.
uint64_t mulSat(uint64_t a, uint64_t b) {
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
    return a * b;
}

uint64_t addSat(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

// The pointer list is in file order, so its order is the format: moving an entry assigns the wrong
// integer to a field. Seventeen 4-byte values make up the 68-byte header.
bool readHeader(ByteReader& in, Md2Header& h) {
    int32_t* fields[] = {&h.ident,         &h.version,         &h.skinWidth,      &h.skinHeight,
                         &h.frameSize,     &h.skinCount,       &h.vertexCount,    &h.texCoordCount,
                         &h.triangleCount, &h.glCommandCount,  &h.frameCount,     &h.skinsOffset,
                         &h.texCoordsOffset, &h.trianglesOffset, &h.framesOffset, &h.glCommandsOffset,
                         &h.endOffset};
    for (int32_t* field : fields) *field = in.i32le();
    return !in.failed();
}

// For kMd2NormalIdent files glCommandCount is the number of normal sets stored per frame. For
// other idents the section is not read at all.
bool hasNormalSets(const Md2Header& h) {
    // Normal blocks of a mesh without triangles or frames would be empty, so
    // such a mesh keeps none (and its set count cannot size an allocation).
    return h.ident == kMd2NormalIdent && h.glCommandCount != 0 && h.triangleCount > 0 &&
           h.frameCount > 0;
}

// Why the header's sections cannot be laid over a file, or null when they
// can; `end` then holds the byte just past the last section that is read.
// Sections that are not read (skins, plain GL commands, empty ones) impose
// nothing.
const char* layoutProblem(const Md2Header& h, uint64_t* end) {
    // Later code casts these counts to unsigned types, where a negative number would become a huge
    // one. glCommandCount matters only when it counts normal sets.
    if (h.frameSize < 0 || h.vertexCount < 0 || h.texCoordCount < 0 || h.triangleCount < 0 ||
        h.frameCount < 0 || (h.ident == kMd2NormalIdent && h.glCommandCount < 0))
        return "negative count in header";
    // Keeps triangleCount * 3 within int, which the GLsizei cast in the draw calls and the int
    // triangle numbers in the joint list depend on.
    if (h.triangleCount > INT_MAX / 3) return "triangle count too large";
    // Texture coordinates are divided by the skin size, so zero must not get through once there
    // are corners to convert.
    if (h.triangleCount > 0 && (h.skinWidth <= 0 || h.skinHeight <= 0))
        return "skin size not positive";
    // The decoder fills the first pose from frame 0 whenever there are corners, so triangles
    // require at least one frame.
    if (h.triangleCount > 0 && h.frameCount == 0) return "triangles without frames";
    // The stated frame size may be larger than needed, but not smaller. With 100 vertices a frame
    // needs 40 + 4 * 100 = 440 bytes.
    if (h.frameCount > 0 &&
        static_cast<uint64_t>(h.frameSize) < kFrameRecordHead + kVertexRecord * static_cast<uint64_t>(h.vertexCount))
        return "frame size smaller than its vertices";

    // Starts at the end of the header, so a file without any section to read still needs the
    // header bytes.
    uint64_t last = kMd2HeaderBytes;
    auto section = [&last](int32_t offset, uint64_t bytes) {
        // An empty section passes before its offset is looked at, so its offset may hold anything.
        // Code that seeks must therefore skip empty sections too.
        if (bytes == 0) return true;
        if (offset < 0) return false;
        const uint64_t sectionEnd = addSat(static_cast<uint64_t>(offset), bytes);
        if (sectionEnd > last) last = sectionEnd;
        return true;
    };
    // Three counts are multiplied here, which can exceed 64 bits, hence the saturating steps; the
    // other sections multiply at most two 31-bit values and fit. With 2 frames, 4 sets and 10
    // triangles this is 2 * 4 * 10 * 3 * 12 = 2880 bytes.
    const uint64_t normalBytes =
        hasNormalSets(h)
            ? mulSat(mulSat(static_cast<uint64_t>(h.frameCount), static_cast<uint64_t>(h.glCommandCount)),
                     static_cast<uint64_t>(h.triangleCount) * 3 * kNormalRecord)
            : 0;
    if (!section(h.texCoordsOffset, static_cast<uint64_t>(h.texCoordCount) * kTexCoordRecord) ||
        !section(h.trianglesOffset, static_cast<uint64_t>(h.triangleCount) * kTriangleRecord) ||
        !section(h.framesOffset, static_cast<uint64_t>(h.frameCount) * static_cast<uint64_t>(h.frameSize)) ||
        !section(h.glCommandsOffset, normalBytes))
        return "negative section offset in header";
    *end = last;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- JoinTriangle

JoinTriangle::JoinTriangle() : next(nullptr), triangle(0) {}

JoinTriangle::JoinTriangle(int triangleIndex) : next(nullptr), triangle(triangleIndex) {}

JoinTriangle::~JoinTriangle() {
    // Unlinked one by one: a chain may be as long as the mesh has corners,
    // too deep for recursive destruction.
    JoinTriangle* link = next;
    next = nullptr;
    while (link) {
        JoinTriangle* following = link->next;
        // Detached before deletion, so the link's own destructor finds no chain to walk and the
        // depth stays at one.
        link->next = nullptr;
        delete link;
        link = following;
    }
}

// ------------------------------------------------------------------------- Md2

Md2::Md2() { mMeshType = kMeshTypeMd2; }

Md2::~Md2() { modelReleaseModel(); }

// Corners are triangle vertices without sharing, so 10 triangles give 30. A released mesh reports
// 0, which keeps loops over corners from touching freed arrays.
std::size_t Md2::cornerCount() const {
    return isReleased() ? 0 : static_cast<std::size_t>(mHeader.triangleCount) * 3;
}

bool Md2::framesExist(int a, int b) const {
    const int count = mHeader.frameCount;
    return !isReleased() && a >= 0 && a < count && b >= 0 && b < count;
}

void Md2::blend(int a, int b, float t, xyz_t* out) const {
    if (t > 1.0f) t = 1.0f;
    const std::size_t vertexCount = static_cast<std::size_t>(mHeader.vertexCount);
    const float* frameA = mFrameVertices + static_cast<std::size_t>(a) * vertexCount * 3;
    const float* frameB = mFrameVertices + static_cast<std::size_t>(b) * vertexCount * 3;
    const std::size_t corners = cornerCount();
    for (std::size_t i = 0; i < corners; ++i) {
        const std::size_t v = mTriangles[i / 3].vertexIndex[i % 3];
        const float* pa = frameA + v * 3;
        const float* pb = frameB + v * 3;
        out[i].x = pa[0] + (pb[0] - pa[0]) * t;
        out[i].y = pa[1] + (pb[1] - pa[1]) * t;
        out[i].z = pa[2] + (pb[2] - pa[2]) * t;
    }
}

bool Md2::prepareCurrenFrameWithOutNormal(int a, int b, float t, xyz_t* out) {
    // Writing into mCurrentFrame from here bypasses blendForDrawing, whose remembered pose would
    // no longer describe the array. It is dropped even if the request is then refused.
    if (out == mCurrentFrame) forgetBlend();
    if (!out || !framesExist(a, b)) {
        logPrint(kMeshTag, "Md2 frame %d or %d outside 0..%d, blend refused", a, b, mHeader.frameCount - 1);
        return false;
    }
    blend(a, b, t, out);
    return true;
}

// Blends the pose and then derives one normal per triangle from the cross product of its two edges
// leaving the first corner. The results go to mFaceNormals, which prepareCurrentNormal later
// averages.
bool Md2::prepareCurrenFrameWithNormal(int a, int b, float t, xyz_t* out) {
    if (!prepareCurrenFrameWithOutNormal(a, b, t, out)) return false;
    const std::size_t triangles = static_cast<std::size_t>(mHeader.triangleCount);
    // Allocated on first use and kept until release, as the triangle count does not change during
    // the life of the mesh.
    if (!mFaceNormals) mFaceNormals = new xyz_t[triangles]();
    for (std::size_t i = 0; i < triangles; ++i) {
        const xyz_t& p0 = out[i * 3];
        const xyz_t& p1 = out[i * 3 + 1];
        const xyz_t& p2 = out[i * 3 + 2];
        const Vector3f e1(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
        const Vector3f e2(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
        Vector3f n = e1.cross(e2);
        n.normalize();
        mFaceNormals[i] = xyz_t{n.x, n.y, n.z};
    }
    return true;
}

// Fills a table of ready poses, steps of them per frame, with the last frame blending back into
// frame 0 to close the loop. With 4 steps, entries 0 to 3 hold frame 0 at 0, 0.25, 0.5 and 0.75,
// and entry 4 is frame 1 itself.
void Md2::prepareAllFrames(int steps) {
    if (steps <= 0 || isReleased()) {
        logPrint(kMeshTag, "Md2 cannot precompute %d steps per frame, refused", steps);
        return;
    }
    releaseAllFrameVers();
    const int frames = mHeader.frameCount;
    const std::size_t total = static_cast<std::size_t>(frames) * static_cast<std::size_t>(steps);
    const std::size_t corners = cornerCount();
    // The entries start as null, so releaseAllFrameVers can delete the whole table even where the
    // loop below stopped early.
    mAllFrames = new xyz_t*[total]();
    mAllFrameCount = total;
    const float step = 1.0f / static_cast<float>(steps);
    int a = 0;
    float t = 0.0f;
    for (std::size_t k = 0; k < total; ++k) {
        // With very many steps the rounded factor reaches 1 early; the frames
        // that would follow the last one stay empty rather than read past it.
        if (a >= frames) break;
        const int b = a + 1 < frames ? a + 1 : 0;
        mAllFrames[k] = new xyz_t[corners];
        blend(a, b, t, mAllFrames[k]);
        t += step;
        // The factor is a running sum and may miss 1 by rounding, as with a step of 1/3, so a near
        // hit moves on to the next frame.
        if (std::fabs(t - 1.0f) < 0.001f) {
            t = 0.0f;
            ++a;
        }
    }
}

// Compares each axis by itself, so this tests a small box and not a distance. A difference equal
// to the tolerance already counts as different.
bool Md2::isVertexTheSame(const xyz_t* p, const xyz_t* q) {
    return std::fabs(p->x - q->x) < kMathTolerance && std::fabs(p->y - q->y) < kMathTolerance &&
           std::fabs(p->z - q->z) < kMathTolerance;
}

// Builds one chain per corner, listing the triangles that touch its position. If two triangles
// share a point at corners 0 and 3, corner 0 gets the chain 0, 1 and corner 3 gets 1, 0. Each
// corner is compared with all the others, so 1000 triangles cost about 9 million comparisons.
void Md2::initJointTriangleList(xyz_t* corners) {
    if (!corners || isReleased()) {
        logPrint(kMeshTag, "Md2 joint list needs corner positions, refused");
        return;
    }
    // A second call replaces the old chains. The list owns them through plain pointers, so they
    // are deleted before it is cleared.
    if (mJointTriangles) {
        for (JoinTriangle* chain : *mJointTriangles) delete chain;
        mJointTriangles->clear();
    } else {
        mJointTriangles = new std::list<JoinTriangle*>();
    }
    const std::size_t count = cornerCount();
    for (std::size_t i = 0; i < count; ++i) {
        JoinTriangle* head = new JoinTriangle(static_cast<int>(i / 3));
        JoinTriangle* tail = head;
        for (std::size_t j = 0; j < count; ++j) {
            // The corner itself is skipped because the head of the chain already holds its
            // triangle.
            if (j == i || !isVertexTheSame(&corners[i], &corners[j])) continue;
            tail->next = new JoinTriangle(static_cast<int>(j / 3));
            tail = tail->next;
        }
        // The list order is the corner order, and prepareCurrentNormal relies on it to match
        // chains with corners.
        mJointTriangles->push_back(head);
    }
}

// Smooths normals by adding up the face normals along each corner's chain and normalizing the sum.
// Call initJointTriangleList first, otherwise this returns without doing anything, and
// prepareCurrenFrameWithNormal for the pose wanted, since the face normals are taken as that call
// left them.
void Md2::prepareCurrentNormal() {
    if (!mJointTriangles || mJointTriangles->empty() || isReleased()) return;
    const std::size_t corners = cornerCount();
    const std::size_t triangles = static_cast<std::size_t>(mHeader.triangleCount);
    if (!mCornerNormals) mCornerNormals = new xyz_t[corners]();
    if (!mFaceNormals) mFaceNormals = new xyz_t[triangles]();
    std::size_t c = 0;
    for (const JoinTriangle* chain : *mJointTriangles) {
        if (c >= corners) break;
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (const JoinTriangle* link = chain; link; link = link->next) {
            if (link->triangle < 0 || static_cast<std::size_t>(link->triangle) >= triangles) continue;
            const xyz_t& n = mFaceNormals[link->triangle];
            sum += Vector3f(n.x, n.y, n.z);
        }
        sum.normalize();
        mCornerNormals[c++] = xyz_t{sum.x, sum.y, sum.z};
    }
}

// Maps a blend factor to one of the normal sets of a frame by dividing the range 0 to 1 evenly.
// With 4 sets, 0.5 / 0.25 gives set 2, while 1.0 gives 4 and is held at 3.
int Md2::normalSetFor(float blend) const {
    const int n = mHeader.glCommandCount;
    if (n <= 0) return 0;
    const float step = 1.0f / static_cast<float>(n);
    float q = blend / step;
    // Written as a negated comparison so that NaN also lands here and becomes the last set,
    // instead of reaching the integer conversion.
    if (!(q < static_cast<float>(n - 1))) q = static_cast<float>(n - 1);
    if (!(q >= 0.0f)) q = 0.0f;  // negative factors
    const long long set = static_cast<long long>(q);
    // For very large counts n - 1 rounds up when stored as a float, so the limit is applied once
    // more on integers before narrowing to int.
    return set > n - 1 ? n - 1 : static_cast<int>(set);
}

uint64_t Md2::sFrame = 1;

// The counter is shared by all meshes and is part of the key that blendForDrawing compares, so
// advancing it makes their remembered blends stale at once.
void Md2::newFrame() { ++sFrame; }

// Merges corners that use the same frame vertex and the same texture coordinate into one drawn
// vertex, then builds the index list over them. A vertex on a texture seam with two different
// coordinates becomes two drawn vertices. mCornerVertex keeps the way back from corner to drawn
// vertex.
void Md2::buildDrawIndex() {
    const std::size_t corners = cornerCount();
    mCornerVertex.resize(corners);
    mDrawVertexOf.clear();
    mDrawTexCoords.clear();
    // Per frame vertex, the drawn vertices made from it so far (few: one per
    // texture seam crossing it).
    std::vector<std::vector<uint32_t>> madeFrom(static_cast<std::size_t>(mHeader.vertexCount));
    for (std::size_t i = 0; i < corners; ++i) {
        const uint32_t v = mTriangles[i / 3].vertexIndex[i % 3];
        const float s = mTexCoords[i * 2];
        const float t = mTexCoords[i * 2 + 1];
        uint32_t found = UINT32_MAX;
        for (uint32_t d : madeFrom[v]) {
            // Bitwise equal, so the drawn coordinate is exactly the corner's.
            if (std::memcmp(&mDrawTexCoords[d * 2], &mTexCoords[i * 2], sizeof(float) * 2) == 0) {
                found = d;
                break;
            }
        }
        if (found == UINT32_MAX) {
            found = static_cast<uint32_t>(mDrawVertexOf.size());
            mDrawVertexOf.push_back(v);
            mDrawTexCoords.push_back(s);
            mDrawTexCoords.push_back(t);
            madeFrom[v].push_back(found);
        }
        mCornerVertex[i] = found;
    }
    mDrawPositions.assign(mDrawVertexOf.size(), xyz_t{0.0f, 0.0f, 0.0f});
    mDrawIndices16.clear();
    mDrawIndices32.clear();
    // 65536 drawn vertices have 65535 as their highest index, which still fits 16 bits. Seams can
    // push the number beyond that although the file's own vertex indices are 16-bit. Only one of
    // the two lists is filled, and modelDrawFrame picks the one that is not empty.
    if (mDrawVertexOf.size() <= 0x10000) {
        mDrawIndices16.assign(mCornerVertex.begin(), mCornerVertex.end());
    } else {
        mDrawIndices32 = mCornerVertex;
    }
    // The positions were just zeroed, so a remembered blend must not let blendForDrawing skip
    // refilling them.
    forgetBlend();
}

// Skips the work when the same pose was already blended since the last newFrame(), for example
// when a mesh is drawn in several passes. The factor is clamped before the comparison, so 1.0 and
// 1.5 count as the same pose.
void Md2::blendForDrawing(int a, int b, float t) {
    if (t > 1.0f) t = 1.0f;
    uint32_t bits;
    // Comparing bits instead of floats lets a NaN factor match itself, where a float comparison
    // would never do so.
    std::memcpy(&bits, &t, sizeof bits);
    if (mBlendFrame == sFrame && mBlendA == a && mBlendB == b && mBlendBits == bits) return;
    // The same arithmetic as blend(), once per drawn vertex instead of per corner.
    const std::size_t vertexCount = static_cast<std::size_t>(mHeader.vertexCount);
    const float* frameA = mFrameVertices + static_cast<std::size_t>(a) * vertexCount * 3;
    const float* frameB = mFrameVertices + static_cast<std::size_t>(b) * vertexCount * 3;
    const std::size_t drawn = mDrawVertexOf.size();
    for (std::size_t d = 0; d < drawn; ++d) {
        const float* pa = frameA + static_cast<std::size_t>(mDrawVertexOf[d]) * 3;
        const float* pb = frameB + static_cast<std::size_t>(mDrawVertexOf[d]) * 3;
        mDrawPositions[d].x = pa[0] + (pb[0] - pa[0]) * t;
        mDrawPositions[d].y = pa[1] + (pb[1] - pa[1]) * t;
        mDrawPositions[d].z = pa[2] + (pb[2] - pa[2]) * t;
    }
    const std::size_t corners = mCornerVertex.size();
    // Spreads the result over the corners as well, because modelDraw and the bounding-shape
    // methods read mCurrentFrame rather than the drawn vertices.
    for (std::size_t i = 0; i < corners; ++i) mCurrentFrame[i] = mDrawPositions[mCornerVertex[i]];
    mBlendA = a;
    mBlendB = b;
    mBlendBits = bits;
    mBlendFrame = sFrame;
    ++mBlendCount;
}

// Draws the corner arrays without indices. The vertex and texture coordinate arrays are pointed
// here but not enabled, so that client state must already be on when this is called.
void Md2::drawCorners(unsigned int flags, const xyz_t* normals) {
    (void)flags;
    // A mesh that supplies no normals must not leave GL reading whatever
    // normal pointer was set before, so an enabled normal array is switched
    // off for this draw and on again afterwards.
    const bool suppressNormals = !normals && glIsEnabled(GL_NORMAL_ARRAY);
    if (normals) glNormalPointer(GL_FLOAT, 0, normals);
    if (suppressNormals) glDisableClientState(GL_NORMAL_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, mTexCoords);
    glVertexPointer(3, GL_FLOAT, 0, mCurrentFrame);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(cornerCount()));
    if (suppressNormals) glEnableClientState(GL_NORMAL_ARRAY);
}

// Takes one of two paths. With the flag set and stored normals present it draws unshared corners;
// otherwise it draws the merged vertices by index with the normal array off.
void Md2::modelDrawFrame(int frame, int nextFrame, float blendFactor, unsigned int flags) {
    if (isReleased() || !mCurrentFrame) {
        logPrint(kMeshTag, "Md2 released, render abandoned");
        return;
    }
    if (!framesExist(frame, nextFrame)) {
        logPrint(kMeshTag, "Md2 frame %d or %d outside 0..%d, render abandoned", frame, nextFrame,
                 mHeader.frameCount - 1);
        return;
    }
    if ((flags & kMd2NormalFlag) && mFrameNormals) {
        // Stored normals belong to corners, not to shared vertices.
        blend(frame, nextFrame, blendFactor, mCurrentFrame);
        // mCurrentFrame now holds a pose the cache knows nothing about. Without this a later cache
        // hit could leave that pose in place for the bounding shapes.
        forgetBlend();
        ++mBlendCount;
        // Blocks are ordered by frame and then by set. Frame 2 with 4 sets and a factor of 0.5
        // uses block 2 * 4 + 2 = 10. The normals come from the starting frame's sets and are not
        // interpolated.
        const std::size_t block = static_cast<std::size_t>(frame) * static_cast<std::size_t>(mHeader.glCommandCount) +
                                  static_cast<std::size_t>(normalSetFor(blendFactor));
        drawCorners(flags, mFrameNormals[block]);
        return;
    }
    // Built on the first indexed draw. Release empties mCornerVertex, so the size alone shows
    // whether the index belongs to the mesh.
    if (mCornerVertex.size() != cornerCount()) buildDrawIndex();
    blendForDrawing(frame, nextFrame, blendFactor);
    const bool suppressNormals = glIsEnabled(GL_NORMAL_ARRAY);
    if (suppressNormals) glDisableClientState(GL_NORMAL_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, mDrawTexCoords.data());
    glVertexPointer(3, GL_FLOAT, 0, mDrawPositions.data());
    if (!mDrawIndices16.empty()) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mDrawIndices16.size()), GL_UNSIGNED_SHORT,
                       mDrawIndices16.data());
    } else if (!mDrawIndices32.empty()) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mDrawIndices32.size()), GL_UNSIGNED_INT,
                       mDrawIndices32.data());
    }
    // The arrays are left pointing where the corners live, as a plain draw
    // of them leaves them.
    glTexCoordPointer(2, GL_FLOAT, 0, mTexCoords);
    glVertexPointer(3, GL_FLOAT, 0, mCurrentFrame);
    if (suppressNormals) glEnableClientState(GL_NORMAL_ARRAY);
}

void Md2::modelDrawSkeleton(unsigned int) {}

// Draws the pose that mCurrentFrame holds, without blending. When normals are asked for and
// stored, it takes block 0, the first set of frame 0.
void Md2::modelDraw(unsigned int flags) {
    if (isReleased() || !mCurrentFrame) {
        logPrint(kMeshTag, "Md2 released, render abandoned");
        return;
    }
    const xyz_t* normals = (flags & kMd2NormalFlag) && mFrameNormals ? mFrameNormals[0] : nullptr;
    drawCorners(flags, normals);
}

void Md2::releaseList() {
    if (!mJointTriangles) return;
    for (JoinTriangle* chain : *mJointTriangles) delete chain;
    delete mJointTriangles;
    mJointTriangles = nullptr;
}

void Md2::releaseAllFrameVers() {
    if (!mAllFrames) return;
    for (std::size_t i = 0; i < mAllFrameCount; ++i) delete[] mAllFrames[i];
    delete[] mAllFrames;
    mAllFrames = nullptr;
    mAllFrameCount = 0;
}

void Md2::releaseAllFrameNormals() {
    if (!mFrameNormals) return;
    for (std::size_t i = 0; i < mFrameNormalCount; ++i) delete[] mFrameNormals[i];
    delete[] mFrameNormals;
    mFrameNormals = nullptr;
    mFrameNormalCount = 0;
}

// Can be called again, including from the destructor, because each pointer is reset to null after
// deletion. mHeader is left alone, so modelGetFrameLimitMax still returns the old frame count
// afterwards.
void Md2::modelReleaseModel() {
    forgetBlend();
    mCornerVertex.clear();
    mDrawVertexOf.clear();
    mDrawTexCoords.clear();
    mDrawPositions.clear();
    mDrawIndices16.clear();
    mDrawIndices32.clear();
    delete[] mTriangles;
    delete[] mFrameVertices;
    delete[] mTexCoords;
    delete[] mCurrentFrame;
    delete[] mCornerNormals;
    delete[] mFaceNormals;
    mTriangles = nullptr;
    mFrameVertices = nullptr;
    mTexCoords = nullptr;
    mCurrentFrame = nullptr;
    mCornerNormals = nullptr;
    mFaceNormals = nullptr;
    releaseList();
    releaseAllFrameVers();
    releaseAllFrameNormals();
}

int Md2::modelGetFrameLimitMax() const { return mHeader.frameCount; }

// Finds the axis-aligned limits of the current pose, ordered min and max for x, y and z, and falls
// back on the first precomputed pose when there is no current one. Without a usable pose it zeroes
// outCount floats of the caller's result and returns false, so callers can simply return.
bool Md2::boxExtent(float ext[6], float* out, int outCount) const {
    if (!out) return false;
    const xyz_t* corners = mCurrentFrame;
    if (!corners && mAllFrames && mAllFrameCount > 0) corners = mAllFrames[0];
    if (!corners || isReleased()) {
        logPrint(kMeshTag, "Md2 has no frame, shape abandoned");
        std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(outCount));
        return false;
    }
    float minX = kBoxStart, minY = kBoxStart, minZ = kBoxStart;
    float maxX = -kBoxStart, maxY = -kBoxStart, maxZ = -kBoxStart;
    const std::size_t count = cornerCount();
    for (std::size_t i = 0; i < count; ++i) {
        const xyz_t& p = corners[i];
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
        if (p.z < minZ) minZ = p.z;
        if (p.z > maxZ) maxZ = p.z;
    }
    ext[0] = minX;
    ext[1] = maxX;
    ext[2] = minY;
    ext[3] = maxY;
    ext[4] = minZ;
    ext[5] = maxZ;
    return true;
}

// Writes 15 floats: a corner at maximum z, the opposite corner, then the edge vectors along x, z
// and y. For x 0..2, y 0..3 and z 0..4 that is (0,0,4), (2,3,0), (2,0,0), (0,0,-4), (0,3,0). The z
// edge is negative because it runs from the first corner towards minimum z.
void Md2::modelGetOBBbox(float* out) const {
    float e[6];
    if (!boxExtent(e, out, 15)) return;
    const float minX = e[0], maxX = e[1], minY = e[2], maxY = e[3], minZ = e[4], maxZ = e[5];
    const float dX = maxX - minX, dY = maxY - minY, dZ = minZ - maxZ;
    const float box[15] = {minX, minY, maxZ, maxX, maxY, minZ, dX, 0.0f, 0.0f,
                           0.0f, 0.0f, dZ,   0.0f, dY,   0.0f};
    std::memcpy(out, box, sizeof box);
}

void Md2::modelGetOBBWall(float* out) const { modelGetOBBbox(out); }

// Writes the box centre and half the box diagonal, which encloses the mesh but need not be the
// tightest sphere. Sides of 2, 3 and 4 give a radius of 0.5 * sqrt(29), about 2.69.
void Md2::modelGetSphere(float* out) const {
    float e[6];
    if (!boxExtent(e, out, 4)) return;
    const float minX = e[0], maxX = e[1], minY = e[2], maxY = e[3], minZ = e[4], maxZ = e[5];
    const float dX = maxX - minX, dY = maxY - minY, dZ = minZ - maxZ;
    const float squares = dX * dX + dY * dY + dZ * dZ;
    out[0] = (minX + maxX) * 0.5f;
    out[1] = (minY + maxY) * 0.5f;
    out[2] = (maxZ + minZ) * 0.5f;
    out[3] = 0.5f * std::sqrt(squares);
}

// Writes 12 floats for the rectangle that cuts the box at half height: two opposite corners, then
// the x and z edges. With y from 0 to 3 both corners lie at 1.5.
void Md2::modelGetPlaneHorizontal(float* out) const {
    float e[6];
    if (!boxExtent(e, out, 12)) return;
    const float minX = e[0], maxX = e[1], minY = e[2], maxY = e[3], minZ = e[4], maxZ = e[5];
    const float dX = maxX - minX, dY = maxY - minY, dZ = minZ - maxZ;
    const float midY = minY + 0.5f * dY;
    const float plane[12] = {minX, midY, maxZ, maxX, midY, minZ, dX, 0.0f, 0.0f, 0.0f, 0.0f, dZ};
    std::memcpy(out, plane, sizeof plane);
}

// The counterpart at the middle of the x range, spanned by the z edge and then the y edge. With x
// from 0 to 2 both corners lie at x = 1.
void Md2::modelGetPlaneVertical(float* out) const {
    float e[6];
    if (!boxExtent(e, out, 12)) return;
    const float minX = e[0], maxX = e[1], minY = e[2], maxY = e[3], minZ = e[4], maxZ = e[5];
    const float dX = maxX - minX, dY = maxY - minY, dZ = minZ - maxZ;
    const float midX = minX + 0.5f * dX;
    const float plane[12] = {midX, minY, maxZ, midX, maxY, minZ, 0.0f, 0.0f, dZ, 0.0f, dY, 0.0f};
    std::memcpy(out, plane, sizeof plane);
}

// ----------------------------------------------------------------- Md2_Decoder

Md2_Decoder* Md2_Decoder::sInstance = nullptr;

// Created on first request. The destructor clears the pointer, so a request after deletion makes a
// new decoder instead of returning a dangling one.
Md2_Decoder* Md2_Decoder::getInstance() {
    if (!sInstance) sInstance = new Md2_Decoder();
    return sInstance;
}

Md2_Decoder::~Md2_Decoder() {
    if (sInstance == this) sInstance = nullptr;
}

// Passes both ways of loading as callbacks to loadFromPackOrFile, which decides between them. The
// mode is handed on, but neither loader uses it.
G_ABaseMesh* Md2_Decoder::decodeMesh(const char* packageFilePath, const char* fileName, int mode) {
    return loadFromPackOrFile(
        kDecoderTag, packageFilePath, fileName, /*namePackWhenUnusable=*/true,
        [&] { return decodeMeshFromPackageFile(packageFilePath, fileName, mode); },
        [&] { return decodeMeshFromDirectFile(fileName, mode); });
}

Md2* Md2_Decoder::decodeMeshFromPackageFile(const char* packageFilePath, const char* fileName, int) {
    std::FILE* pack = openPackageEntryToLoad(kDecoderTag, "mesh", packageFilePath, fileName);
    if (!pack) return nullptr;
    Md2* mesh = readFromOpenFile(pack, fileName);
    std::fclose(pack);
    return mesh;
}

// A direct file that does not open fails without a line of its own.
Md2* Md2_Decoder::decodeMeshFromDirectFile(const char* filePath, int) {
    std::FILE* file = openDirectAsset(kDecoderTag, filePath);
    if (!file) return nullptr;
    Md2* mesh = readFromOpenFile(file, filePath);
    std::fclose(file);
    return mesh;
}

// Reads from the current file position, so section offsets count from the start of the mesh and
// not of the pack. The caller keeps ownership of the file and closes it.
Md2* Md2_Decoder::readFromOpenFile(std::FILE* file, const char* name) {
    // Only the bytes the header's sections need are read, so a mesh inside a
    // large pack does not pull in the rest of the pack.
    std::vector<uint8_t> bytes;
    readUpTo(file, bytes, kMd2HeaderBytes);
    Md2Header header{};
    ByteReader in(bytes.data(), bytes.size());
    uint64_t end = 0;
    // A bad header only stops further reading here. decodeMeshFromBytes repeats the checks on what
    // was read and logs the reason, so each failure is reported in one place.
    if (readHeader(in, header) && !layoutProblem(header, &end) && end > kMd2HeaderBytes &&
        end - kMd2HeaderBytes <= std::numeric_limits<std::size_t>::max())
        readUpTo(file, bytes, static_cast<std::size_t>(end - kMd2HeaderBytes));
    return decodeMeshFromBytes(bytes.data(), bytes.size(), name);
}

// Returns a new mesh owned by the caller, or null after logging why. The bytes are copied or
// converted, so the buffer may go away afterwards.
Md2* Md2_Decoder::decodeMeshFromBytes(const void* data, std::size_t size, const char* name) {
    if (!name) name = "(unnamed)";
    ByteReader in(data, size);
    Md2Header h{};
    if (!readHeader(in, h)) {
        logPrint(kDecoderTag, "mesh %s: header cut short, %zu of 68 bytes", name, size);
        return nullptr;
    }
    uint64_t end = 0;
    if (const char* problem = layoutProblem(h, &end)) {
        logPrint(kDecoderTag, "mesh %s: %s", name, problem);
        return nullptr;
    }
    // From here on the sections that get read are known to lie inside the buffer, which the seeks
    // and reads below depend on. Extra bytes after the last section are accepted.
    if (end > size) {
        logPrint(kDecoderTag, "mesh %s: sections need %llu bytes, only %zu there", name,
                 static_cast<unsigned long long>(end), size);
        return nullptr;
    }

    const std::size_t frames = static_cast<std::size_t>(h.frameCount);
    const std::size_t vertices = static_cast<std::size_t>(h.vertexCount);
    const std::size_t triangles = static_cast<std::size_t>(h.triangleCount);
    const std::size_t texCoords = static_cast<std::size_t>(h.texCoordCount);
    const std::size_t corners = triangles * 3;

    // Triangles first: their indices are checked before anything is built on them.
    std::vector<Md2Triangle> tris(triangles);
    if (triangles) in.seek(static_cast<std::size_t>(h.trianglesOffset));
    for (std::size_t i = 0; i < triangles; ++i) {
        for (uint16_t& v : tris[i].vertexIndex) v = in.u16le();
        for (uint16_t& c : tris[i].texCoordIndex) c = in.u16le();
        for (int k = 0; k < 3; ++k) {
            // blend and buildDrawIndex use these indices without checking them again, so a single
            // one out of range refuses the whole mesh.
            if (tris[i].vertexIndex[k] >= vertices) {
                logPrint(kDecoderTag, "mesh %s: triangle %zu names vertex %u of %zu", name, i,
                         static_cast<unsigned>(tris[i].vertexIndex[k]), vertices);
                return nullptr;
            }
            if (tris[i].texCoordIndex[k] >= texCoords) {
                logPrint(kDecoderTag, "mesh %s: triangle %zu names texture coordinate %u of %zu", name, i,
                         static_cast<unsigned>(tris[i].texCoordIndex[k]), texCoords);
                return nullptr;
            }
        }
    }

    std::vector<int16_t> st(texCoords * 2);
    if (texCoords) in.seek(static_cast<std::size_t>(h.texCoordsOffset));
    for (int16_t& value : st) value = in.i16le();

    // Created only after the index checks, so the early returns above have nothing to free.
    Md2* mesh = new Md2();
    mesh->mHeader = h;
    mesh->mTriangles = new Md2Triangle[triangles];
    if (triangles) std::memcpy(mesh->mTriangles, tris.data(), triangles * sizeof(Md2Triangle));

    mesh->mFrameVertices = new float[frames * vertices * 3];
    for (std::size_t f = 0; f < frames; ++f) {
        // Frames are located by the header's frame size and not by the bytes consumed, so padding
        // after the vertices does no harm.
        in.seek(static_cast<std::size_t>(h.framesOffset) + f * static_cast<std::size_t>(h.frameSize));
        float scale[3], translate[3];
        for (float& s : scale) s = in.f32le();
        for (float& t : translate) t = in.f32le();
        // Steps over the 16-byte name, which completes the 40-byte head after two groups of three
        // floats.
        in.skip(16);
        const uint8_t* bytes = in.current();
        // The pointer was taken before this skip, which both checks the range and moves on. A
        // break here leaves the failure for the check at the end, which deletes the mesh.
        if (!in.skip(vertices * kVertexRecord)) break;
        float* out = mesh->mFrameVertices + f * vertices * 3;
        for (std::size_t v = 0; v < vertices; ++v, bytes += kVertexRecord, out += 3) {
            // The file's z is the engine's up axis.
            out[0] = bytes[0] * scale[0] + translate[0];
            out[1] = bytes[2] * scale[2] + translate[2];
            out[2] = bytes[1] * scale[1] + translate[1];
        }
    }

    mesh->mTexCoords = new float[corners * 2];
    const float skinWidth = static_cast<float>(h.skinWidth);
    const float skinHeight = static_cast<float>(h.skinHeight);
    for (std::size_t i = 0; i < corners; ++i) {
        const std::size_t c = tris[i / 3].texCoordIndex[i % 3];
        // Coordinates are stored in skin pixels and become fractions of the skin. On a 256 by 256
        // skin the pixel (64, 64) becomes s = 0.25 and t = 1 - 0.25 = 0.75.
        mesh->mTexCoords[i * 2] = static_cast<float>(st[c * 2]) / skinWidth;
        // The file counts t from the top of the skin, GL from the bottom.
        mesh->mTexCoords[i * 2 + 1] = 1.0f - static_cast<float>(st[c * 2 + 1]) / skinHeight;
    }

    if (hasNormalSets(h)) {
        const std::size_t blocks = frames * static_cast<std::size_t>(h.glCommandCount);
        in.seek(static_cast<std::size_t>(h.glCommandsOffset));
        // Null entries and a count set before the loop let releaseAllFrameNormals free the table
        // at any stage of filling.
        mesh->mFrameNormals = new xyz_t*[blocks]();
        mesh->mFrameNormalCount = blocks;
        for (std::size_t b = 0; b < blocks; ++b) {
            xyz_t* block = new xyz_t[corners];
            for (std::size_t i = 0; i < corners; ++i) {
                block[i].x = in.f32le();
                block[i].y = in.f32le();
                block[i].z = in.f32le();
            }
            mesh->mFrameNormals[b] = block;
        }
    }

    if (in.failed()) {
        // The layout check above makes this unreachable; kept as the last guard.
        logPrint(kDecoderTag, "mesh %s: read past its bytes", name);
        delete mesh;
        return nullptr;
    }

    mesh->mCurrentFrame = new xyz_t[corners];
    // Blending frame 0 with itself simply copies it, giving modelDraw and the bounding shapes a
    // valid pose before the first modelDrawFrame. Corners imply at least one frame, as
    // layoutProblem has made sure.
    if (corners) mesh->blend(0, 0, 1.0f, mesh->mCurrentFrame);
    return mesh;
}

}  // namespace Korrin
