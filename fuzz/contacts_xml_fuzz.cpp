// XML contacts import over arbitrary bytes: alone, and spliced into a good
// export (inside a Contact) so the element walk is reached at once.
#include "fuzz/contacts_fuzz_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ContactsFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ContactsFuzz::importBytes(2, ".xml", bytes);
    ContactsFuzz::importBytes(2, ".xml",
                              "<?xml version=\"1.0\"?><Contacts><Contact><_x0031_32_\xE5\xA7\x93>a"
                              "</_x0031_32_\xE5\xA7\x93>" +
                                  bytes + "<_x0031_50_\xE6\x89\x8B\xE6\x9C\xBA>1</_x0031_50_\xE6\x89\x8B\xE6\x9C\xBA>"
                                          "</Contact></Contacts>");
    return 0;
}
