// engine/core/ini_file.h
// CIniFile: a text file of "[section]" headers and key=value lines, kept in
// memory in file order. Keys and values are byte strings in the file's own
// encoding (GBK in this system); nothing is converted. Look-ups are exact,
// case-sensitive and linear; the first match wins.
// Owns every string and array it holds (C allocation, released with free).
// Paths may be given with backslashes (".\language\zh_CN"); they are
// opened as local paths and logged as given.
// Not copyable; one thread at a time, no lock.
#pragma once

#include <cstdint>

class CIniFile {
public:
    CIniFile();
    // Empty, then Load(path).
    explicit CIniFile(const char* path);
    virtual ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // True when at least one section is held.
    bool Valid() const;
    // Replaces the content with the file's; 0 on success, 1 (content kept)
    // when the file cannot be opened. Lines longer than 255 characters are
    // read, and parsed, in pieces of 255.
    int Load(const char* path);
    // Writes every section as "[name]", its "key=value" lines and one empty
    // line; 0 on success, 1 when the file cannot be created.
    int Save(const char* path) const;
    // The value of `key` in `section`, else `defaultValue`. The text belongs
    // to this object and lives until the key is set again or the content is
    // freed.
    const char* Get(const char* section, const char* key, const char* defaultValue) const;
    // Replaces the value of an existing key as given; a new key and its value
    // are stored trimmed. A missing section is appended, named as given.
    // Running out of memory ends the process.
    void Set(const char* section, const char* key, const char* value);

private:
    struct Pair {
        char* key;
        char* value;
    };
    struct Section {
        char* name;
        int32_t keyCount;
        int32_t keyCapacity;
        Pair* pairs;
    };

    // Strips control characters and blanks (bytes 1..32) from both ends in
    // place; bytes from 0x80 up (double-byte text) are never touched.
    void trim(char* text);
    void FreeAllTheStuff();

    Section* findSection(const char* name) const;

    Section* sections;
    int32_t sectionCount;
    int32_t sectionCapacity;
};
