// protocol/release_list.cpp
#include "protocol/release_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "protocol/md5.h"

namespace ReleaseList {

namespace {

// A list of the first kind signed no file kinds: it is not read.
constexpr char kHeadLine[] = "zorvo release list 2\n";
// The signer writes these two words through kindWord and the reader compares against the same
// constants, so a changed spelling would make lists that are already signed unreadable.
constexpr char kProgramWord[] = "program";
constexpr char kResourceWord[] = "resource";
// The leading newline lets the search match only at the start of a line, so a path that contains
// "signature " is not taken for the signature line.
constexpr char kSignaturePrefix[] = "\nsignature ";
constexpr std::size_t kSignatureBytes = crypto_sign_BYTES;

// sodium_init returns 0 the first time, 1 when the library is already up and a negative value on
// failure, so this may be called before every use.
bool ready() { return sodium_init() >= 0; }

// Exact length and lowercase only. One spelling per digest lets digests be compared as plain text;
// fromHex, by contrast, takes either case.
bool isHex(const std::string& text, std::size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A path fits on a line with nothing that could be read as another field.
bool pathFits(const std::string& path) {
    if (path.empty() || path.front() == ' ') return false;
    // The bytes are read as unsigned because GBK bytes from 0x80 up would be negative in a signed
    // char, fall below 0x20 and be refused. Spaces inside a path are allowed, since the path is
    // the last field on its line.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool readSize(const std::string& text, uint64_t* out) {
    // Ten digits hold the largest allowed size, 2147483647, and keep the sum far from overflowing
    // 64 bits. "2147483648" passes this test and is refused by the limit after the loop.
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // Sizes travel as 32-bit words in the update check.
    if (value > 0x7FFFFFFF) return false;
    *out = value;
    return true;
}

bool isHexDigest(const std::string& text) { return isHex(text, kDigestBytes * 2); }
bool isMd5(const std::string& text) { return isHex(text, 32); }

// Sets the reason, if the caller wants one, and returns false so that a failing check can leave
// its function in a single statement.
bool refuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

const char* kindWord(Kind kind) { return kind == Kind::kProgram ? kProgramWord : kResourceWord; }

}  // namespace

Kind kindOfName(const std::string& name) {
    const std::string suffix = ".exe";
    // The name must be longer than the suffix, so a file called just ".exe" is a resource. The
    // comparison is case-sensitive: "a.exe" is a program, "A.EXE" a resource.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0
               ? Kind::kProgram
               : Kind::kResource;
}

std::string toHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating NUL and needs room for it; the resize below drops
    // that byte again.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(&out[0], out.size(), bytes, size);
    out.resize(size * 2);
    return out;
}

bool fromHex(const std::string& hex, unsigned char* out, std::size_t size) {
    if (hex.size() != size * 2) return false;
    std::size_t got = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &got, &end) != 0) return false;
    // With no ignored characters given, the decoder stops at the first non-hex byte and can still
    // report success. Only a full byte count and an end pointer at the very end prove that the
    // whole text was hex.
    return got == size && end == hex.data() + hex.size();
}

bool makeKeyPair(unsigned char* publicKey, unsigned char* secretKey) {
    return ready() && crypto_sign_keypair(publicKey, secretKey) == 0;
}

bool publicOf(const unsigned char* secretKey, unsigned char* publicKey) {
    return ready() && crypto_sign_ed25519_sk_to_pk(publicKey, secretKey) == 0;
}

bool writeSecretKeyFile(const std::string& path, const unsigned char* secretKey, std::string* why) {
    // O_EXCL makes the call fail if the path exists, so an existing key is not overwritten. The
    // mode is given at creation, so the file is at no moment readable by others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return refuse(why, "cannot make " + path + " (it may exist already)");
    const std::string text = toHex(secretKey, kSecretKeyBytes) + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the condition so that the descriptor is released even when the write
    // fell short.
    if (::close(fd) != 0 || !ok) return refuse(why, "cannot write " + path);
    return true;
}

bool readSecretKeyFile(const std::string& path, unsigned char* secretKey, std::string* why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return refuse(why, "cannot open " + path);
    // Room for 128 digits, a carriage return, a newline and a final zero. A file with more digits
    // yields over 128 characters, which fromHex refuses by length.
    char text[kSecretKeyBytes * 2 + 3] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    std::string hex(text, got);
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
    if (!fromHex(hex, secretKey, kSecretKeyBytes)) return refuse(why, path + " does not hold a secret key");
    return true;
}

