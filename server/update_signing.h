// server/update_signing.h
// The development server's signed update offer: every file it offers from
// --offer-update DIR, listed with its size and digests and signed with the
// secret key given by --update-key (tests make theirs; a publisher uses
// tools/release). The list is made once, at start: a file changed
// afterwards no longer matches it, and the game refuses the offer.
// No state: any thread.
#pragma once

#include <string>

namespace DevServer {

// The signed release list of the folder's offered files at `version`
// ("1.06"); false with why when the key file or a file cannot be read.
bool signUpdateOffer(const std::string& dir, const std::string& keyFile, const std::string& version,
                     std::string* signedList, std::string* why);

}  // namespace DevServer
