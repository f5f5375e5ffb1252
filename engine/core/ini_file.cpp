/*
 * Reads, edits and writes text made of named sections with key=value pairs, held as a growable
 * array of sections, each with its own growable array of pairs. Loading parses line by line and
 * hands each pair to the same routine callers use to change a value, so both share its rules for
 * lookup, growth and copying. Strings and arrays come from malloc or realloc and must go back
 * through free. Growth can move an array, so a pointer to a section or pair must not be kept
 * across an insertion.
 */
#include "engine/core/ini_file.h"

#include "engine/core/log.h"
#include "platform/path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kGrowBy = 50;
// 255 characters per read plus the terminator.
constexpr int kLineBuffer = 256;

[[noreturn]] void outOfMemory() {
    std::printf("Memory allocation error !");
    std::fflush(stdout);
    std::exit(1);
}

char* copyText(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (!copy) outOfMemory();
    std::memcpy(copy, text, size);
    return copy;
}

// Grows a C array by kGrowBy records; malloc for the first block.
template <typename T>
T* grow(T* array, int32_t& capacity) {
    // Records move as raw bytes and the added ones are uninitialised, so T must stay trivially
    // copyable and the caller must fill every field. Capacity runs 0, 50, 100 and so on.
    const std::size_t bytes = (static_cast<std::size_t>(capacity) + kGrowBy) * sizeof(T);
    T* grown = static_cast<T*>(array ? std::realloc(array, bytes) : std::malloc(bytes));
    if (!grown) outOfMemory();
    capacity += kGrowBy;
    return grown;
}

bool isTrimmed(char c) {
    // Plain char may be unsigned, so the cast makes bytes from 0x80 up negative: 0xB0 becomes -80
    // and fails the test. Zero fails too, so the terminator is not taken for a blank.
    const signed char s = static_cast<signed char>(c);
    return s >= 1 && s <= 32;
}

}  // namespace

CIniFile::CIniFile() : sections(nullptr), sectionCount(0), sectionCapacity(0) {}

CIniFile::CIniFile(const char* path) : CIniFile() {
    Load(path);
}

CIniFile::~CIniFile() {
    FreeAllTheStuff();
}

bool CIniFile::Valid() const {
    return sections != nullptr;
}

void CIniFile::trim(char* text) {
    if (!text) return;
    std::size_t start = 0;
    while (text[start] != '\0' && isTrimmed(text[start])) ++start;
    // Source and target overlap, hence memmove; the + 1 brings the terminator along.
    if (start > 0) std::memmove(text, text + start, std::strlen(text + start) + 1);
    std::size_t end = std::strlen(text);
    while (end > 0 && isTrimmed(text[end - 1])) text[--end] = '\0';
}

void CIniFile::FreeAllTheStuff() {
    for (int32_t s = 0; s < sectionCount; ++s) {
        Section& section = sections[s];
        for (int32_t k = 0; k < section.keyCount; ++k) {
            std::free(section.pairs[k].key);
            std::free(section.pairs[k].value);
        }
        std::free(section.pairs);
        std::free(section.name);
    }
    std::free(sections);
    // Back to the constructed state, so Load or Set can fill the object again and a second call
    // frees nothing.
    sections = nullptr;
    sectionCount = 0;
    sectionCapacity = 0;
}

CIniFile::Section* CIniFile::findSection(const char* name) const {
    for (int32_t s = 0; s < sectionCount; ++s) {
        if (std::strcmp(sections[s].name, name) == 0) return &sections[s];
    }
    return nullptr;
}

int CIniFile::Load(const char* path) {
    FILE* file = path ? std::fopen(Platform::toLocalPath(path).c_str(), "rb") : nullptr;
    if (!file) {
        Korrin::logPrint("error ", "cannot load ini file %s\n", path ? path : "");
        return 1;
    }
    // Freeing waits until the new file is open, which is what keeps the old content when opening
    // fails.
    if (sections) FreeAllTheStuff();

    // Pairs ahead of the first header land in the section with the empty name, which Save writes
    // as "[]" and this loop reads back as empty.
    char section[kLineBuffer] = "";
    char line[kLineBuffer];
    while (std::fgets(line, sizeof line, file)) {
        // The file is opened in binary mode, so this also removes the line feed and any carriage
        // return.
        trim(line);
        const std::size_t length = std::strlen(line);
        if (length == 0 || line[0] == ';' || line[0] == '/' || line[0] == '#') continue;
        if (length >= 2 && line[0] == '[' && line[length - 1] == ']') {
            line[length - 1] = '\0';
            // For "[ab]" length is 4, so 3 bytes move: a, b and the terminator that has just
            // replaced the bracket.
            std::memmove(section, line + 1, length - 1);
            trim(section);
            continue;
        }
        // The first equals sign splits the line: "a=b=c" gives key "a" and value "b=c".
        char* equals = std::strchr(line, '=');
        if (!equals) continue;
        *equals = '\0';
        char* value = equals + 1;
        trim(line);
        trim(value);
        // Set copies the texts, so the next read may overwrite the buffer. A key repeated in a
        // section takes the later value but keeps its first position.
        Set(section, line, value);
    }
    std::fclose(file);
    return 0;
}

int CIniFile::Save(const char* path) const {
    FILE* file = path ? std::fopen(Platform::toLocalPath(path).c_str(), "w") : nullptr;
    if (!file) {
        std::printf("cannot save to INI file: %s\n", path ? path : "");
        std::fflush(stdout);
        return 1;
    }
    for (int32_t s = 0; s < sectionCount; ++s) {
        const Section& section = sections[s];
        std::fprintf(file, "[%s]\n", section.name);
        for (int32_t k = 0; k < section.keyCount; ++k) {
            std::fprintf(file, "%s=%s\n", section.pairs[k].key, section.pairs[k].value);
        }
        std::fprintf(file, "\n");
    }
    std::fclose(file);
    return 0;
}

const char* CIniFile::Get(const char* section, const char* key, const char* defaultValue) const {
    if (!section || !key) return defaultValue;
    const Section* found = findSection(section);
    if (!found) return defaultValue;
    for (int32_t k = 0; k < found->keyCount; ++k) {
        if (std::strcmp(found->pairs[k].key, key) == 0) return found->pairs[k].value;
    }
    return defaultValue;
}

void CIniFile::Set(const char* section, const char* key, const char* value) {
    if (!section || !key) return;
    if (!value) value = "";

    Section* target = findSection(section);
    if (!target) {
        if (sectionCount == sectionCapacity) sections = grow(sections, sectionCapacity);
        // Taken only after grow, which may have moved the array.
        target = &sections[sectionCount++];
        target->name = copyText(section);
        target->keyCount = 0;
        target->keyCapacity = 0;
        target->pairs = nullptr;
    }

    for (int32_t k = 0; k < target->keyCount; ++k) {
        Pair& pair = target->pairs[k];
        if (std::strcmp(pair.key, key) == 0) {
            // Copy before freeing: the new value may be the old one, as
            // returned by Get.
            char* replacement = copyText(value);
            std::free(pair.value);
            pair.value = replacement;
            return;
        }
    }

    if (target->keyCount == target->keyCapacity) {
        target->pairs = grow(target->pairs, target->keyCapacity);
    }
    Pair& pair = target->pairs[target->keyCount++];
    pair.key = copyText(key);
    pair.value = copyText(value);
    trim(pair.key);
    trim(pair.value);
}
