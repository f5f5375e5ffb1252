// The language file's whole load as the program does it at start: every UI
// text pointer set from arbitrary bytes, then each read as a format the way
// the panels use it; none may point outside a text or let a format read an
// argument it is not given.
#include "client/game/ui_texts.h"
#include "fuzz/engine_fuzz_support.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = EngineFuzz::scratchPath("language.ini");
    if (!EngineFuzz::writeFile(path, data, size)) return 0;
    CIniDecode::getInstance()->ReadIniFile(path.c_str());
    const UiTextEntry* table = uiTextTable();
    std::size_t total = 0;
    for (std::size_t i = 0; i < uiTextCount(); ++i) {
        if (!*table[i].pointer) __builtin_trap();
        total += std::strlen(*table[i].pointer);
        const char* format = uiFormat(table[i].pointer);
        if (!format) __builtin_trap();
        total += std::strlen(format);
    }
    if (total == SIZE_MAX) __builtin_trap();
    delete CIniDecode::getInstance();
    return 0;
}
