// platform/memory.h
// How the C library's allocator treats memory freed between frames. The GL
// driver allocates and frees several megabytes of working memory every frame
// (binning blocks, vertex buffers); by default the allocator hands large
// blocks straight back to the kernel and the next frame faults them in
// again. keepFrameMemoryMapped() makes it keep them.
// Call once from the main thread at start-up, before any other thread runs
// and before the first frame; later calls only set the same values again.
#pragma once

#include <cstddef>

namespace Platform {

// Blocks below this size come from the heap, not from mmap, so freeing
// them does not unmap them.
constexpr std::size_t kFrameMmapThreshold = 16u << 20;
// The heap top is given back only when this much lies free above it: more
// than a frame's working memory, so it survives from frame to frame, and
// little enough that the process's peak stays where it was.
constexpr std::size_t kFrameTrimThreshold = 32u << 20;
// Extra heap taken per growth step, so a growing frame does not call brk
// for every block.
constexpr std::size_t kFrameTopPad = 1u << 20;

// Sets the three allocator parameters above. False when the allocator
// refused any of them (an allocator of its own, as under a sanitizer,
// ignores them); the program runs either way, only slower.
bool keepFrameMemoryMapped();

}  // namespace Platform
