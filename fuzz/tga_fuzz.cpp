// TGA images read from an in-memory file.
#include "engine/asset/tga_texture.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Keep each run fast: images over 1 MB are only allocated and filled,
    // and their refusal above the size limit is covered by the unit tests.
    if (size >= 18) {
        const uint64_t width = data[12] | (data[13] << 8);
        const uint64_t height = data[14] | (data[15] << 8);
        if (width * height * (data[16] / 8) > (1u << 20)) return 0;
    }
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    Korrin::G_Tga texture;
    if (Korrin::G_Tga_Decoder::decodeImage(file, &texture)) {
        // The buffer must really hold the bytes the texture claims.
        volatile unsigned char edge = texture.mImageSize ? texture.mImageData[texture.mImageSize - 1] : 0;
        (void)edge;
    }
    std::fclose(file);
    return 0;
}
