// A remembered-password text as it may stand in the settings store: decoded
// and deciphered, whatever its length or characters.
#include "client/net/saved_password_cipher.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    if (DecodeCipherText(text, bytes)) {
        // The decoder undoes the encoder for every byte string.
        std::string again;
        const std::string encoded = EncodeCipherText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!DecodeCipherText(encoded, again) || again != bytes) __builtin_trap();
    }
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2) wide += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::u16string password = DecryptPassword(wide);
    (void)EncryptPassword(password);
    return 0;
}
