// engine/scene/world_tree.cpp
#include "engine/scene/world_tree.h"

#include "protocol/byte_reader.h"
#include "engine/core/log.h"
#include "platform/path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Korrin {

// Turns a square TGA height map, plain or run-length coded, into a terrain grid of vertices and
// texture coordinates. loadHeightData reads the file into memory and passes it to
// loadHeightDataFromBytes, which checks the header and the size, decodes into a temporary buffer
// and only then lets allocateGrid replace the arrays, so a rejected map leaves the earlier terrain
// in place. G_TreeNode stands apart from this path: it keeps a list of entity ids and owns its
// child nodes.
G_WorldTree* G_WorldTree::sInstance = nullptr;

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
// One run-length packet of 1 + depth bytes stands for at most 128 pixels.
constexpr std::size_t kMaxPixelsPerPacket = 128;

bool readWholeFile(std::FILE* file, std::vector<uint8_t>& out) {
    uint8_t chunk[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        out.insert(out.end(), chunk, chunk + got);
        // A short read means either end of file or an error, and ferror tells them apart. A file
        // of exactly 65536 bytes takes a second read, which returns 0 and ends the loop.
        if (got < sizeof chunk) return !std::ferror(file);
    }
}

// Decodes the pixel data at the reader's cursor into `pixels` (count pixels of
// depth bytes each). Every packet is checked against both the bytes left in
// the file and the room left in the buffer.
bool decodeRunLength(ByteReader& in, uint8_t* pixels, std::size_t count, std::size_t depth) {
    std::size_t filled = 0;
    while (filled < count) {
        const uint8_t header = in.u8();
        if (in.failed()) return false;
        // Headers 0 to 127 announce header + 1 literal pixels, so 0 means 1 and 127 means 128.
        // Headers 128 to 255 announce one pixel repeated header - 127 times, so 128 means 1 and
        // 255 means 128.
        const std::size_t packet = header < 128 ? header + 1u : header - 127u;
        // filled never exceeds count, so the subtraction cannot wrap around.
        if (packet > count - filled) {
            logPrint("G_WorldTree", "height map run of %zu pixels passes the end of the map", packet);
            return false;
        }
        uint8_t* out = pixels + filled * depth;
        if (header < 128) {
            if (!in.bytes(out, packet * depth)) return false;
        } else {
            if (!in.bytes(out, depth)) return false;
            // The repeated pixel was read straight into the first slot, so copying starts at index
            // 1.
            for (std::size_t i = 1; i < packet; ++i) std::memcpy(out + i * depth, out, depth);
        }
        filled += packet;
    }
    return true;
}

}  // namespace

G_WorldTree* G_WorldTree::getInstance() {
    if (!sInstance) sInstance = new G_WorldTree(nullptr, 1, 1, 1.0f);
    return sInstance;
}

// The allocated sizes start at -1 because 0 is a real size: a map under 9 points wide has 0
// blocks.
G_WorldTree::G_WorldTree(G_Camera* cam, int size, int repeat, float scale)
    : heightScale(scale),
      worldSize(static_cast<float>(size)),
      cellSize(0.0f),
      gridSize(0),
      blockCount(0),
      texRepeat(repeat),
      camera(cam),
      vertices(nullptr),
      texCoords(nullptr),
      blocks(nullptr),
      height(0.0f),
      mAllocatedGridSize(-1),
      mAllocatedBlockCount(-1) {}

G_WorldTree::~G_WorldTree() {
    release();
    if (sInstance == this) sInstance = nullptr;
}

void G_WorldTree::release() {
    delete[] vertices;
    delete[] texCoords;
    delete[] blocks;
    vertices = nullptr;
    texCoords = nullptr;
    blocks = nullptr;
    mAllocatedGridSize = -1;
    mAllocatedBlockCount = -1;
    logPrint("G_WorldTree", "released");
}

bool G_WorldTree::loadHeightData(const char* path) {
    // Having no path counts as success, just like a missing file, and leaves the current grid
    // alone.
    if (!path) return true;
    std::FILE* file = std::fopen(Platform::toLocalPath(path).c_str(), "rb");
    // A scene without a height map is normal: nothing changes.
    if (!file) return true;
    std::vector<uint8_t> bytes;
    const bool read = readWholeFile(file, bytes);
    std::fclose(file);
    if (!read) {
        logPrint("G_WorldTree", "height map %s could not be read", path);
        return false;
    }
    return loadHeightDataFromBytes(bytes.data(), bytes.size());
}

