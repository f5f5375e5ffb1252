// INI files: arbitrary bytes loaded from a file, looked up, changed, saved
// and loaded again; a key set through the object must read back as set,
// before and after the round trip through the file.
#include "engine/core/ini_file.h"
#include "fuzz/engine_fuzz_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string source = EngineFuzz::scratchPath("source.ini");
    static const std::string saved = EngineFuzz::scratchPath("saved.ini");
    if (!EngineFuzz::writeFile(source, data, size)) return 0;

    CIniFile ini;
    if (ini.Load(source.c_str()) != 0) return 0;
    // Names that files commonly hold, and a section name from the input's
    // first line when it looks like one.
    std::string section = "setting";
    const char* text = reinterpret_cast<const char*>(data);
    const char* close = size > 1 && data[0] == '[' ? static_cast<const char*>(std::memchr(text, ']', size)) : nullptr;
    if (close) section.assign(text + 1, close);
    for (const char* key : {"language", "version", "", "=", "[x]"}) {
        (void)ini.Get(section.c_str(), key, nullptr);
        (void)ini.Get("", key, "fallback");
    }

    ini.Set(section.c_str(), "fuzzKey", "fuzzValue");
    const char* got = ini.Get(section.c_str(), "fuzzKey", nullptr);
    if (!got || std::strcmp(got, "fuzzValue") != 0) __builtin_trap();
    if (!ini.Valid()) __builtin_trap();

    if (ini.Save(saved.c_str()) != 0) return 0;
    CIniFile again(saved.c_str());
    // The key must survive the file too, where nothing can bend it: a name
    // of printable bytes other than ']', and lines too short to be read in
    // pieces.
    bool plain = size < 200;
    for (char c : section) plain = plain && static_cast<unsigned char>(c) > 32 && c != ']';
    if (plain) {
        got = again.Get(section.c_str(), "fuzzKey", nullptr);
        if (!got || std::strcmp(got, "fuzzValue") != 0) __builtin_trap();
    }
    return 0;
}
