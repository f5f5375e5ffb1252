// tests/client/ui/ui_test_text.h
// UTF-8 to the GBK bytes the interface shows, for expectations written as
// people read them.
#pragma once

#include <string>

#include "platform/text/gbk_text.h"

inline std::string gbk(const std::string& utf8) {
    std::string out;
    Platform::utf8ToGbkText(utf8, out);
    return out;
}
