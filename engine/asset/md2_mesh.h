// engine/asset/md2_mesh.h
// Korrin::Md2, the engine's key-frame animated triangle mesh read from MD2
// files (also the engine's "npdm" variant whose GL-command area holds
// precomputed normal sets), and Korrin::Md2_Decoder, which reads it from a
// resource pack or a file of its own.
// A mesh owns every array it holds until modelReleaseModel() or its
// destruction; a released mesh is neither drawn nor measured again. Meshes do
// not lock: the game loads them under the engine lock, and drawing calls
// OpenGL on the thread that owns the GL context. The decoder keeps no state.
#pragma once

#include "engine/asset/asset.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <vector>

namespace Korrin {

// The 68-byte file header, seventeen little-endian int32 in file order.
struct Md2Header {
    int32_t ident;
    int32_t version;
    int32_t skinWidth;
    int32_t skinHeight;
    int32_t frameSize;
    int32_t skinCount;
    int32_t vertexCount;
    int32_t texCoordCount;
    int32_t triangleCount;
    int32_t glCommandCount;
    int32_t frameCount;
    int32_t skinsOffset;
    int32_t texCoordsOffset;
    int32_t trianglesOffset;
    int32_t framesOffset;
    int32_t glCommandsOffset;
    int32_t endOffset;
};

// One 12-byte triangle record.
struct Md2Triangle {
    uint16_t vertexIndex[3];
    uint16_t texCoordIndex[3];
};

constexpr std::size_t kMd2HeaderBytes = 68;
// "npdm" read as a little-endian int32: the variant with normal sets.
constexpr int32_t kMd2NormalIdent = 0x6D64706E;
// Render flag bit: the mesh supplies the vertex normal array.
constexpr unsigned int kMd2NormalFlag = 8;

struct xyz_t {
    float x;
    float y;
    float z;
};

// One link of a chain of triangle indices; deleting a link deletes the rest
// of its chain.
struct JoinTriangle {
    JoinTriangle* next;
    int32_t triangle;
    JoinTriangle();
    explicit JoinTriangle(int triangleIndex);
    ~JoinTriangle();
    JoinTriangle(const JoinTriangle&) = delete;
    JoinTriangle& operator=(const JoinTriangle&) = delete;
};

class Md2 : public G_ABaseMesh {
public:
    Md2();
    ~Md2() override;
    Md2(const Md2&) = delete;
    Md2& operator=(const Md2&) = delete;

    // Blends frames a and b at t into the current frame and draws it with
    // the client arrays the caller enabled (normals too with flag bit 8).
    void modelDrawFrame(int frame, int nextFrame, float blend, unsigned int flags) override;
    void modelDrawSkeleton(unsigned int flags) override;
    // Draws the frame prepared last.
    void modelDraw(unsigned int flags) override;
    void modelReleaseModel() override;
    // The number of key frames (not the highest index).
    int modelGetFrameLimitMax() const override;
    void modelGetOBBbox(float* out) const override;
    void modelGetSphere(float* out) const override;
    void modelGetPlaneHorizontal(float* out) const override;
    void modelGetPlaneVertical(float* out) const override;
    void modelGetOBBWall(float* out) const override;

    // out[i] = A + (B - A) × min(t, 1) for every triangle corner i, A and B
    // the corner's vertex in frames a and b. Frames outside 0..count-1 are
    // refused (false, out untouched).
    bool prepareCurrenFrameWithOutNormal(int a, int b, float t, xyz_t* out);
    // The same blend, and the unit normal of every triangle into mFaceNormals.
    bool prepareCurrenFrameWithNormal(int a, int b, float t, xyz_t* out);
    // Precomputes `steps` blended frames per key frame into mAllFrames.
    void prepareAllFrames(int steps);
    // Chains, per corner, the triangles that share the corner's position.
    void initJointTriangleList(xyz_t* corners);
    // Smooth normal per corner from the face normals and the joint chains.
    void prepareCurrentNormal();

    // Triangle count × 3 (0 for a released mesh).
    std::size_t cornerCount() const;
    // Normal sets per key frame of the variant; 0 when the mesh has none.
    int normalSetCount() const { return mFrameNormals ? mHeader.glCommandCount : 0; }
    // Which normal set a blend factor selects, clamped to the sets that exist.
    int normalSetFor(float blend) const;
    bool isReleased() const { return mFrameVertices == nullptr; }

