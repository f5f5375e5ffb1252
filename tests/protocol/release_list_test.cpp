// The publisher's signed release list: what it signs, and that no change to
// a signed list (nor another key, nor a cut) is read.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "protocol/release_list.h"

namespace {

struct KeyPair {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and cannot
    // be used in a constructor. Each KeyPair gets keys of its own, so a list signed with one does
    // not open with another.
    KeyPair() { EXPECT_TRUE(ReleaseList::makeKeyPair(publicKey, secretKey)); }
    unsigned char publicKey[ReleaseList::kPublicKeyBytes];
    unsigned char secretKey[ReleaseList::kSecretKeyBytes];
};

// A valid list with one file of each kind, built anew on every call so that a test can change its
// copy. Signing takes sizes and digests as given and does not look at file contents: "grass" has 5
// bytes, yet its entry says 500.
ReleaseList::List sample() {
    ReleaseList::List list;
    list.version = "1.06";
    list.files.push_back({"res\\grass.png", 500, ReleaseList::bytesDigest("grass"), "0123456789abcdef0123456789abcdef",
                          ReleaseList::Kind::kResource});
    list.files.push_back({"ZorvoHelper.exe", 23, ReleaseList::bytesDigest("helper"), "fedcba9876543210fedcba9876543210",
                          ReleaseList::Kind::kProgram});
    return list;
}

TEST(ReleaseList, DigestsAreBlake2b256) {
    // Exact values pin the output length as well as the algorithm: BLAKE2b mixes the length into
    // its state, so a longer digest cut to 32 bytes would not match.
    EXPECT_EQ(ReleaseList::bytesDigest(""), "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
    EXPECT_EQ(ReleaseList::bytesDigest("abc"), "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
}

TEST(ReleaseList, ASignedListReadsBackWhole) {
    KeyPair keys;
    std::string text;
    ASSERT_TRUE(ReleaseList::sign(sample(), keys.secretKey, &text, nullptr));
    ReleaseList::List read;
    std::string why;
    ASSERT_TRUE(ReleaseList::open(text, keys.publicKey, &read, &why)) << why;
    EXPECT_EQ(read.version, "1.06");
    // Must stop the test here on a mismatch, as the loop indexes both entries.
    ASSERT_EQ(read.files.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.files[i].path, sample().files[i].path);
        EXPECT_EQ(read.files[i].size, sample().files[i].size);
        EXPECT_EQ(read.files[i].digest, sample().files[i].digest);
        EXPECT_EQ(read.files[i].md5, sample().files[i].md5);
        EXPECT_EQ(read.files[i].kind, sample().files[i].kind);
    }
}

// The kind of each file is signed: a list that names none, or another,
// is not read even under a good signature.
TEST(ReleaseList, EachFileCarriesItsSignedKind) {
    KeyPair keys;
    const std::string digest = ReleaseList::bytesDigest("grass");
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    // Signs any body directly with libsodium, going around ReleaseList::sign, which takes a List
    // and not raw text. The signature covers every byte before the "signature" line, the last
    // newline included, so it is good in every case and a refusal can only come from reading the
    // body.
    const auto signedBody = [&](const std::string& body) {
        unsigned char signature[crypto_sign_BYTES];
        // The null is the optional output for the signature's length, which is fixed at
        // crypto_sign_BYTES.
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                             keys.secretKey);
        return body + "signature " + ReleaseList::toHex(signature, sizeof signature) + "\n";
    };
    const struct {
        const char* name;
        std::string body;
        // Whether open should accept the body.
        bool read;
    } cases[] = {
        {"a resource", "zorvo release list 2\nversion 1.06\nfile 5 resource " + digest + " " + md5 + " a.png\n", true},
        {"a program file", "zorvo release list 2\nversion 1.06\nfile 5 program " + digest + " " + md5 + " a.exe\n", true},
        {"the first kind of list, without kinds",
         "zorvo release list 1\nversion 1.06\nfile 5 " + digest + " " + md5 + " a.png\n", false},
        {"no kind", "zorvo release list 2\nversion 1.06\nfile 5 " + digest + " " + md5 + " a.png\n", false},
        {"a kind of no name", "zorvo release list 2\nversion 1.06\nfile 5 library " + digest + " " + md5 + " a.so\n",
         false},
        {"a kind in capitals", "zorvo release list 2\nversion 1.06\nfile 5 Program " + digest + " " + md5 + " a.exe\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseList::List read;
        std::string why;
        EXPECT_EQ(ReleaseList::open(signedBody(c.body), keys.publicKey, &read, &why), c.read) << why;
    }
    // The kind follows from the end of the name, and something must stand before ".exe": a bare
    // ".exe" is a resource, and so is "a.exe.png", where ".exe" is not last.
    EXPECT_EQ(ReleaseList::kindOfName("ZorvoHelper.exe"), ReleaseList::Kind::kProgram);
    EXPECT_EQ(ReleaseList::kindOfName("notice.dat"), ReleaseList::Kind::kResource);
    EXPECT_EQ(ReleaseList::kindOfName(".exe"), ReleaseList::Kind::kResource);
    EXPECT_EQ(ReleaseList::kindOfName("a.exe.png"), ReleaseList::Kind::kResource);
}

TEST(ReleaseList, EveryChangedByteAnotherKeyAndEveryCutAreRefused) {
    KeyPair keys;
    KeyPair other;
    std::string text;
    ASSERT_TRUE(ReleaseList::sign(sample(), keys.secretKey, &text, nullptr));
    ReleaseList::List read;
    // The list is intact and properly signed, so the key alone decides this one.
    EXPECT_FALSE(ReleaseList::open(text, other.publicKey, &read, nullptr));
    // Every byte of the list, the signature's included, flipped in turn.
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        // Flipping the lowest bit often leaves text that still reads well, such as the digit '0'
        // turned into '1' in a size or digest, so the signature has to catch it and not the
        // parser.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(ReleaseList::open(changed, keys.publicKey, &read, nullptr)) << "byte " << at;
    }
    // Every prefix but the whole (the last line's newline may go).
    for (std::size_t n = 0; n + 1 < text.size(); ++n)
        EXPECT_FALSE(ReleaseList::open(text.substr(0, n), keys.publicKey, &read, nullptr)) << "cut at " << n;
    // The signed part is untouched here; text after the signature line must still be refused, or
    // unsigned entries could be added.
    EXPECT_FALSE(ReleaseList::open(text + "file 1 x y\n", keys.publicKey, &read, nullptr));
    EXPECT_FALSE(ReleaseList::open("first", keys.publicKey, &read, nullptr));
    // One byte over the size limit.
    EXPECT_FALSE(ReleaseList::open(std::string(ReleaseList::kMaxListBytes + 1, 'x'), keys.publicKey, &read, nullptr));
}

TEST(ReleaseList, WhatCannotBeSignedIsRefused) {
    KeyPair keys;
    const struct {
        const char* name;
        // Makes one change to a valid list. The lambdas capture nothing, so they convert to this
        // plain function pointer.
        void (*change)(ReleaseList::List&);
    } cases[] = {
        {"a path twice", [](ReleaseList::List& l) { l.files.push_back(l.files.front()); }},
        {"a newline in a path", [](ReleaseList::List& l) { l.files[0].path = "a\nversion 9"; }},
        {"an empty path", [](ReleaseList::List& l) { l.files[0].path = ""; }},
        {"a short digest", [](ReleaseList::List& l) { l.files[0].digest.pop_back(); }},
        {"an uppercase MD5", [](ReleaseList::List& l) { l.files[0].md5 = "0123456789ABCDEF0123456789abcdef"; }},
        {"a size past 2 GiB", [](ReleaseList::List& l) { l.files[0].size = 0x80000000ull; }},
        {"a version with a space", [](ReleaseList::List& l) { l.version = "1.06 x"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sample for each case, so the list has just the one defect named. For instance,
        // the path with a newline would start a line of its own reading "version 9", the shortened
        // digest has 63 hex digits instead of 64, and the size 0x80000000 is 2147483648, one more
        // than a signed 32-bit number holds.
        ReleaseList::List list = sample();
        c.change(list);
        std::string text;
        EXPECT_FALSE(ReleaseList::sign(list, keys.secretKey, &text, nullptr));
    }
}

}  // namespace
