// tests/support/test_publisher.h
// A publisher made for one test: a fresh Ed25519 key pair, the signed list
// of listed files, and the test build's trust in its key for this process
// and the programs it starts (ZORVO_TEST_UPDATE_PUBLIC_KEY).
#pragma once

#include <string>
#include <vector>

#include "protocol/release_list.h"
#include "tests/support/update_check_reply.h"

namespace TestSupport {

class TestPublisher {
public:
    TestPublisher();
    // The game of this process (and what it starts) trusts this key.
    void trust() const;
    // No key at all for this process.
    static void trustNone();
    std::string publicHex() const;
    bool writeSecretKey(const std::string& path) const;
    // The signed list of the files at a version ("1.06"): each with its
    // path, size, MD5 and digest as listed, a program file when its type is
    // 2 and a resource otherwise.
    std::string sign(const std::string& version, const std::vector<Listed>& files) const;
    // The version text of an offered version.
    static std::string versionText(float version);

private:
    unsigned char mPublic[ReleaseList::kPublicKeyBytes];
    unsigned char mSecret[ReleaseList::kSecretKeyBytes];
};

}  // namespace TestSupport
