// client/net/profile_store.h
// A store of "name: value" entries in named sections. This half reads HTTP
// header lines into the default section for the reply readers; lookups
// ignore the case of the name, as HTTP does. A store belongs to the one
// thread that parsed it (the request's exchange thread).
#pragma once

#include <string>
#include <vector>

namespace Korrin {

class ProfileStore {
public:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    // Parses lines of "name: value" (CR LF or LF ends a line; lines without a
    // colon are skipped; spaces and tabs around name and value are dropped)
    // into a new store, all in the default section. Null text: null.
    static ProfileStore* parseText(const char* text);
    // The value text of the first entry named `key`, or null.
    static const char* findEntry(const ProfileStore* store, const char* key);
    // How many entries carry `key` (a reply with two lengths is refused).
    static int countEntries(const ProfileStore* store, const char* key);
    static void release(ProfileStore* store);

    const std::vector<Section>& sections() const { return mSections; }

private:
    std::vector<Section> mSections;
};

}  // namespace Korrin
