/*
 * Loads a contacts file into one byte string, decides whether those bytes are UTF-8, and converts
 * a finished record's texts to GBK. The CSV importer calls the three in that order: the encoding
 * is judged on the whole file, while conversion waits until the fields have been cut out. Nothing
 * is kept between calls.
 */
#include "client/contacts/contacts_file.h"

#include "client/contacts/addr_book_entry.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace ContactsFile {

bool readWhole(const char* tag, const std::string& fileName, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) {
        Korrin::logPrint(tag, "cannot open \"%s\": %s", fileName.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info;
    // The open handle is checked, not the name, so the answer is about the very file read below. A
    // folder can pass fopen in read mode and is turned away here.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        Korrin::logPrint(tag, "\"%s\" is not a file", fileName.c_str());
        std::fclose(file);
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        Korrin::logPrint(tag, "\"%s\" is too large (%lld bytes)", fileName.c_str(),
                         static_cast<long long>(info.st_size));
        std::fclose(file);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    // An empty file skips the read and still counts as success, so the caller has to cope with no
    // bytes at all.
    const std::size_t got = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        Korrin::logPrint(tag, "cannot read \"%s\"", fileName.c_str());
        bytes.clear();
        return false;
    }
    // A file that shrank while being read keeps what was there.
    bytes.resize(got);
    return true;
}

bool detectUtf8(std::string& bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
        return true;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    bool wide = false;
    for (std::size_t i = 0; i < size;) {
        if (text[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Platform::utf8CharLength(text + i, size - i);
        // One malformed sequence settles the matter as GBK, whatever was seen earlier. A lone C3
        // A9 is valid but leaves `wide` false; E4 B8 AD, three bytes, sets it.
        if (length == 0) return false;
        wide = wide || length >= 3;
        i += length;
    }
    return wide;
}

void recordToGbk(ADDR_BOOK_ENTRY& record) {
    for (std::string* field : {&record.name, &record.email, &record.phone}) {
        std::string gbk;
        Platform::utf8ToGbkText(*field, gbk, Platform::Unmappable::kQuestionMark);
        field->swap(gbk);
    }
}

}  // namespace ContactsFile
