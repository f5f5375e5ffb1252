// client/net/profile_store.cpp
#include "client/net/profile_store.h"

#include <strings.h>

#include <cstring>

namespace Korrin {

namespace {

std::string trimmed(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    return std::string(begin, end);
}

}  // namespace

ProfileStore* ProfileStore::parseText(const char* text) {
    if (!text) return nullptr;
    ProfileStore* store = new ProfileStore;
    store->mSections.push_back(Section{});
    std::vector<Entry>& entries = store->mSections.front().entries;
    const char* line = text;
    while (*line) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(end - line)));
        if (colon) {
            Entry entry{trimmed(line, colon), trimmed(colon + 1, end)};
            if (!entry.key.empty()) entries.push_back(std::move(entry));
        }
        line = *end ? end + 1 : end;
    }
    return store;
}

const char* ProfileStore::findEntry(const ProfileStore* store, const char* key) {
    if (!store || !key) return nullptr;
    for (const Section& section : store->mSections) {
        for (const Entry& entry : section.entries) {
            if (strcasecmp(entry.key.c_str(), key) == 0) return entry.value.c_str();
        }
    }
    return nullptr;
}

int ProfileStore::countEntries(const ProfileStore* store, const char* key) {
    if (!store || !key) return 0;
    int count = 0;
    for (const Section& section : store->mSections) {
        for (const Entry& entry : section.entries) count += strcasecmp(entry.key.c_str(), key) == 0;
    }
    return count;
}

void ProfileStore::release(ProfileStore* store) { delete store; }

}  // namespace Korrin
