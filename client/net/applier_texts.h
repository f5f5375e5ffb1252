// client/net/applier_texts.h
// Filling the UI texts that the reply appliers show. The texts come from the
// language file, so they are never handed to printf as a format: each
// conversion (%d, %f with its precision, %s) takes the next argument only
// when the kinds match, any other conversion stays as written, and "%%"
// becomes "%". The result is cut to a byte budget without splitting a GBK
// character. Plain functions; any thread.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace Korrin {

struct TextArg {
    enum Kind { kInt, kFloat, kText };
    TextArg(int value) : kind(kInt), number(value) {}
    TextArg(double value) : kind(kFloat), real(value) {}
    TextArg(const char* value) : kind(kText), text(value ? value : "") {}
    TextArg(const std::string& value) : kind(kText), text(value.c_str()) {}

    Kind kind;
    int number = 0;
    double real = 0.0;
    const char* text = "";
};

// `format` filled with `args`, at most `size` - 1 bytes.
std::string fillUiText(const char* format, std::initializer_list<TextArg> args, std::size_t size);

// UTF-8 to GBK into a zeroed buffer of `size` bytes; "" for null. A text
// that fails to convert keeps what was converted before the failure.
std::string utf8ToGbkText(const char* utf8, std::size_t size = 256);

// `text` (GBK) cut to at most `budget` bytes without splitting a character.
std::string cutGbkText(std::string text, std::size_t budget);

}  // namespace Korrin
