// client/update/signed_offer.h
// Whom the updater trusts: only the publisher. An offered update is taken
// only when the publisher's signed release list (carried in the update
// check's first text) verifies against the key built into the program and
// names every offered file with its listed size and MD5; each file then
// carries the list's BLAKE2b digest, which its download must match. The
// files the launcher writes (config.ini) are never taken from an update.
// No state but the key: any thread.
#pragma once

#include <string>

#include "protocol/release_list.h"

class VersionReport;

namespace SignedOffer {

// The program folder's record of what signed updates installed: one line a
// file, "<BLAKE2b hex> <local path>", and before the first file of each
// newer release a line "release <version>". The launcher keeps a file in
// place of an installed link only when it is recorded here with its digest
// (a whole line, so it passes over the release lines), and the game loads a
// plug-in outside the installed tree only on the same terms. No signed list
// older than the highest release recorded is taken.
constexpr const char* kSignedInstallsFile = ".signed-installs";

// The publisher's public key: the one built in (ZORVO_UPDATE_PUBLIC_KEY) or,
// in a test build only, ZORVO_TEST_UPDATE_PUBLIC_KEY from the environment.
// False when there is none.
bool publisherKey(unsigned char* key);

// Keeps the report's files only when the signed list admits them all: each
// listed with its size, MD5 and kind (program or resource), the list no
// older than the program nor than the highest release recorded, and every
// file of the list that differs here offered; otherwise empties the list
// with one log line, so the game goes on to its login. Each kept file gets
// the list's digest and version. An offer of no files needs no list. True
// when the files are kept.
bool admit(VersionReport& report, const std::string& signedList);

// A listed path names a file the launcher writes (config.ini in the
// program's folder), whatever its case or separators.
bool launcherFile(const char* gbkPath);

// The local file's size and BLAKE2b digest are exactly these.
bool fileMatches(const std::string& localPath, const std::string& digest, int size);

// Adds a verified file (local path relative to the program's folder) of a
// release to the record; false with one log line when the record cannot be
// written.
bool recordInstall(const std::string& localPath, const std::string& digest, const std::string& release);
// The highest release the record names ("1.06"); "" when it names none.
std::string highestReleaseInstalled();
// The file at the local path is recorded with the digest it has now.
bool installedBySignedUpdate(const std::string& localPath);

// A plug-in may be loaded: its real path lies in the installed tree (the
// folders the launcher names in ZORVO_INSTALLED_TREE, ":" separated; the
// running program's own folder when it names none), or a signed update
// installed it (recorded, with the bytes it has now, at its real path in
// the program folder). A path that names no file is refused too. Otherwise
// false with one log line. For the script loader's gate, which passes the
// path it will open.
bool pluginAllowed(const char* path);

}  // namespace SignedOffer