bool folderEntries(const std::string& dir, std::vector<Entry>* out, std::string* why) {
    DIR* folder = opendir(dir.c_str());
    if (!folder) return refuse(why, "cannot read the folder " + dir);
    std::vector<Entry> entries;
    bool ok = true;
    while (dirent* e = readdir(folder)) {
        const std::string name = e->d_name;
        const std::string path = dir + "/" + name;
        struct stat st;
        // stat follows links, so a link to a regular file counts as one. The dot test also drops
        // "." and "..".
        if (name[0] == '.' || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        Entry entry;
        if (!fileEntry(path, name, &entry)) {
            ok = refuse(why, "cannot read " + path);
            // Leaves the loop instead of returning, so that the folder is still closed below.
            break;
        }
        entry.kind = kindOfName(name);
        entries.push_back(entry);
    }
    closedir(folder);
    if (!ok) return false;
    // readdir gives no fixed order. Sorting by path makes the same folder always yield the same
    // list, and so the same text to sign.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    *out = std::move(entries);
    return true;
}

bool sign(const List& list, const unsigned char* secretKey, std::string* text, std::string* why) {
    if (!ready()) return refuse(why, "libsodium did not start");
    // pathFits keeps out line breaks, which would let a version start a record of its own.
    if (list.version.empty() || !pathFits(list.version) || list.version.find(' ') != std::string::npos)
        return refuse(why, "the version does not fit on its line");
    // The body is built as the exact bytes to be signed. Entries keep the order the caller gave
    // them, so the same files in another order get another signature.
    std::string body = kHeadLine;
    body += "version " + list.version + "\n";
    std::set<std::string> seen;
    for (const Entry& e : list.files) {
        if (!pathFits(e.path)) return refuse(why, "a path does not fit on its line: " + e.path);
        if (!isHexDigest(e.digest) || !isMd5(e.md5))
            return refuse(why, "a digest is not lowercase hex of its length: " + e.path);
        if (e.size > 0x7FFFFFFF) return refuse(why, "a file is larger than 2 GiB: " + e.path);
        if (!seen.insert(e.path).second) return refuse(why, "a path is listed twice: " + e.path);
        body += "file " + std::to_string(e.size) + " " + kindWord(e.kind) + " " + e.digest + " " + e.md5 + " " +
                e.path + "\n";
    }
    unsigned char signature[kSignatureBytes];
    // The signed bytes end with the newline of the last record; open cuts the text at that same
    // point. The signature line is added only afterwards.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                         secretKey);
    *text = body + "signature " + toHex(signature, sizeof signature) + "\n";
    return true;
}

bool open(const std::string& text, const unsigned char* publicKey, List* out, std::string* why) {
    if (!ready()) return refuse(why, "libsodium did not start");
    if (text.empty()) return refuse(why, "no signed list");
    if (text.size() > kMaxListBytes) return refuse(why, "the signed list is too long");
    const std::size_t mark = text.rfind(kSignaturePrefix);
    if (mark == std::string::npos) return refuse(why, "the list carries no signature");
    // The newline at mark closes the last signed record, so it belongs to the body.
    const std::size_t bodyEnd = mark + 1;
    // The prefix has 11 characters and its sizeof is 12 with the NUL. Its newline is already
    // behind bodyEnd, so 12 - 2 = 10 skips just "signature " and leaves the hex digits.
    std::string hex = text.substr(bodyEnd + sizeof kSignaturePrefix - 2);
    if (!hex.empty() && hex.back() == '\n') hex.pop_back();
    unsigned char signature[kSignatureBytes];
    if (!fromHex(hex, signature, sizeof signature)) return refuse(why, "the signature is not 128 hex digits");
    if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(text.data()), bodyEnd,
                                    publicKey) != 0)
        return refuse(why, "the signature is not the publisher's");

    // Signed by the publisher: still read with every field checked.
    List list;
    std::set<std::string> seen;
    std::size_t at = 0;
    bool head = false;
    bool version = false;
    // The two flags fix the order of the records: the head line, then one version, then the files.
    // The result is built in a local list, so out stays untouched on any refusal.
    while (at < bodyEnd) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos || end >= bodyEnd) return refuse(why, "the list's last line is cut");
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!head) {
            // The constant includes its newline, which was cut off the line, so it is put back for
            // the comparison.
            if (line + "\n" != kHeadLine) return refuse(why, "not a release list of this kind");
            head = true;
        } else if (line.compare(0, 8, "version ") == 0 && !version) {
            list.version = line.substr(8);
            if (list.version.empty()) return refuse(why, "the version is empty");
            version = true;
        } else if (line.compare(0, 5, "file ") == 0 && version) {
            const std::size_t sizeEnd = line.find(' ', 5);
            if (sizeEnd == std::string::npos) return refuse(why, "a file line is cut");
            Entry e;
            if (!readSize(line.substr(5, sizeEnd - 5), &e.size)) return refuse(why, "a file size is not a size");
            const std::size_t kindEnd = line.find(' ', sizeEnd + 1);
            if (kindEnd == std::string::npos) return refuse(why, "a file line is cut");
            const std::string kind = line.substr(sizeEnd + 1, kindEnd - sizeEnd - 1);
            if (kind == kProgramWord) e.kind = Kind::kProgram;
            else if (kind == kResourceWord) e.kind = Kind::kResource;
            else return refuse(why, "a file's kind is neither program nor resource");
            const std::size_t digestStart = kindEnd + 1;
            // From here on the fields have fixed widths. In a line starting "file 5 program ", the
            // kind ends at 14, the digest starts at 15, the MD5 at 15 + 64 + 1 = 80 and the path
            // at 80 + 32 + 1 = 113.
            const std::size_t md5Start = digestStart + kDigestBytes * 2 + 1;
            const std::size_t pathStart = md5Start + 32 + 1;
            // The length is tested first, which keeps the two index reads inside the line and
            // guarantees a path of at least one character.
            if (line.size() <= pathStart || line[md5Start - 1] != ' ' || line[pathStart - 1] != ' ')
                return refuse(why, "a file line is not size, kind, digests and path");
            e.digest = line.substr(digestStart, kDigestBytes * 2);
            e.md5 = line.substr(md5Start, 32);
            if (!isHexDigest(e.digest) || !isMd5(e.md5)) return refuse(why, "a file's digests are not hex");
            e.path = line.substr(pathStart);
            if (!pathFits(e.path) || !seen.insert(e.path).second)
                return refuse(why, "a listed path is bad or listed twice");
            list.files.push_back(e);
        } else {
            // Also reached by a second version line and by a file line that comes before the
            // version.
            return refuse(why, "an unknown line in the list");
        }
    }
    // Needed for a body that holds only the head line. A list with a version and no files is
    // accepted.
    if (!version) return refuse(why, "the list names no version");
    *out = std::move(list);
    return true;
}

