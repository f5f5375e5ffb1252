// PNG and MD2 entries read through a ".vxt" pack by the asset decoders, and
// the PNG texture's reloads and size look-up from the pack it records. The
// input is either a whole pack or edits over a pack holding a small good PNG
// and a small good mesh (with the PNG's chunk checksums made right again, so
// the edits reach the image data).
#include "engine/asset/md2_mesh.h"
#include "engine/asset/png_texture.h"
#include "fuzz/engine_fuzz_support.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// 2 × 2 RGBA, 8 bits per sample.
const uint8_t kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D,
    0x24, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
    0x1F, 0x08, 0x1B, 0x18, 0x60, 0x0C, 0x00, 0x40, 0x57, 0x06, 0xFB, 0x56, 0x7C, 0xC5, 0xA6, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

uint32_t crc32(const uint8_t* data, std::size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Rewrites the checksum of every whole chunk after the signature.
void fixChunkChecksums(EngineFuzz::Bytes& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint64_t length = bigEndian32(&png[at]);
        if (length > png.size() - at - 12) return;
        const uint32_t crc = crc32(&png[at + 4], 4 + length);
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

// Keeps each run fast: an image of more than a million pixels that the
// decoder's own size limit lets through is not decoded (its header still is).
bool imageSmallOrRefused(const EngineFuzz::Bytes& png) {
    if (png.size() < 24) return true;
    const uint64_t pixels = uint64_t{bigEndian32(&png[16])} * bigEndian32(&png[20]);
    return pixels <= (1u << 20) || pixels * 4 > Korrin::kMaxImageBytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = EngineFuzz::scratchPath("assets.vxt");
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    EngineFuzz::Bytes png(kPng, kPng + sizeof kPng);
    EngineFuzz::Bytes pack;
    if (flags & 1) {
        pack.assign(data + 1, data + size);
    } else {
        // The edits are split between the image and the mesh at the point
        // the second byte names.
        const std::size_t edits = size - 2;
        const std::size_t cut = edits * data[1] / 255;
        png = EngineFuzz::overlay(png, data + 2, cut);
        if (flags & 2) fixChunkChecksums(png);
        const EngineFuzz::Bytes mesh = EngineFuzz::overlay(EngineFuzz::goodMd2(), data + 2 + cut, edits - cut);
        pack = EngineFuzz::buildPack({{"a.png", png}, {"b.md2", mesh}});
    }
    if (!imageSmallOrRefused(png) || !EngineFuzz::writeFile(path, pack.data(), pack.size())) return 0;

    Korrin::G_Png_Decoder* pngs = Korrin::G_Png_Decoder::getInstance();
    const int mode = flags >> 6;
    std::unique_ptr<Korrin::G_ABaseTexture> texture(pngs->decodeTexture(path.c_str(), "a.png", mode));
    if (texture) {
        // The header read alone and every reload agree with the first decode.
        const int width = texture->getWidth();
        Korrin::G_Png record("a.png", path.c_str(), mode);
        if (record.getWidth() != width) __builtin_trap();
        texture->releaseImage();
        for (int reload = 0; reload < 2; ++reload)
            if (pngs->decodeTexture(texture.get(), mode) && texture->getWidth() != width) __builtin_trap();
    } else {
        Korrin::G_Png record("a.png", path.c_str(), mode);
        (void)record.getHeight();
    }

    std::unique_ptr<Korrin::G_ABaseMesh> mesh(Korrin::Md2_Decoder::getInstance()->decodeMesh(path.c_str(), "b.md2", 0));
    if (mesh) {
        float box[15];
        mesh->modelGetOBBbox(box);
    }
    return 0;
}
