#include "client/contacts/contacts_file.h"
#include "client/contacts/contacts_importer.h"
#include "engine/core/log.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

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

bool contains(const char* line, std::size_t length, const char* what) {
    const std::size_t n = std::strlen(what);
    return std::search(line, line + length, what, what + n) != line + length;
}

// One record from one file: the last FN, EMAIL and TEL values it holds.
bool readVCardFile(const std::string& fileName, ADDR_BOOK_ENTRY& record) {
    std::string bytes;
    if (!ContactsFile::readWhole(kTag, fileName, bytes)) return false;
    std::string name, email, phone;
    ContactsFile::forEachLinePiece(bytes, kVCardLinePiece, [&](const char* line, std::size_t length) {
        if (contains(line, length, "FN:")) {
            afterColon(line, length, name);
        } else if (contains(line, length, "EMAIL")) {
            afterColon(line, length, email);
        } else if (contains(line, length, "TEL")) {
            afterColon(line, length, phone);
        }
    });
    record.name = std::move(name);
    record.email = std::move(email);
    record.phone = std::move(phone);
    return true;
}

bool hasVCardExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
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
        std::unique_ptr<ADDR_BOOK_ENTRY> record(new ADDR_BOOK_ENTRY);
        if (readVCardFile(file, *record)) append(std::move(record));
    }
    return !entries.empty();
}
