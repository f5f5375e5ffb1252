// zorvo-release-sign: the publisher's tool.
//   keygen SECRET-FILE            makes a key pair: the secret key goes into
//                                 SECRET-FILE (owner-only, never over an
//                                 existing file), the public key (64 hex
//                                 digits, for -DZORVO_UPDATE_PUBLIC_KEY) to
//                                 standard output
//   public SECRET-FILE            the public key of a secret key file
//   sign SECRET-FILE DIR VERSION  the signed list of DIR's files (what the
//                                 update server offers) at VERSION ("1.06"),
//                                 to standard output; a file whose name ends
//                                 in ".exe" is signed as a program file, any
//                                 other as a resource
//   verify PUBLIC-KEY LIST-FILE   checks a signed list against a public key
//                                 and names its files with their kinds
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "protocol/release_list.h"

namespace {

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s keygen SECRET-FILE | public SECRET-FILE | sign SECRET-FILE DIR VERSION | "
                 "verify PUBLIC-KEY LIST-FILE\n",
                 self);
    return 2;
}

int failed(const std::string& why) {
    std::fprintf(stderr, "zorvo-release-sign: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage(argv[0]);
    const std::string command = argv[1];
    unsigned char secret[ReleaseList::kSecretKeyBytes];
    unsigned char publicKey[ReleaseList::kPublicKeyBytes];
    std::string why;
    if (command == "keygen" && argc == 3) {
        if (!ReleaseList::makeKeyPair(publicKey, secret)) return failed("cannot make a key pair");
        if (!ReleaseList::writeSecretKeyFile(argv[2], secret, &why)) return failed(why);
        std::printf("%s\n", ReleaseList::toHex(publicKey, sizeof publicKey).c_str());
        return 0;
    }
    if (command == "public" && argc == 3) {
        if (!ReleaseList::readSecretKeyFile(argv[2], secret, &why)) return failed(why);
        if (!ReleaseList::publicOf(secret, publicKey)) return failed("not an Ed25519 secret key");
        std::printf("%s\n", ReleaseList::toHex(publicKey, sizeof publicKey).c_str());
        return 0;
    }
    if (command == "sign" && argc == 5) {
        if (!ReleaseList::readSecretKeyFile(argv[2], secret, &why)) return failed(why);
        ReleaseList::List list;
        list.version = argv[4];
        std::string text;
        if (!ReleaseList::folderEntries(argv[3], &list.files, &why) || !ReleaseList::sign(list, secret, &text, &why))
            return failed(why);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : failed("cannot write the list");
    }
    if (command == "verify" && argc == 4) {
        if (!ReleaseList::fromHex(argv[2], publicKey, sizeof publicKey)) return failed("the public key is not 64 hex digits");
        std::ifstream in(argv[3], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ReleaseList::List list;
        if (!ReleaseList::open(text, publicKey, &list, &why)) return failed(why);
        std::printf("version %s\n", list.version.c_str());
        for (const ReleaseList::Entry& e : list.files)
            std::printf("%llu %s %s\n", static_cast<unsigned long long>(e.size),
                        e.kind == ReleaseList::Kind::kProgram ? "program" : "resource", e.path.c_str());
        return 0;
    }
    return usage(argv[0]);
}
