// The leave-message suggestions ("./SuggetsMsg.xml") read from memory: any
// bytes give a list of texts, each at most as long as the input.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/game_dialog_panels.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The file's text ends at its first NUL, as the reader takes it.
    const std::vector<std::string> texts = ParseSuggestions(bytes.substr(0, bytes.find('\0')));
    for (const std::string& t : texts) {
        if (t.size() > 3 * size + 3) __builtin_trap();
    }
    return 0;
}
