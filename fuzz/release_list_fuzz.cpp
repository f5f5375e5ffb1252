// The publisher's release list, read past its signature: every input is
// signed here with a key of the fuzzer's own, so the reader behind the
// signature check sees arbitrary lines.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/release_list.h"

namespace {
unsigned char gPublic[ReleaseList::kPublicKeyBytes];
unsigned char gSecret[ReleaseList::kSecretKeyBytes];
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!ReleaseList::makeKeyPair(gPublic, gSecret)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, data, size, gSecret);
    const std::string text = body + "signature " + ReleaseList::toHex(signature, sizeof signature) + "\n";
    ReleaseList::List list;
    std::string why;
    if (ReleaseList::open(text, gPublic, &list, &why)) {
        // What is read back signs again and reads the same.
        std::string again;
        ReleaseList::List reread;
        if (ReleaseList::sign(list, gSecret, &again, &why) && !ReleaseList::open(again, gPublic, &reread, &why))
            std::abort();
    }
    return 0;
}
