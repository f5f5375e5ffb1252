#include "client/game/ui_texts.h"

#include "engine/core/ini_file.h"
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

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

// A line break is kept in the language file as the two characters "\n", so
// that every text stays on its own key=value line.
std::string lineBreaksEscaped(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            out += "\\n";
        } else {
            out += *p;
        }
    }
    return out;
}

// The file's "\n" pairs back to line breaks; false when there is none. A GBK
// character is stepped over whole, as its second byte may be a backslash.
bool lineBreaksRestored(const char* text, std::string& out) {
    bool restored = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        if (*p >= 0x81 && *p <= 0xFE && p[1]) {
            out.append(reinterpret_cast<const char*>(p), 2);
            p += 2;
        } else if (*p == '\\' && p[1] == 'n') {
            out += '\n';
            p += 2;
            restored = true;
        } else {
            out += static_cast<char>(*p++);
        }
    }
    return restored;
}

void fillWithDefaults(CIniFile& file) {
    for (const UiTextEntry& entry : kTable) {
        file.Set(entry.section, entry.key, lineBreaksEscaped(entry.defaultText).c_str());
    }
}

// Every pointer at the file's value, else at its default; the file's values
// take their line breaks back first.
void pointAtFile(CIniFile& file) {
    for (const UiTextEntry& entry : kTable) {
        const char* value = file.Get(entry.section, entry.key, entry.defaultText);
        std::string restored;
        if (value != entry.defaultText && lineBreaksRestored(value, restored)) {
            file.Set(entry.section, entry.key, restored.c_str());
            value = file.Get(entry.section, entry.key, entry.defaultText);
        }
        *entry.pointer = value;
    }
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
    pointAtFile(*mIniFile);
}

void CIniDecode::iniSave(const char* path) {
    fillWithDefaults(*mIniFile);
    mIniFile->Save(path);
    // Set replaced values the pointers may have pointed at.
    pointAtFile(*mIniFile);
    if (mMineName) str_mine_name_tip = mMineName;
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
