/*
 * Turns a path into contact records: the extension gives a source code, the code gives an
 * importer, and the importer's records move to the caller's list. Unknown extensions and folders
 * are refused before an importer is made. The importer lives for one call only, so its records
 * must be taken before it is released.
 */
#include "client/contacts/contacts_file_import.h"

#include "client/contacts/contacts_importer.h"
#include "engine/core/log.h"
#include "platform/system/directory.h"
#include "platform/text/gbk_text.h"

namespace {

const char* const kTag = "ImportContactsFile";

}  // namespace

int contactsSourceForFile(const std::u16string& path) {
    // Only a dot in the file's own name counts, not one in a folder's.
    const std::size_t slash = path.rfind(u'/');
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return -1;
    std::string extension;
    // Stops after three characters, so "a.csv2" gives "CSV". A character outside ASCII becomes
    // "?", which matches none of the names below.
    for (std::size_t i = dot + 1; i < path.size() && extension.size() < 3; ++i) {
        const char16_t c = path[i];
        extension += c >= u'a' && c <= u'z' ? static_cast<char>(c - u'a' + 'A') : c < 0x80 ? static_cast<char>(c) : '?';
    }
    if (extension == "XML") return 2;
    if (extension == "XLS") return 1;
    if (extension == "VCF") return 4;
    if (extension == "CSV") return 3;
    return -1;
}

bool importContactsFile(const std::u16string& path, std::vector<ADDR_BOOK_ENTRY*>& entries) {
    std::string fileName;
    // This copy, with "?" for what cannot be converted, serves the log and the folder test; the
    // importer gets the UTF-16 path itself.
    Platform::utf16ToUtf8(path, fileName, Platform::Unmappable::kQuestionMark);
    const int source = contactsSourceForFile(path);
    if (source < 0) {
        Korrin::logPrint(kTag, "no importer reads \"%s\"", fileName.c_str());
        return false;
    }
    // The vCard importer would read a folder's cards; a chosen folder is not
    // a file to import.
    if (Platform::isDirectory(fileName)) {
        Korrin::logPrint(kTag, "\"%s\" is a folder", fileName.c_str());
        return false;
    }
    CContactsImporter* importer = nullptr;
    if (!CreateContactsImporter(&importer, static_cast<unsigned int>(source))) return false;
    importer->sourcePath = path;
    const bool imported = importer->import();
    if (imported) {
        // Taking empties the importer's list, so the release below cannot delete records now held
        // in `entries`. After a failed import they stay behind and are deleted there.
        std::vector<ADDR_BOOK_ENTRY*> taken = importer->takeEntries();
        entries.insert(entries.end(), taken.begin(), taken.end());
    }
    ReleaseContactsImporter(&importer);
    return imported;
}
