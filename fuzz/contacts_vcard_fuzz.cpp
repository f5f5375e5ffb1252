// vCard contacts import over arbitrary bytes, alone, after a good card, and after
// the UTF-8 byte-order mark and a good card.
#include "fuzz/contacts_fuzz_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ContactsFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ContactsFuzz::importBytes(4, ".vcf", bytes);
    ContactsFuzz::importBytes(4, ".vcf", "BEGIN:VCARD\r\nFN:a\r\nTEL;CELL:1\r\nEMAIL:b@c\r\n" + bytes);
    // The UTF-8 mark makes every field go through the conversion to GBK.
    ContactsFuzz::importBytes(4, ".vcf", "\xEF\xBB\xBF" "BEGIN:VCARD\r\nFN:a\r\nTEL;CELL:1\r\nEMAIL:b@c\r\n" + bytes);
    return 0;
}
