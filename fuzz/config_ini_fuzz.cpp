// The game configuration ".\config.ini" read from memory into the pools.
#include "client/game/config_file.h"
#include "client/game/data_ocean.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Header offsets of the 17 section counts.
constexpr std::size_t kCountOffsets[] = {12, 16, 20, 24, 28, 32, 36, 40, 44, 48,
                                         52, 56, 60, 64, 68, 72, 76};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CFileDecode* reader = CFileDecode::getInstance();
    if (data[0] & 1) {
        // The bytes as a whole file.
        reader->decodeData(data + 1, size - 1);
    } else {
        // A header of format 1 whose small counts come from the input, with
        // the rest of the input as its body, so the sections get read too.
        const std::size_t counts = sizeof kCountOffsets / sizeof kCountOffsets[0];
        if (size < 1 + counts) return 0;
        const std::size_t body = size - 1 - counts;
        std::vector<uint8_t> file(CFileDecode::kHeaderSize + body, 0);
        const int32_t format = 1;
        const int32_t length = static_cast<int32_t>(body);
        std::memcpy(file.data(), &format, 4);
        std::memcpy(file.data() + 4, &length, 4);
        for (std::size_t i = 0; i < counts; ++i) {
            const int32_t count = data[1 + i] % 4;
            std::memcpy(file.data() + kCountOffsets[i], &count, 4);
        }
        if (body) std::memcpy(file.data() + CFileDecode::kHeaderSize, data + 1 + counts, body);
        reader->decodeData(file.data(), file.size());
    }
    // A fresh ocean per input, so every run starts from empty pools and
    // frees what the last one kept.
    delete CFileDecode::getInstance();
    delete CGameDataOcean::getInstance();
    return 0;
}
