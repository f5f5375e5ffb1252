// server/update_signing.h
// The development server's signed update offer: the files it offers from
// --offer-update DIR (UpdateOffer), listed with their sizes and digests and
// signed with the secret key given by --update-key (tests make theirs; a
// publisher uses tools/release). The key is read from its file for each
// list and wiped after it, so it stays in memory no longer than a signing.
// No state: any thread.
#pragma once

#include <string>
#include <vector>

#include "protocol/release_list.h"

namespace DevServer {

// The signed release list of `files` at `version` ("1.06"); false with why
// when the key file cannot be read or a file cannot be listed.
bool signOfferList(const std::vector<ReleaseList::Entry>& files, const std::string& keyFile,
                   const std::string& version, std::string* signedList, std::string* why);

}  // namespace DevServer
