// server/update_signing.cpp
#include "server/update_signing.h"

#include <sodium.h>

#include "protocol/release_list.h"

namespace DevServer {

bool signUpdateOffer(const std::string& dir, const std::string& keyFile, const std::string& version,
                     std::string* signedList, std::string* why) {
    unsigned char secret[ReleaseList::kSecretKeyBytes];
    if (!ReleaseList::readSecretKeyFile(keyFile, secret, why)) return false;
    ReleaseList::List list;
    list.version = version;
    const bool ok = ReleaseList::folderEntries(dir, &list.files, why) && ReleaseList::sign(list, secret, signedList, why);
    sodium_memzero(secret, sizeof secret);
    return ok;
}

}  // namespace DevServer
