// The backup service's reply: the HTTP head reader over the bytes up to the
// first blank line, and the XML reply reader over the rest, alone and spliced
// into a good reply's item list.
#include "client/contacts/contacts_importer.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

namespace {

void parse(const std::string& body) {
    CDialbookContactsImporter importer;
    const bool ok = importer.ParseBackupReply(body);
    std::vector<ADDR_BOOK_ENTRY*> records = importer.takeEntries();
    if (ok && records.empty()) __builtin_trap();
    for (ADDR_BOOK_ENTRY* record : records) {
        if (record->phone.empty() && record->email.empty()) __builtin_trap();
        delete record;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t blank = bytes.find("\r\n\r\n");
    int status = 0;
    std::size_t length = 0;
    if (parseHttpReplyHead(bytes.substr(0, blank == std::string::npos ? bytes.size() : blank + 2), status, length) &&
        (status < 0 || status > 999)) {
        __builtin_trap();
    }
    const std::string body = blank == std::string::npos ? bytes : bytes.substr(blank + 4);
    parse(body);
    parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><r><list><item><n>a</n><m>1</m><e>x@y</e></item>" + body +
          "</list></r>");
    return 0;
}
