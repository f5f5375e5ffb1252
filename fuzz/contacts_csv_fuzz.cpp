// CSV contacts import over arbitrary bytes, alone, behind a good header, and
// behind the UTF-8 byte-order mark and a good header.
#include "fuzz/contacts_fuzz_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ContactsFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ContactsFuzz::importBytes(3, ".csv", bytes);
    ContactsFuzz::importBytes(3, ".csv", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,\r\n" + bytes);
    // The UTF-8 mark makes every field go through the conversion to GBK.
    ContactsFuzz::importBytes(3, ".csv", "\xEF\xBB\xBF" "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,\r\n" + bytes);
    return 0;
}
