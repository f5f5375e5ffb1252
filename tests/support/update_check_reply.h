// tests/support/update_check_reply.h
// The payload of an update-check (7015 MatchFiles) reply after its head, as
// the update server writes it: the program version, the release texts, the
// resource version and one record per listed file. For the update tests and
// the development server.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// One file of an update-check reply.
struct Listed {
    std::string path;  // GBK, "\" separated
    std::string md5;
    std::string url;
    int size = 0;
    int type = 0;
    std::string digest;  // BLAKE2b hex of the bytes the publisher signs
};

// `first` is the first text: the publisher's signed list of the files.
std::string matchFilesPayload(float programVersion, float resVersion, const std::vector<Listed>& files,
                              const std::string& text = "release notes", const std::string& first = "first");

}  // namespace TestSupport
