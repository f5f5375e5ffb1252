// The chooser's shared block as the program polls it.
#include "platform/system/chooser_block.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string path;
    if (Platform::readChooserAnswer(data, size, path) == Platform::ChooserAnswer::Path &&
        (path.empty() || path.size() >= Platform::kChooserBlockSize / 2)) {
        __builtin_trap();
    }
    return 0;
}
