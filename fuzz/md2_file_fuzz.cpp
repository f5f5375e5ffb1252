// MD2 meshes read from a file of their own, where the header decides how
// many bytes are read after it. The input is either a whole file or edits
// over a small good mesh; the mesh read from the file must be the one the
// parser makes of all the file's bytes at once.
#include "engine/asset/md2_mesh.h"
#include "fuzz/engine_fuzz_support.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = EngineFuzz::scratchPath("mesh.md2");
    if (size == 0) return 0;
    const EngineFuzz::Bytes file = (data[0] & 1) ? EngineFuzz::Bytes(data + 1, data + size)
                                                 : EngineFuzz::overlay(EngineFuzz::goodMd2(), data + 1, size - 1);
    if (!EngineFuzz::writeFile(path, file.data(), file.size())) return 0;

    Korrin::Md2_Decoder* decoder = Korrin::Md2_Decoder::getInstance();
    std::unique_ptr<Korrin::Md2> fromFile(decoder->decodeMeshFromDirectFile(path.c_str(), 0));
    std::unique_ptr<Korrin::Md2> whole(decoder->decodeMeshFromBytes(file.data(), file.size(), "whole"));
    if (!fromFile != !whole) __builtin_trap();
    if (fromFile && (fromFile->cornerCount() != whole->cornerCount() ||
                     fromFile->modelGetFrameLimitMax() != whole->modelGetFrameLimitMax() ||
                     fromFile->normalSetCount() != whole->normalSetCount()))
        __builtin_trap();
    return 0;
}
