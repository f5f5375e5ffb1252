/*
 * Checks through glibc's mallinfo2 counters that, after keepFrameMemoryMapped() has succeeded,
 * blocks of 1 MiB and 8 MiB come from the heap and freeing them does not shrink it.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Two probes are needed: __has_feature is Clang's way to announce the sanitizer,
// __SANITIZE_ADDRESS__ is GCC's.
#define KORRIN_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORRIN_OWN_ALLOCATOR 1
#endif

// A frame-sized block, freed and taken again, stays on the heap: it is
// neither mmapped nor handed back to the kernel in between.
TEST(FrameMemory, LargeBlocksStayOnTheHeap) {
#ifdef KORRIN_OWN_ALLOCATOR
    EXPECT_FALSE(Platform::keepFrameMemoryMapped()) << "the sanitizer's allocator has no such settings";
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#else
    ASSERT_TRUE(Platform::keepFrameMemoryMapped());
    ASSERT_TRUE(Platform::keepFrameMemoryMapped()) << "a second call sets the same values";
    for (std::size_t size : {std::size_t{1} << 20, std::size_t{8} << 20}) {
        const struct mallinfo2 before = mallinfo2();
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        // The volatile write keeps the compiler from dropping an otherwise unused malloc and free
        // pair.
        static_cast<volatile char*>(block)[size - 1] = 1;
        const struct mallinfo2 during = mallinfo2();
        EXPECT_EQ(during.hblks, before.hblks) << size << " bytes were mmapped";
        std::free(block);
        EXPECT_EQ(mallinfo2().arena, during.arena) << size << " bytes were given back";
    }
#endif
}

}  // namespace
