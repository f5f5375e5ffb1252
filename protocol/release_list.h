// protocol/release_list.h
// The publisher's signed list of a release: its version and, for every file,
// the path as the update check lists it (GBK, "\" separated), the size,
// the BLAKE2b-256 digest of its bytes and the MD5 the update check lists
// with it (so a listed MD5 is the publisher's word too), signed with the
// publisher's Ed25519 key. Each file's kind is signed too: a program file is
// handed over to the outside updater at a restart, a resource is put in place
// at once. The game installs nothing the list does not name; the development
// server and the signing tool write it.
// Text, one record a line:
//   zorvo release list 2
//   version 1.06
//   file <size> <program|resource> <64 hex digits> <32 hex digits> <path>
//   signature <128 hex digits>
// The signature covers every byte before its own line.
// No state: any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ReleaseList {

constexpr std::size_t kPublicKeyBytes = 32;
constexpr std::size_t kSecretKeyBytes = 64;
constexpr std::size_t kDigestBytes = 32;
// A list longer than this is refused before it is read.
constexpr std::size_t kMaxListBytes = 4u << 20;

enum class Kind { kResource, kProgram };

struct Entry {
    std::string path;    // GBK, "\" separated, as the update check lists it
    uint64_t size = 0;
    std::string digest;  // BLAKE2b-256, 64 lowercase hex digits
    std::string md5;     // 32 lowercase hex digits
    Kind kind = Kind::kResource;
};

// The kind of a file offered from a folder, by its name: one whose name ends
// in ".exe" is a program file, any other a resource. The update server lists
// and the signing tool signs by this one rule.
Kind kindOfName(const std::string& name);

struct List {
    std::string version;  // as written ("1.06")
    std::vector<Entry> files;
};

// The list signed with a secret key; false (with why) when an entry cannot
// be written on one line or a path appears twice.
bool sign(const List& list, const unsigned char* secretKey, std::string* text, std::string* why);

// Checks the signature with the public key before reading anything else,
// then reads the list; false with why on any fault.
bool open(const std::string& text, const unsigned char* publicKey, List* out, std::string* why);

// The lowercase hex BLAKE2b-256 digest and size of a whole file; false when
// it cannot be read.
bool fileDigest(const std::string& localPath, std::string* hex, uint64_t* size);
// The entry of a file: its size and both digests.
bool fileEntry(const std::string& localPath, const std::string& listedPath, Entry* out);
// The same of bytes in memory.
std::string bytesDigest(const std::string& bytes);

// Hex text of exactly `size` bytes into `out`; false otherwise.
bool fromHex(const std::string& hex, unsigned char* out, std::size_t size);
std::string toHex(const unsigned char* bytes, std::size_t size);

// A fresh key pair (publicKey 32 bytes, secretKey 64 bytes).
bool makeKeyPair(unsigned char* publicKey, unsigned char* secretKey);
// The public half of a secret key.
bool publicOf(const unsigned char* secretKey, unsigned char* publicKey);

// A secret key file: the 64-byte key as 128 hex digits on one line. Written
// owner-only and never over an existing file.
bool writeSecretKeyFile(const std::string& path, const unsigned char* secretKey, std::string* why);
bool readSecretKeyFile(const std::string& path, unsigned char* secretKey, std::string* why);

// The entries of every regular file directly in a folder whose name does
// not start with "." (what the development server offers), sorted by name,
// each of the kind its name gives.
bool folderEntries(const std::string& dir, std::vector<Entry>* out, std::string* why);

}  // namespace ReleaseList
