// Resume profiles and reply headers: the bytes as header text read by
// ProfileStore::parseText and as a profile file read by loadFile, whose
// written form must read back to itself, then changed the way a download
// changes its profile.
#include "client/net/profile_store.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string sPath;

// The bytes as the profile file, read back.
Korrin::ProfileStore* load(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(sPath.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Korrin::ProfileStore* store = Korrin::ProfileStore::loadFile(sPath.c_str());
    if (!store) std::abort();
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory: every input is written to a file twice.
    char dir[] = "/dev/shm/update_profile_fuzz_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    sPath = std::string(dir) + "/p.cah";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Korrin::ProfileStore;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ProfileStore* header = ProfileStore::parseText(text.c_str());
    if (const char* length = ProfileStore::findExact(header, "Content-Length")) (void)std::strlen(length);
    (void)ProfileStore::findEntry(header, "content-length");
    (void)ProfileStore::countExact(header, "Content-Length");
    ProfileStore::release(header);

    ProfileStore* profile = load(data, size);
    const std::string written = profile->text();
    ProfileStore* again = load(reinterpret_cast<const uint8_t*>(written.data()), written.size());
    if (again->text() != written) std::abort();
    ProfileStore::release(again);

    std::string value;
    ProfileStore::getString(profile, "version", value);
    const int range = ProfileStore::getInt(profile, "Range");
    (void)ProfileStore::getInt(profile, "size");
    ProfileStore::setRange(profile, range);
    ProfileStore::setString(profile, "url", "http://127.0.0.1/x");
    ProfileStore::addEntry(profile, "extra", value.c_str());
    (void)profile->text();
    ProfileStore::release(profile);
    return 0;
}
