#include "client/game/ui_texts.h"

#include "engine/core/ini_file.h"
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Every text shows its default from the start, so nothing read before the
// language file is ever blank or null.
#define UI_TEXT(section, ident, key, text) const char* ident = text;
#include "client/game/ui_text_list.h"
#undef UI_TEXT

namespace {

const UiTextEntry kTable[] = {
#define UI_TEXT(section, ident, key, text) {section, key, text, &ident},
#include "client/game/ui_text_list.h"
#undef UI_TEXT
};

void pointAtDefaults() {
    for (const UiTextEntry& entry : kTable) *entry.pointer = entry.defaultText;
}

void fillWithDefaults(CIniFile& file) {
    for (const UiTextEntry& entry : kTable) file.Set(entry.section, entry.key, entry.defaultText);
}

}  // namespace

const UiTextEntry* uiTextTable() {
    return kTable;
}

std::size_t uiTextCount() {
    return sizeof kTable / sizeof kTable[0];
}

bool writeLanguageFile(const char* path) {
    CIniFile file;
    fillWithDefaults(file);
    return file.Save(path) == 0;
}

CIniDecode* CIniDecode::sInstance = nullptr;

CIniDecode* CIniDecode::getInstance() {
    if (!sInstance) sInstance = new CIniDecode();
    return sInstance;
}

CIniDecode::CIniDecode() : mIniFile(new CIniFile()) {}

CIniDecode::~CIniDecode() {
    // The pointers may point into the file's values: back to the defaults
    // before those are freed.
    pointAtDefaults();
    delete mIniFile;
    delete[] mMineName;
    if (sInstance == this) sInstance = nullptr;
}

void CIniDecode::ReadIniFile(const char* path) {
    mIniFile->Load(path);
    for (const UiTextEntry& entry : kTable) {
        *entry.pointer = mIniFile->Get(entry.section, entry.key, entry.defaultText);
    }
}

void CIniDecode::iniSave(const char* path) {
    fillWithDefaults(*mIniFile);
    // Set replaced values the pointers may have pointed at.
    for (const UiTextEntry& entry : kTable) {
        *entry.pointer = mIniFile->Get(entry.section, entry.key, entry.defaultText);
    }
    if (mMineName) str_mine_name_tip = mMineName;
    mIniFile->Save(path);
}

void CIniDecode::setMineName(const char* name) {
    if (!name || !*name) {
        Korrin::logPrint("setMineName Error", "Input == null");
        return;
    }
    const std::size_t size = std::strlen(name) + 1;
    char* copy = new char[size];
    std::memcpy(copy, name, size);
    delete[] mMineName;
    mMineName = copy;
    str_mine_name_tip = mMineName;
}

namespace {

// The conversions of a printf format in order, each whole (flags, width,
// precision, length and letter), so that a text cannot ask for more output
// than its default; "%%" is left out.
std::string conversionsOf(const char* format) {
    std::string out;
    for (const char* p = format; p && *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        out += *p++;
        while (*p && std::strchr("-+ #0123456789.*hlLqjzt", *p)) out += *p++;
        if (!*p) {
            out += '?';  // a format cut inside a conversion
            break;
        }
        out += *p;
        out += ',';
    }
    return out;
}

}  // namespace

const char* uiFormat(const char* const* pointer) {
    if (!pointer) return "";
    for (const UiTextEntry& entry : kTable) {
        if (entry.pointer != pointer) continue;
        if (*pointer && conversionsOf(*pointer) == conversionsOf(entry.defaultText)) return *pointer;
        Korrin::logPrint("uiFormat", "%s does not fit its default; the default is used", entry.key);
        return entry.defaultText;
    }
    return *pointer ? *pointer : "";
}

std::string formatText(const char* format, ...) {
    if (!format) return std::string();
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&out[0], out.size(), format, again);
        out.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return out;
}