bool G_WorldTree::loadHeightDataFromBytes(const uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const uint8_t idLength = in.u8();
    const uint8_t colourMapType = in.u8();
    const uint8_t imageType = in.u8();
    // Skips the colour map specification and the image origin. The reads add up to the 18-byte
    // header: 3 + 9 + 2 + 2 + 1 + 1.
    in.skip(9);
    const uint16_t width = in.u16le();
    const uint16_t heightPx = in.u16le();
    const uint8_t bitsPerPixel = in.u8();
    in.skip(1);
    if (in.failed()) {
        logPrint("G_WorldTree", "height map header is cut short (%zu of %zu bytes)", size,
                 kTgaHeaderSize);
        return false;
    }
    // TGA types 10 and 11 are the run-length forms of 2 (true colour) and 3 (greyscale).
    // Colour-mapped images are refused, as no palette is read.
    const bool compressed = imageType == 10 || imageType == 11;
    if (!(imageType == 2 || imageType == 3 || compressed) || colourMapType != 0) {
        logPrint("Height map image's type is not supported.", "%s", "");
        return false;
    }
    if (width != heightPx) {
        logPrint("image's width is not equal with image's height.", "%s", "");
        return false;
    }
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        logPrint("G_WorldTree", "height map depth of %d bits is not supported", bitsPerPixel);
        return false;
    }
    // The pixels follow the image ID field.
    if (!in.skip(idLength)) {
        logPrint("G_WorldTree", "height map image id is cut short");
        return false;
    }

    const int32_t n = width;
    const std::size_t pixelCount = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    const std::size_t depth = bitsPerPixel / 8u;
    const std::size_t needed = pixelCount * depth;
    // Rejects impossible sizes before allocating. For compressed data this is a generous upper
    // limit: 10 bytes left at depth 1 could give at most 1280 bytes, so a 64 x 64 map needing 4096
    // is refused at once.
    const std::size_t bound = compressed ? in.remaining() * kMaxPixelsPerPacket * depth : in.remaining();
    if (needed > bound) {
        logPrint("G_WorldTree", "height map pixels are cut short (%zu bytes left for %d x %d)",
                 in.remaining(), n, n);
        return false;
    }
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[needed]);
    if (!pixels) {
        logPrint("G_WorldTree", "no memory for a %d x %d height map", n, n);
        return false;
    }
    const bool decoded = compressed ? decodeRunLength(in, pixels.get(), pixelCount, depth)
                                    : in.bytes(pixels.get(), needed);
    if (!decoded) {
        // decodeRunLength already logs a run that passes the end of the map, so this message is
        // kept for a reader that ran out of bytes.
        if (in.failed())
            logPrint("G_WorldTree", "height map pixels are cut short (%d x %d)", n, n);
        return false;
    }

    // Blocks span 8 cells, and n points enclose n - 1 cells: 65 points give 8 blocks per side, and
    // so do 66, the leftover cell being dropped.
    const int32_t blocksPerSide = (n - 1) / 8;
    // Runs before the size fields change, so that after a failure they still describe the old
    // arrays.
    if (!allocateGrid(n, blocksPerSide)) {
        logPrint("G_WorldTree", "no memory for a %d x %d terrain grid", n, n);
        return false;
    }
    gridSize = n;
    cellSize = n > 0 ? worldSize / static_cast<float>(n) : 0.0f;
    blockCount = blocksPerSide;

    // A one-point map has no extent: its point takes the first corner.
    const float q = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    const float repeat = static_cast<float>(texRepeat);
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * n + c;
            // Dividing by n - 1 puts the outer points exactly on the border. With worldSize 100
            // and n = 5, columns 0, 2 and 4 land at x = -50, 0 and 50.
            const float fc = static_cast<float>(c) / q;
            const float fr = static_cast<float>(r) / q;
            vertices[i * 3 + 0] = fc * worldSize - worldSize * 0.5f;
            vertices[i * 3 + 1] = heightScale * static_cast<float>(pixels[i]);
            vertices[i * 3 + 2] = fr * worldSize - worldSize * 0.5f;
            texCoords[i * 2 + 0] = fc * repeat;
            // The second coordinate runs against the row order: with a repeat of 4 and n = 5, row
            // 0 gets 4, row 1 gets 3 and row 4 gets 0.
            texCoords[i * 2 + 1] = (1.0f - fr) * repeat;
        }
    }
    return true;
}

bool G_WorldTree::allocateGrid(int32_t n, int32_t blocksPerSide) {
    // A map of the same size reuses the arrays, whose old contents the caller overwrites. A
    // different size frees them, so pointers taken earlier become invalid.
    if (vertices && mAllocatedGridSize == n && mAllocatedBlockCount == blocksPerSide) return true;
    const std::size_t points = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    const std::size_t blockRecords =
        static_cast<std::size_t>(blocksPerSide) * static_cast<std::size_t>(blocksPerSide);
    std::unique_ptr<float[]> newVertices(new (std::nothrow) float[points * 3]);
    std::unique_ptr<float[]> newTexCoords(new (std::nothrow) float[points * 2]);
    std::unique_ptr<G_TerrainBlock[]> newBlocks(new (std::nothrow) G_TerrainBlock[blockRecords]);
    // All three arrays must exist before an old one is freed; on failure the unique_ptrs release
    // whatever was obtained.
    if (!newVertices || !newTexCoords || !newBlocks) return false;
    delete[] vertices;
    delete[] texCoords;
    delete[] blocks;
    vertices = newVertices.release();
    texCoords = newTexCoords.release();
    blocks = newBlocks.release();
    mAllocatedGridSize = n;
    mAllocatedBlockCount = blocksPerSide;
    return true;
}

bool G_WorldTree::loadAlphaData(const char*) { return true; }

bool G_WorldTree::loadTexture(int, const char*) { return true; }

void G_WorldTree::iterateTree(void (*)(int)) {}

void G_WorldTree::iterateTree(G_WorldTree*) {}

float G_WorldTree::getHeight() { return height; }

G_TreeNode::G_TreeNode() : entityIds(new std::list<int32_t>()), children{} {}

// Deletes the whole subtree recursively, so a node may hang under one parent only. Empty child
// slots are null and harmless to delete.
G_TreeNode::~G_TreeNode() {
    delete entityIds;
    for (G_TreeNode* child : children) delete child;
}

void G_TreeNode::addEntity(int id) { entityIds->push_back(id); }

// Removes each entry equal to the id. addEntity does not check for duplicates, so an id added
// twice disappears with one call; an absent id changes nothing.
void G_TreeNode::deleteEntity(int id) { entityIds->remove(id); }

}  // namespace Korrin