std::string bytesDigest(const std::string& bytes) {
    unsigned char digest[kDigestBytes];
    // An empty result means that the library did not start; empty input still gives a digest of 64
    // digits.
    if (!ready()) return std::string();
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       nullptr, 0);
    return toHex(digest, sizeof digest);
}

bool fileDigest(const std::string& localPath, std::string* hex, uint64_t* size) {
    if (!ready()) return false;
    std::FILE* file = std::fopen(localPath.c_str(), "rb");
    if (!file) return false;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kDigestBytes);
    unsigned char block[65536];
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        crypto_generichash_update(&state, block, got);
        total += got;
        // A short read means either the end of the file or an error, and only ferror tells them
        // apart. A file of exactly 65536 bytes takes a second, empty read, which leaves the digest
        // unchanged.
        if (got < sizeof block) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (!ok) return false;
    unsigned char digest[kDigestBytes];
    crypto_generichash_final(&state, digest, sizeof digest);
    *hex = toHex(digest, sizeof digest);
    if (size) *size = total;
    return true;
}

bool fileEntry(const std::string& localPath, const std::string& listedPath, Entry* out) {
    Entry e;
    if (!fileDigest(localPath, &e.digest, &e.size)) return false;
    std::FILE* file = std::fopen(localPath.c_str(), "rb");
    if (!file) return false;
    // The file is opened and read a second time, because fileDigest has closed its own handle. The
    // kind is left at its default; folderEntries sets it from the name.
    MD5 md5(file);
    std::fclose(file);
    // The digest text is an array the caller owns, so it is held by a pointer that frees it with
    // delete[].
    std::unique_ptr<char[]> hex(md5.hex_digest());
    e.md5 = hex.get();
    e.path = listedPath;
    *out = std::move(e);
    return true;
}

}  // namespace ReleaseList
