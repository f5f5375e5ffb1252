// engine/scene/world_tree.h
// Korrin::G_WorldTree, the scene's terrain description. In the running game
// it carries the scene's height (written by the scene decoders, read by the
// render entities for their ground shadows); it can also build an N × N grid
// of world points and texture coordinates from a square grey-scale TGA height
// map. Korrin::G_TreeNode is a node of a tree of terrain blocks.
//
// The world tree is a singleton held by the data ocean: created with it,
// release()d by it, deleted at tear-down. Read and written under the engine
// lock. Height maps are parsed from the bytes really in the file: a map that
// does not fit them is refused and the grid is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

namespace Korrin {

class G_Camera;

// One 8 × 8-square block of the terrain grid; it carries no data yet.
struct G_TerrainBlock {};

class G_WorldTree {
public:
    static G_WorldTree* getInstance();
    ~G_WorldTree();
    G_WorldTree(const G_WorldTree&) = delete;
    G_WorldTree& operator=(const G_WorldTree&) = delete;

    // Builds the grid from a TGA height map file. A missing file is not an
    // error (true, nothing changed); a map that cannot be used is logged and
    // refused (false, nothing changed).
    bool loadHeightData(const char* path);
    // The same from the bytes of a TGA file already in memory.
    bool loadHeightDataFromBytes(const uint8_t* data, std::size_t size);
    bool loadAlphaData(const char* path);
    bool loadTexture(int unit, const char* path);
    void iterateTree(void (*visit)(int));
    float getHeight();
    // Frees the grid arrays; the scalar fields stay.
    void release();

    // World height per grey level of the height map.
    float heightScale;
    // Edge of the square terrain; the grid spans -worldSize/2 .. +worldSize/2 on x and z.
    float worldSize;
    float cellSize;
    // N: the height map's width (= height) in pixels.
    int32_t gridSize;
    // Blocks per side, (N - 1) / 8.
    int32_t blockCount;
    // How often the ground texture repeats across the terrain on each axis.
    int32_t texRepeat;
    // Not owned; nothing here uses it.
    G_Camera* camera;
    // N × N points of x, y, z, row-major (row × N + column); owned.
    float* vertices;
    // N × N pairs of u, v in the same order; owned.
    float* texCoords;
    // blockCount × blockCount records; owned.
    G_TerrainBlock* blocks;
    // The scene's height, set by the scene decoders.
    float height;

private:
    G_WorldTree(G_Camera* camera, int worldSize, int texRepeat, float heightScale);
    void iterateTree(G_WorldTree* tree);
    // (Re)allocates the arrays for an n × n grid; false when memory runs out.
    bool allocateGrid(int32_t n, int32_t blocksPerSide);

    // Grid size the arrays were allocated for (-1: none).
    int32_t mAllocatedGridSize;
    int32_t mAllocatedBlockCount;

    static G_WorldTree* sInstance;
};

class G_TreeNode {
public:
    ~G_TreeNode();
    G_TreeNode(const G_TreeNode&) = delete;
    G_TreeNode& operator=(const G_TreeNode&) = delete;

    // An id may be present several times.
    void addEntity(int id);
    // Removes every occurrence of the id.
    void deleteEntity(int id);

    // Ids of the entities in this node's block, in insertion order; owned.
    std::list<int32_t>* entityIds;
    // Child nodes, null when absent; owned.
    G_TreeNode* children[4];

private:
    friend class G_TreeNodeTestAccess;
    G_TreeNode();
};

}  // namespace Korrin
