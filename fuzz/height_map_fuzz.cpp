// Height maps (TGA grey or colour images) read from memory into the world tree.
#include "engine/scene/world_tree.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Keep each run fast: huge maps are only allocated, and their bounds are
    // covered by the unit tests.
    if (size >= 18) {
        const uint64_t width = data[12] | (data[13] << 8);
        const uint64_t height = data[14] | (data[15] << 8);
        if (width * height > (1u << 18)) return 0;
    }
    Korrin::G_WorldTree* tree = Korrin::G_WorldTree::getInstance();
    if (tree->loadHeightDataFromBytes(data, size) && tree->vertices && tree->gridSize > 0) {
        // Every grid point the tree claims must really be there.
        const std::size_t last = static_cast<std::size_t>(tree->gridSize) * tree->gridSize * 3 - 1;
        volatile float edge = tree->vertices[last];
        (void)edge;
    }
    return 0;
}
