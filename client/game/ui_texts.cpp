#include "client/game/ui_texts.h"

#include "engine/core/ini_file.h"
#include "engine/core/log.h"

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
