// tests/support/test_publisher.cpp
#include "tests/support/test_publisher.h"

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

TestPublisher::TestPublisher() { ReleaseList::makeKeyPair(mPublic, mSecret); }

// Replaces a key set earlier; programs started afterwards inherit it through the environment,
// those already running do not see it.
void TestPublisher::trust() const { setenv("ZORVO_TEST_UPDATE_PUBLIC_KEY", publicHex().c_str(), 1); }

void TestPublisher::trustNone() { unsetenv("ZORVO_TEST_UPDATE_PUBLIC_KEY"); }

std::string TestPublisher::publicHex() const { return ReleaseList::toHex(mPublic, sizeof mPublic); }

bool TestPublisher::writeSecretKey(const std::string& path) const {
    return ReleaseList::writeSecretKeyFile(path, mSecret, nullptr);
}

// Copies the listed files into a release list in their given order and signs it with this object's
// secret key. A failure is only printed to stderr, and the caller gets `text` as the signer left
// it.
std::string TestPublisher::sign(const std::string& version, const std::vector<Listed>& files) const {
    ReleaseList::List list;
    list.version = version;
    for (const Listed& f : files) {
        ReleaseList::Entry e;
        e.path = f.path;
        e.size = static_cast<uint64_t>(f.size);
        e.md5 = f.md5;
        e.digest = f.digest;
        e.kind = f.type == 2 ? ReleaseList::Kind::kProgram : ReleaseList::Kind::kResource;
        list.files.push_back(e);
    }
    std::string text;
    std::string why;
    if (!ReleaseList::sign(list, mSecret, &text, &why)) std::fprintf(stderr, "TestPublisher: %s\n", why.c_str());
    return text;
}

// Two decimals are always written, so 1.1 becomes "1.10", and the rounding hides the float's
// error: 1.06f is slightly below 1.06 but still gives "1.06".
std::string TestPublisher::versionText(float version) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(version));
    return text;
}

}  // namespace TestSupport
