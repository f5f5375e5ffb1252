#include "client/contacts/contacts_file.h"
#include "client/contacts/contacts_importer.h"
#include "engine/core/log.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char* const kTag = "CVCardContactsImporter";
// Lines are read as through a buffer of 1023 characters with its terminator.
constexpr std::size_t kVCardLinePiece = 1022;

// The text after the first ':' of the line, or false when it has none.
bool afterColon(const char* line, std::size_t length, std::string& value) {
    const void* colon = std::memchr(line, ':', length);
    if (!colon) return false;
    const char* begin = static_cast<const char*>(colon) + 1;
    value.assign(begin, line + length - begin);
    return true;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool contains(const char* line, std::size_t length, const char* what) {
    const std::size_t n = std::strlen(what);
    return std::search(line, line + length, what, what + n) != line + length;
}

// The line is a card's BEGIN or END line: the property names are
// case-insensitive, so writers differ ("BEGIN:vCard").
bool isCardBoundary(const char* line, std::size_t length, const char* boundary) {
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) --length;
    if (length != std::strlen(boundary)) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (upperAscii(line[i]) != boundary[i]) return false;
    }
    return true;
}

// The last FN, EMAIL and TEL values of the lines given to it.
class CardFields {
public:
    void take(const char* line, std::size_t length) {
        if (contains(line, length, "FN:")) {
            afterColon(line, length, mName);
        } else if (contains(line, length, "EMAIL")) {
            afterColon(line, length, mEmail);
        } else if (contains(line, length, "TEL")) {
            afterColon(line, length, mPhone);
        }
    }
    std::unique_ptr<ADDR_BOOK_ENTRY> record() {
        std::unique_ptr<ADDR_BOOK_ENTRY> entry(new ADDR_BOOK_ENTRY);
        entry->name = std::move(mName);
        entry->email = std::move(mEmail);
        entry->phone = std::move(mPhone);
        *this = CardFields();
        return entry;
    }

private:
    std::string mName, mEmail, mPhone;
};

// One record per card of one file, each from its own lines only, so that
// an address book of many people does not merge them into one. Lines
// outside the cards are ignored, and a card nested in another (an agent's)
// adds nothing to it. A file without any BEGIN:VCARD line is one record of
// all its lines; a card cut off before its END still counts. The fields of
// a UTF-8 file are brought to GBK.
bool readVCardFile(const std::string& fileName, std::vector<std::unique_ptr<ADDR_BOOK_ENTRY>>& records) {
    std::string bytes;
    if (!ContactsFile::readWhole(kTag, fileName, bytes)) return false;
    const bool utf8 = ContactsFile::detectUtf8(bytes);
    const std::size_t before = records.size();
    CardFields whole, card;
    bool sawCard = false;
    int depth = 0;
    ContactsFile::forEachLinePiece(bytes, kVCardLinePiece, [&](const char* line, std::size_t length) {
        if (isCardBoundary(line, length, "BEGIN:VCARD")) {
            sawCard = true;
            ++depth;
        } else if (depth > 0 && isCardBoundary(line, length, "END:VCARD")) {
            if (--depth == 0) records.push_back(card.record());
        } else if (depth == 1) {
            card.take(line, length);
        }
        if (!sawCard) whole.take(line, length);
    });
    if (depth > 0) records.push_back(card.record());
    if (!sawCard) records.push_back(whole.record());
    if (utf8) {
        for (std::size_t i = before; i < records.size(); ++i) ContactsFile::recordToGbk(*records[i]);
    }
    return true;
}

bool hasVCardExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    for (char& c : extension) c = upperAscii(c);
    return extension == ".VCF";
}

// The names of the folder's vCard files (not folders), in byte order.
bool listVCardFiles(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        Korrin::logPrint(kTag, "cannot list \"%s\"", folder.c_str());
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!hasVCardExtension(name)) continue;
        struct stat info;
        if (stat((folder + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

}  // namespace

bool CVCardContactsImporter::import() {
    std::string path;
    if (!sourceFileName(kTag, path)) return false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        Korrin::logPrint(kTag, "\"%s\" does not exist", path.c_str());
        return false;
    }
    std::vector<std::string> files;
    if (S_ISDIR(info.st_mode)) {
        std::vector<std::string> names;
        if (!listVCardFiles(path, names)) return false;
        for (const std::string& name : names) files.push_back(path + "/" + name);
    } else {
        files.push_back(path);
    }
    if (files.empty()) {
        Korrin::logPrint(kTag, "no vCard file in \"%s\"", path.c_str());
        return false;
    }
    // A file that cannot be read is skipped; it has logged its own line.
    for (const std::string& file : files) {
        std::vector<std::unique_ptr<ADDR_BOOK_ENTRY>> records;
        if (!readVCardFile(file, records)) continue;
        for (std::unique_ptr<ADDR_BOOK_ENTRY>& record : records) append(std::move(record));
    }
    return !entries.empty();
}
