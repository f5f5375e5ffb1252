// client/net/profile_store.h
// A store of "name: value" entries in named sections. One half reads HTTP
// header lines into the default section for the reply readers (findEntry
// ignores the case of the name, as HTTP does). The other half keeps the
// download's resume profiles: a small INI-style text file read with
// loadFile, changed with the exact-name accessors and written back whole by
// save, to a temporary name renamed over the old file.
// A store belongs to the one thread that made it (the request's thread).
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

    // Header half.
    // Parses lines of "name: value" (CR LF or LF ends a line; lines without a
    // colon are skipped; spaces and tabs around name and value are dropped)
    // into a new store, all in the default section. Null text: null.
    static ProfileStore* parseText(const char* text);
    // The value text of the first entry named `key` in any case, or null.
    static const char* findEntry(const ProfileStore* store, const char* key);
    // How many entries carry `key` (a reply with two lengths is refused).
    static int countEntries(const ProfileStore* store, const char* key);
    static void release(ProfileStore* store);

    // File half. `path` is a local path (already mapped).
    // The store of the text file at `path`; null when it cannot be read.
    static ProfileStore* loadFile(const char* path);
    // An empty store bound to `path`; null for a null path.
    static ProfileStore* create(const char* path);
    // The value of the first entry of the default section whose name is
    // exactly `key`, or null.
    static const char* findExact(const ProfileStore* store, const char* key);
    // How many entries of the default section are named exactly `key`.
    static int countExact(const ProfileStore* store, const char* key);
    // The value of `key`; empty when there is none.
    static void getString(const ProfileStore* store, const char* key, std::string& out);
    // The value of `key` as a whole decimal int; 0 when missing or when the
    // value is not one.
    static int getInt(const ProfileStore* store, const char* key);
    // A new entry after the last one of the default section ("Update" in an
    // empty store).
    static void addEntry(ProfileStore* store, const char* key, const char* value);
    // Replaces the value of `key`, or adds the entry.
    static void setString(ProfileStore* store, const char* key, const char* value);
    static void setRange(ProfileStore* store, int value);
    // Writes the store to its file, replacing it whole; a store without
    // entries writes nothing. False when the file could not be replaced
    // (the old one is then untouched).
    static bool save(const ProfileStore* store);

    const std::vector<Section>& sections() const { return mSections; }
    const std::string& fileName() const { return mFileName; }
    // The section of the first entry; "Update" for an empty store.
    const std::string& defaultSection() const;
    // The text save writes.
    std::string text() const;

private:
    static const Entry* exact(const ProfileStore* store, const char* key);

    std::string mFileName;
    std::vector<Section> mSections;
};

}  // namespace Korrin
