#include "platform/memory.h"

#include <malloc.h>

namespace Platform {

bool keepFrameMemoryMapped() {
    // mallopt answers 1 on success. A fixed mmap threshold also turns off
    // the allocator's own adjusting of both thresholds.
    bool ok = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kFrameMmapThreshold)) == 1;
    ok = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kFrameTrimThreshold)) == 1 && ok;
    ok = mallopt(M_TOP_PAD, static_cast<int>(kFrameTopPad)) == 1 && ok;
    return ok;
}

}  // namespace Platform
