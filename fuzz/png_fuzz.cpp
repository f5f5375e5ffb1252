// PNG images decoded from an in-memory file, and the header-only size query.
#include "engine/asset/png_texture.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoder logs every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Keep each run fast: a header may promise a huge image in a few bytes.
    if (size >= 24 && static_cast<uint64_t>(be32(data + 16)) * be32(data + 20) > (4u << 20)) return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    Korrin::G_Png texture;
    if (Korrin::G_Png_Decoder::decodeImage(file, &texture)) {
        // The buffer must really hold the bytes the texture claims.
        volatile unsigned char edge = texture.mImageSize ? texture.mImageData[texture.mImageSize - 1] : 0;
        (void)edge;
    }
    std::rewind(file);
    int width = 0, height = 0;
    Korrin::G_Png_Decoder::readImageSize(file, width, height);
    std::fclose(file);
    return 0;
}
