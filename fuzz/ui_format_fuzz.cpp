// A language-file text used as a printf format: whatever the file holds,
// the checked format takes exactly the arguments its default takes, so
// formatting never reads an argument it was not given.
#include "client/game/ui_texts.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* heldTip = str_presnet_tip3;
    const char* heldSearch = str_search_result_fmt;
    str_presnet_tip3 = text.c_str();
    str_search_result_fmt = text.c_str();
    const std::string a = formatText(uiFormat(&str_presnet_tip3), 3, "unit", "name");
    const std::string b = formatText(uiFormat(&str_search_result_fmt), "key");
    str_presnet_tip3 = heldTip;
    str_search_result_fmt = heldSearch;
    if (a.size() + b.size() > 4 * size + 256) __builtin_trap();
    return 0;
}