    // Starts a new frame for every mesh: a blend done in an earlier frame is
    // not reused. The render manager calls it once per scene it draws.
    static void newFrame();
    // Vertices the indexed draw submits: the distinct (position, texture
    // coordinate) corners; 0 until the first draw.
    std::size_t drawnVertexCount() const { return mDrawVertexOf.size(); }
    // Blends actually computed by modelDrawFrame, for measuring reuse.
    uint64_t blendCount() const { return mBlendCount; }

    std::list<JoinTriangle*>* mJointTriangles = nullptr;
    Md2Header mHeader{};
    Md2Triangle* mTriangles = nullptr;
    // s, t per corner, already divided by the skin size, t counted from the bottom.
    float* mTexCoords = nullptr;
    // frame count × vertex count × 3 floats, engine axes (y up).
    float* mFrameVertices = nullptr;
    xyz_t* mCurrentFrame = nullptr;
    xyz_t* mCornerNormals = nullptr;
    xyz_t* mFaceNormals = nullptr;
    xyz_t** mAllFrames = nullptr;
    // frame count × normal sets blocks of corner count normals; variant only.
    xyz_t** mFrameNormals = nullptr;

private:
    friend class Md2_Decoder;

    void releaseList();
    void releaseAllFrameVers();
    void releaseAllFrameNormals();
    static bool isVertexTheSame(const xyz_t* p, const xyz_t* q);

    bool framesExist(int a, int b) const;
    void blend(int a, int b, float t, xyz_t* out) const;
    void drawCorners(unsigned int flags, const xyz_t* normals);
    // Per-axis minimum and maximum over the frame the shapes follow; false
    // (after one log line and a zeroed `out` of `outCount` floats) when there
    // is no such frame.
    bool boxExtent(float ext[6], float* out, int outCount) const;

    // The indexed form of the corners: corners sharing a frame vertex and a
    // texture coordinate are one drawn vertex, so GL transforms each once.
    void buildDrawIndex();
    // Blends the distinct vertices and fills mCurrentFrame from them, unless
    // this frame already blended the same frames at the same factor.
    void blendForDrawing(int a, int b, float t);
    void forgetBlend() { mBlendFrame = 0; }

    std::size_t mAllFrameCount = 0;
    std::size_t mFrameNormalCount = 0;

    std::vector<uint32_t> mDrawVertexOf;    // drawn vertex -> frame vertex
    std::vector<uint32_t> mCornerVertex;    // corner -> drawn vertex
    std::vector<float> mDrawTexCoords;      // s, t per drawn vertex
    std::vector<xyz_t> mDrawPositions;      // blended position per drawn vertex
    std::vector<uint16_t> mDrawIndices16;   // the corners, when 16 bits suffice
    std::vector<uint32_t> mDrawIndices32;
    // The blend mDrawPositions and mCurrentFrame hold: frames, factor bits
    // and the frame it was made in (0: none).
    int mBlendA = 0;
    int mBlendB = 0;
    uint32_t mBlendBits = 0;
    uint64_t mBlendFrame = 0;
    uint64_t mBlendCount = 0;
    static uint64_t sFrame;
};

class Md2_Decoder : public G_ABaseMeshDecoder {
public:
    // Made on first use and kept until deleted; not locked.
    static Md2_Decoder* getInstance();
    ~Md2_Decoder() override;
    Md2_Decoder(const Md2_Decoder&) = delete;
    Md2_Decoder& operator=(const Md2_Decoder&) = delete;

    // (pack path or null, file name, mode): from the pack when it is valid,
    // else from the file name as a path of its own. The mode is ignored.
    G_ABaseMesh* decodeMesh(const char* packageFilePath, const char* fileName, int mode) override;
    Md2* decodeMeshFromPackageFile(const char* packageFilePath, const char* fileName, int mode);
    Md2* decodeMeshFromDirectFile(const char* filePath, int mode);
    // The parser behind both readers: `data` holds the MD2 bytes from their
    // first byte; `name` names them in log lines. Every count, offset and
    // index is checked against the bytes and the arrays; a file that does not
    // fit yields null and one log line.
    Md2* decodeMeshFromBytes(const void* data, std::size_t size, const char* name);

private:
    Md2_Decoder() = default;
    Md2* readFromOpenFile(std::FILE* file, const char* name);

    static Md2_Decoder* sInstance;
};

}  // namespace Korrin
