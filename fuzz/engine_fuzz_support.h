// fuzz/engine_fuzz_support.h
// What the engine's file-reading fuzz targets share: quiet logs, scratch
// files of this process, ".vxt" packs built in memory, a small good MD2 mesh
// and the overlay that lays an input over a good file, so that fields near
// valid ones are reached from an empty corpus.
// One fuzzing thread per process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace EngineFuzz {

using Bytes = std::vector<uint8_t>;

// The readers log every refusal to standard output; libFuzzer reports on
// standard error, which stays readable.
inline void quietLogs() {
    if (!std::freopen("/dev/null", "w", stdout)) return;
}

// A file of this process, "korrin_fuzz_<pid>_<name>", in memory (/dev/shm)
// when the system has it: every input is written and read back once or
// more, and a disk-backed /tmp makes that the slowest part of a run.
// The files are removed when the process exits normally.
inline std::string scratchPath(const char* name) {
    static std::vector<std::string> made;
    if (made.empty()) std::atexit([] {
        for (const std::string& path : made) std::remove(path.c_str());
    });
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    made.push_back(dir + ("korrin_fuzz_" + std::to_string(getpid()) + "_" + name));
    return made.back();
}

inline bool writeFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

inline void put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void putFloat(Bytes& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
}

inline void put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A ".vxt" pack: "vxt1" in an 8-byte magic, the count, the 264-byte entries
// (name, size, offset), then the contents in entry order.
inline Bytes buildPack(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Bytes out = {'v', 'x', 't', '1', 0, 0, 0, 0};
    put32(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(12 + 264 * entries.size());
    for (const auto& entry : entries) {
        char name[256] = {};
        std::strncpy(name, entry.first.c_str(), sizeof name - 1);
        out.insert(out.end(), name, name + sizeof name);
        put32(out, static_cast<uint32_t>(entry.second.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(entry.second.size());
    }
    for (const auto& entry : entries) out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}

// "npdm", 3 vertices, 2 texture coordinates, 2 triangles, 2 frames and
// 2 normal sets: every section of the variant, each a few bytes long.
inline Bytes goodMd2() {
    const uint32_t vertices = 3, texCoords = 2, triangles = 2, frames = 2, sets = 2;
    const uint32_t frameSize = 40 + 4 * vertices;
    const uint32_t texOffset = 68, triOffset = texOffset + 4 * texCoords;
    const uint32_t frameOffset = triOffset + 12 * triangles;
    const uint32_t normalOffset = frameOffset + frameSize * frames;
    const uint32_t end = normalOffset + frames * sets * triangles * 3 * 12;
    Bytes out;
    for (uint32_t v : {0x6D64706Eu, 8u, 16u, 16u, frameSize, 0u, vertices, texCoords, triangles, sets, frames,
                       68u, texOffset, triOffset, frameOffset, normalOffset, end})
        put32(out, v);
    put16(out, 0), put16(out, 0), put16(out, 16), put16(out, 8);
    for (uint16_t v : {0, 1, 2, 0, 1, 1, 2, 1, 0, 1, 0, 0}) put16(out, v);
    for (uint32_t f = 0; f < frames; ++f) {
        for (float s : {1.0f, 0.5f, 2.0f, -1.0f, 0.0f, 3.0f}) putFloat(out, s * static_cast<float>(f + 1));
        out.insert(out.end(), 16, 0);
        for (uint8_t b : {0, 0, 0, 0, 200, 10, 30, 0, 5, 255, 7, 0}) out.push_back(b);
    }
    for (uint32_t i = 0; i < frames * sets * triangles * 3; ++i) {
        putFloat(out, 0.0f), putFloat(out, static_cast<float>(i)), putFloat(out, 1.0f);
    }
    return out;
}

// The input as edits over `good`: its bytes XOR-ed in from the start, and
// the length cut when the input's last byte has its top bit set.
inline Bytes overlay(Bytes good, const uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size && i < good.size(); ++i) good[i] ^= data[i];
    if (size > 0 && (data[size - 1] & 0x80)) good.resize(good.size() * (data[size - 1] & 0x7F) / 128);
    return good;
}

}  // namespace EngineFuzz
