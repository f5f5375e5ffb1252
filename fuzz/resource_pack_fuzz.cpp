// Pack header, directory scan and the TGA read from the entry found, over an
// in-memory file.
#include "engine/asset/resource_pack.h"
#include "engine/asset/tga_texture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The readers log every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

namespace {

// Keeps each run fast: a TGA header may promise a huge image in 18 bytes.
bool smallImageAhead(std::FILE* file) {
    const long at = std::ftell(file);
    uint8_t header[18] = {};
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fseek(file, at, SEEK_SET);
    if (got < sizeof header) return true;
    const uint64_t width = header[12] | (header[13] << 8);
    const uint64_t height = header[14] | (header[15] << 8);
    return width * height * (header[16] / 8) <= (1u << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    const Korrin::G_SimpleTar_header header = Korrin::readPackHeader(file);
    if (Korrin::packMagicValid(header)) {
        // Ask for the first entry's own name (when there is one) and a fixed one.
        char name[256] = "grass.tga";
        if (size >= 12 + 256) {
            std::memcpy(name, data + 12, 255);
            name[255] = '\0';
        }
        Korrin::G_SimpleTar_file_block entry;
        if (Korrin::findPackEntry(file, name, &entry) && smallImageAhead(file)) {
            Korrin::G_Tga texture;
            Korrin::G_Tga_Decoder::decodeImage(file, &texture);
        }
        Korrin::findPackEntry(file, "grass.tga", &entry);
    }
    std::fclose(file);
    return 0;
}
