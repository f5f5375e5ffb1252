// MD2 mesh reader: arbitrary bytes, and the same bytes laid over a good
// variant mesh (so header fields near valid ones are reached from an empty
// corpus). Every mesh that loads is blended, shaded and measured.
#include "engine/asset/md2_mesh.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putF(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// "npdm", 3 vertices, 2 texture coordinates, 2 triangles, 2 frames, 2 normal sets.
std::vector<uint8_t> goodMesh() {
    const uint32_t vertices = 3, texCoords = 2, triangles = 2, frames = 2, sets = 2;
    const uint32_t frameSize = 40 + 4 * vertices;
    const uint32_t texOffset = 68, triOffset = texOffset + 4 * texCoords;
    const uint32_t frameOffset = triOffset + 12 * triangles;
    const uint32_t normalOffset = frameOffset + frameSize * frames;
    const uint32_t end = normalOffset + frames * sets * triangles * 3 * 12;
    std::vector<uint8_t> out;
    for (uint32_t v : {0x6D64706Eu, 8u, 16u, 16u, frameSize, 0u, vertices, texCoords, triangles, sets, frames,
                       68u, texOffset, triOffset, frameOffset, normalOffset, end})
        put32(out, v);
    put16(out, 0), put16(out, 0), put16(out, 16), put16(out, 8);
    for (uint16_t v : {0, 1, 2, 0, 1, 1, 2, 1, 0, 1, 0, 0}) put16(out, v);
    for (uint32_t f = 0; f < frames; ++f) {
        for (float s : {1.0f, 0.5f, 2.0f, -1.0f, 0.0f, 3.0f}) putF(out, s * static_cast<float>(f + 1));
        out.insert(out.end(), 16, 0);
        for (uint8_t b : {0, 0, 0, 0, 200, 10, 30, 0, 5, 255, 7, 0}) out.push_back(b);
    }
    for (uint32_t i = 0; i < frames * sets * triangles * 3; ++i) {
        putF(out, 0.0f), putF(out, static_cast<float>(i)), putF(out, 1.0f);
    }
    return out;
}

void exercise(const uint8_t* data, std::size_t size, uint8_t choice) {
    std::unique_ptr<Korrin::Md2> mesh(Korrin::Md2_Decoder::getInstance()->decodeMeshFromBytes(data, size, "fuzz"));
    if (!mesh) return;
    const int frames = mesh->modelGetFrameLimitMax();
    const std::size_t corners = mesh->cornerCount();
    std::vector<Korrin::xyz_t> out(corners + 1);
    const float blends[] = {0.0f, 0.5f, 1.0f, 1.7f, -3.0f, NAN, INFINITY};
    const float t = blends[choice % 7];
    const int a = static_cast<int>(choice % 4) - 1;  // -1..2: also frames that may not exist
    mesh->prepareCurrenFrameWithOutNormal(a, frames - 1, t, out.data());
    mesh->prepareCurrenFrameWithNormal(frames > 0 ? frames - 1 : 0, 0, t, out.data());
    (void)mesh->normalSetFor(t);
    float shape[15];
    mesh->modelGetOBBbox(shape);
    mesh->modelGetSphere(shape);
    mesh->modelGetPlaneHorizontal(shape);
    mesh->modelGetPlaneVertical(shape);
    if (corners <= 96 && frames <= 64) {
        mesh->prepareAllFrames(1 + choice % 3);
        mesh->initJointTriangleList(out.data());
        mesh->prepareCurrentNormal();
    }
    mesh->modelReleaseModel();
    mesh->modelGetOBBWall(shape);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals are logged to standard output; libFuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const uint8_t choice = size ? data[0] : 0;
    exercise(data, size, choice);

    // The input as edits over a good mesh: bytes XOR-ed in from the start,
    // and the length cut when the input's last byte says so.
    std::vector<uint8_t> mesh = goodMesh();
    for (std::size_t i = 0; i < size && i < mesh.size(); ++i) mesh[i] ^= data[i];
    if (size > 0 && (data[size - 1] & 0x80)) mesh.resize(mesh.size() * (data[size - 1] & 0x7F) / 128);
    exercise(mesh.data(), mesh.size(), choice);
    return 0;
}
