// MD2 mesh throughput: decoding from bytes (bytes and key-frame vertices per
// second, plain and with stored normal sets) and blending two frames into the
// drawn frame (triangle corners per second).
#include "engine/asset/md2_mesh.h"
#include "tools/file_writers/md2_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace FileWriters;

// A farm-animal-sized mesh: `vertices` vertices, twice as many triangles,
// `frames` key frames, optionally `sets` normal sets per frame.
Md2Content meshContent(int vertices, int frames, int sets) {
    Md2Content content;
    content.skinWidth = 256;
    content.skinHeight = 256;
    // One texture coordinate per vertex, wrapped to stay inside the 256 by 256 skin: i = 40 gives
    // (40, 24), since 280 wraps to 24.
    for (int i = 0; i < vertices; ++i)
        content.texCoords.push_back({static_cast<int16_t>(i % 256), static_cast<int16_t>((i * 7) % 256)});
    for (int i = 0; i < vertices * 2; ++i) {
        // The remainders keep each index below the vertex count: with 100 vertices, i = 60 gives
        // 60, 61 and 82. The same three serve as texture indices, which holds because both lists
        // have equal length.
        const uint16_t a = static_cast<uint16_t>(i % vertices), b = static_cast<uint16_t>((i + 1) % vertices),
                       c = static_cast<uint16_t>((i * 3 + 2) % vertices);
        content.triangles.push_back({{{a, b, c}}, {{a, b, c}}});
    }
    for (int f = 0; f < frames; ++f) {
        Md2FrameContent frame;
        frame.scale = {{0.1f, 0.2f, 0.3f}};
        frame.translate = {{float(f), -1.0f, 2.0f}};
        // Coordinates are stored as bytes and wrap: v = 249 gives 747 for y, stored as 235. Adding
        // f to x makes successive frames differ.
        for (int v = 0; v < vertices; ++v)
            frame.vertices.push_back({static_cast<uint8_t>(v + f), static_cast<uint8_t>(v * 3), static_cast<uint8_t>(v * 5), 0});
        content.frames.push_back(frame);
    }
    // Has to follow the triangle loop, because each block holds one normal per triangle corner.
    // With 100 vertices, 20 frames and 4 sets that is 80 blocks of 600 normals.
    if (sets > 0) {
        content.ident = kMd2NormalsIdent;
        content.normalSetsPerFrame = sets;
        content.normalBlocks.assign(static_cast<std::size_t>(frames * sets),
                                 std::vector<Md2Normal>(content.triangles.size() * 3, Md2Normal{{0, 1, 0}}));
    }
    return content;
}

// Shared body of both decode benchmarks. The file bytes are built once before timing; the loop
// covers decoding and, as the pointer leaves scope, freeing the mesh.
void decode(benchmark::State& state, int sets) {
    const int vertices = static_cast<int>(state.range(0));
    const int frames = 20;
    const std::string bytes = writeMd2(meshContent(vertices, frames, sets));
    for (auto _ : state) {
        std::unique_ptr<Korrin::Md2> mesh(
            Korrin::Md2_Decoder::getInstance()->decodeMeshFromBytes(bytes.data(), bytes.size(), "bench"));
        if (!mesh) state.SkipWithError("mesh refused");
        benchmark::DoNotOptimize(mesh.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    // The counter takes the amount for one pass and is scaled by the pass count and time: 100
    // vertices over 20 frames is 2,000 a pass.
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(vertices) * frames, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Md2Decode(benchmark::State& state) { decode(state, 0); }
void BM_Md2DecodeWithNormals(benchmark::State& state) { decode(state, 4); }

void BM_Md2Blend(benchmark::State& state) {
    const int vertices = static_cast<int>(state.range(0));
    const std::string bytes = writeMd2(meshContent(vertices, 20, 0));
    std::unique_ptr<Korrin::Md2> mesh(
        Korrin::Md2_Decoder::getInstance()->decodeMeshFromBytes(bytes.data(), bytes.size(), "bench"));
    // Leaves before the loop, as everything below uses the mesh.
    if (!mesh) {
        state.SkipWithError("mesh refused");
        return;
    }
    const std::size_t corners = mesh->cornerCount();
    float t = 0.0f;
    int frame = 0;
    for (auto _ : state) {
        // Blends a frame with the one after it, frame 19 wrapping to 0, into the mesh's own drawn
        // frame. The 20 must match the frame count given to meshContent.
        mesh->prepareCurrenFrameWithOutNormal(frame, (frame + 1) % 20, t, mesh->mCurrentFrame);
        benchmark::DoNotOptimize(mesh->mCurrentFrame[0].x);
        // Moves through a pair of frames in tenths, then steps to the next pair, so the run covers
        // the whole animation.
        t += 0.1f;
        if (t >= 1.0f) {
            t = 0.0f;
            frame = (frame + 1) % 20;
        }
    }
    // Counts the bytes of blended corners produced, whereas the decode benchmarks count file bytes
    // read. The rate below likewise counts corners, not key-frame vertices.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(corners * sizeof(Korrin::xyz_t)));
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// The argument is the vertex count; triangles are twice that, so the sizes are 200 and 500
// triangles.
BENCHMARK(BM_Md2Decode)->Arg(100)->Arg(250);
BENCHMARK(BM_Md2DecodeWithNormals)->Arg(100)->Arg(250);
BENCHMARK(BM_Md2Blend)->Arg(100)->Arg(250);
