// tools/file_writers/md2_writer.h
// Writes MD2 mesh files from values the caller chooses, byte by byte from the
// file layout (68-byte header of seventeen little-endian int32, then skins,
// texture coordinates, triangles, frames and the GL-command area), so tests
// never borrow the reader's own structures. Also writes the engine's variant
// whose GL-command area holds precomputed normal sets ("npdm").
// Plain functions on values; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FileWriters {

// Byte offsets of the header fields, for tests that corrupt one of them.
namespace Md2Field {
constexpr std::size_t kIdent = 0;
constexpr std::size_t kVersion = 4;
constexpr std::size_t kSkinWidth = 8;
constexpr std::size_t kSkinHeight = 12;
constexpr std::size_t kFrameSize = 16;
constexpr std::size_t kSkinCount = 20;
constexpr std::size_t kVertexCount = 24;
constexpr std::size_t kTexCoordCount = 28;
constexpr std::size_t kTriangleCount = 32;
constexpr std::size_t kGlCommandCount = 36;
constexpr std::size_t kFrameCount = 40;
constexpr std::size_t kSkinsOffset = 44;
constexpr std::size_t kTexCoordsOffset = 48;
constexpr std::size_t kTrianglesOffset = 52;
constexpr std::size_t kFramesOffset = 56;
constexpr std::size_t kGlCommandsOffset = 60;
constexpr std::size_t kEndOffset = 64;
}  // namespace Md2Field

constexpr std::size_t kMd2HeaderSize = 68;
// "IDP2" and "npdm" read as little-endian int32.
constexpr int32_t kMd2PlainIdent = 0x32504449;
constexpr int32_t kMd2NormalsIdent = 0x6D64706E;

struct Md2VertexBytes {
    uint8_t x = 0, y = 0, z = 0, normalIndex = 0;
};

struct Md2FrameContent {
    std::array<float, 3> scale{{1.0f, 1.0f, 1.0f}};
    std::array<float, 3> translate{{0.0f, 0.0f, 0.0f}};
    std::string name = "frame";
    std::vector<Md2VertexBytes> vertices;
};

struct Md2TriangleContent {
    std::array<uint16_t, 3> vertex{{0, 0, 0}};
    std::array<uint16_t, 3> texCoord{{0, 0, 0}};
};

struct Md2TexCoordContent {
    int16_t s = 0, t = 0;
};

using Md2Normal = std::array<float, 3>;

struct Md2Content {
    int32_t ident = kMd2PlainIdent;
    int32_t version = 8;
    int32_t skinWidth = 64;
    int32_t skinHeight = 64;
    std::vector<std::string> skins;  // 64-byte names
    std::vector<Md2TexCoordContent> texCoords;
    std::vector<Md2TriangleContent> triangles;
    // The vertex count is that of frame 0; every frame must have as many.
    std::vector<Md2FrameContent> frames;
    // Bytes after each frame's vertices (frame size grows by this much).
    int32_t framePadding = 0;
    // Plain MD2: GL-command words, written as they are.
    std::vector<int32_t> glCommands;
    // Variant: the GL-command count becomes normalSetsPerFrame and the area
    // holds normalBlocks, block f × sets + s having triangle count × 3 normals.
    int32_t normalSetsPerFrame = 0;
    std::vector<std::vector<Md2Normal>> normalBlocks;
};

// The whole file. Sections follow the header in the order skins, texture
// coordinates, triangles, frames, GL-command area, and the header's offsets
// say so; the end offset is the file length.
std::string writeMd2(const Md2Content& content);

// Overwrites the little-endian int32 at `offset` (for corrupting a header).
void patchInt32(std::string& bytes, std::size_t offset, int32_t value);
int32_t readInt32(const std::string& bytes, std::size_t offset);

// An upright grid of cells × cells squares (two triangles each) facing +z,
// `size` units wide and high, centred on x = 0 and standing on y = 0. Frame 0
// as built, frame 1 lifted by `lift` units. Every vertex samples the middle of
// the skin, so a solid texture colours it evenly.
std::string uprightGridMd2(int cells, float size, float lift);

}  // namespace FileWriters
