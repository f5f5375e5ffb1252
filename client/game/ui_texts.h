// client/game/ui_texts.h
// The UI texts: 384 process-wide text pointers (GBK), one per entry of
// ui_text_list.h and named as its key, and CIniDecode, which points them at
// the language file's values or at their built-in defaults.
// The pointers hold their defaults from the start; ReadIniFile sets them
// once at start-up on the window thread, then they are only read (any
// thread). After CIniDecode is destroyed they point at the defaults again,
// never at freed text.
// A line break of a text is written in the language file as the two
// characters "\n" and read back as a line break.
#pragma once

#include <cstddef>
#include <string>

class CIniFile;

#define UI_TEXT(section, ident, key, text) extern const char* ident;
#include "client/game/ui_text_list.h"
#undef UI_TEXT

// One entry of the text table.
struct UiTextEntry {
    const char* section;
    const char* key;          // as the language file spells it
    const char* defaultText;  // GBK
    const char** pointer;
};

// The table in reading order.
const UiTextEntry* uiTextTable();
std::size_t uiTextCount();

// Writes the language file carrying every text with its built-in default
// (GBK, fourteen sections); false when the file cannot be written.
bool writeLanguageFile(const char* path);

class CIniDecode {
public:
    static CIniDecode* getInstance();
    ~CIniDecode();
    CIniDecode(const CIniDecode&) = delete;
    CIniDecode& operator=(const CIniDecode&) = delete;

    // Loads the language file (a missing one leaves every text at its
    // default, silently) and sets every text pointer.
    void ReadIniFile(const char* path);
    // Writes every section and key with its built-in text into the held file
    // and saves it to `path`.
    void iniSave(const char* path);
    // Keeps a copy of the farm name and makes str_mine_name_tip show it.
    void setMineName(const char* name);

private:
    CIniDecode();

    char* mMineName = nullptr;
    CIniFile* mIniFile;

    static CIniDecode* sInstance;
};

// The UI text `*pointer` when its printf conversions are those of its
// built-in default, else the default: a language file cannot make a format
// read arguments it was not given. A pointer outside the table is returned
// as it is.
const char* uiFormat(const char* const* pointer);

// printf into a std::string, however long the result.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string formatText(const char* format, ...);
