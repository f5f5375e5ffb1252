// MD2 mesh reader: arbitrary bytes, and the same bytes laid over a good
// variant mesh (so header fields near valid ones are reached from an empty
// corpus). Every mesh that loads is blended, shaded and measured.
#include "engine/asset/md2_mesh.h"
#include "fuzz/engine_fuzz_support.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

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
    EngineFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const uint8_t choice = size ? data[0] : 0;
    exercise(data, size, choice);

    const EngineFuzz::Bytes mesh = EngineFuzz::overlay(EngineFuzz::goodMd2(), data, size);
    exercise(mesh.data(), mesh.size(), choice);
    return 0;
}
