// server/update_signing.cpp
#include "server/update_signing.h"

#include <sodium.h>

namespace DevServer {

bool signOfferList(const std::vector<ReleaseList::Entry>& files, const std::string& keyFile,
                   const std::string& version, std::string* signedList, std::string* why) {
    ReleaseList::List list;
    list.version = version;
    list.files = files;
    unsigned char secret[ReleaseList::kSecretKeyBytes];
    // An unreadable key file skips the signing, so why tells of the first failure only.
    const bool ok =
        ReleaseList::readSecretKeyFile(keyFile, secret, why) && ReleaseList::sign(list, secret, signedList, why);
    // Reached on failure too, as the result waits in ok; the compiler may drop a plain memset of a
    // dying buffer.
    sodium_memzero(secret, sizeof secret);
    return ok;
}

}  // namespace DevServer
