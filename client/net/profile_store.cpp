// client/net/profile_store.cpp
#include "client/net/profile_store.h"

#include "client/game/game_file.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Korrin {

namespace {

// Kept as a std::string with static lifetime because defaultSection returns a reference to it when
// no section holds entries.
const std::string kDefaultSection = "Update";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One line of a profile file (without its line end) into `store`.
void readProfileLine(const char* p, const char* end, std::vector<ProfileStore::Section>& sections) {
    while (p < end && isBlank(*p)) ++p;
    if (p == end || *p == '#' || *p == '\r') return;
    if (*p == '[') {
        ++p;
        while (p < end && isBlank(*p)) ++p;
        // The name ends at the first blank, ']' or CR, so "[ Update ]" and "[Update]" both open a
        // section named "Update".
        const char* name = p;
        while (p < end && !isBlank(*p) && *p != ']' && *p != '\r') ++p;
        sections.push_back(ProfileStore::Section{std::string(name, p), {}});
        return;
    }
    // For "Range\t= 12 ; note" the key stops at the tab, the run of blanks, '=' and ':' is skipped
    // as one separator, and the value stops at ';' and loses its trailing blank: "Range" and "12".
    const char* key = p;
    while (p < end && !isBlank(*p) && *p != '=' && *p != ':' && *p != '\r') ++p;
    const char* keyEnd = p;
    while (p < end && (isBlank(*p) || *p == '=' || *p == ':')) ++p;
    const char* value = p;
    while (p < end && *p != ';' && *p != '\r' && *p != '#') ++p;
    const char* valueEnd = p;
    while (valueEnd > value && isBlank(valueEnd[-1])) --valueEnd;
    if (keyEnd == key) return;  // a nameless entry could never be looked up
    // Entries that stand before the first header still need a section to go into.
    if (sections.empty()) sections.push_back(ProfileStore::Section{kDefaultSection, {}});
    sections.back().entries.push_back(ProfileStore::Entry{std::string(key, keyEnd), std::string(value, valueEnd)});
}

// CR is dropped at the end only, which is what lets parseText split at LF and still accept CR LF
// lines.
std::string trimmed(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    return std::string(begin, end);
}

}  // namespace

// The caller owns the new store and hands it to release. Each line is cut at its first colon, so
// "Host: a:80" becomes "Host" with the value "a:80", and a status line without a colon adds
// nothing.
ProfileStore* ProfileStore::parseText(const char* text) {
    if (!text) return nullptr;
    ProfileStore* store = new ProfileStore;
    store->mSections.push_back(Section{kDefaultSection, {}});
    // This reference stays valid because no further section is added while the lines are read.
    std::vector<Entry>& entries = store->mSections.front().entries;
    const char* line = text;
    while (*line) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        // The search is bounded by the line's end; otherwise a line without a colon would pair
        // with one further down.
        const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(end - line)));
        if (colon) {
            Entry entry{trimmed(line, colon), trimmed(colon + 1, end)};
            if (!entry.key.empty()) entries.push_back(std::move(entry));
        }
        line = *end ? end + 1 : end;
    }
    return store;
}

// Looks through the sections in order, whatever their names. The returned text belongs to the
// store, so it must not be used after release or after a change to the store.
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

// A file that reads as empty still gives a store bound to the path, which differs from the null of
// a failed read. The caller releases the store.
ProfileStore* ProfileStore::loadFile(const char* path) {
    std::string bytes;
    if (!path || GameFile::readAll(path, bytes) != GameFile::ReadResult::kRead) return nullptr;
    ProfileStore* store = create(path);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        // Lines are found by length, not by a terminator, so a zero byte in the file does not end
        // the reading early.
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        readProfileLine(p, lineEnd, store->mSections);
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    return store;
}

ProfileStore* ProfileStore::create(const char* path) {
    if (!path) return nullptr;
    ProfileStore* store = new ProfileStore;
    store->mFileName = path;
    return store;
}

// Sections without entries are passed over: with an empty "A" followed by a filled "B" the answer
// is "B". The reference may point into mSections, so adding a section can invalidate it.
const std::string& ProfileStore::defaultSection() const {
    for (const Section& section : mSections) {
        if (!section.entries.empty()) return section.name;
    }
    return kDefaultSection;
}

// Sections that share the default name are searched as if they were one, in file order, and the
// first match wins. Unlike findEntry, the comparison heeds case.
const ProfileStore::Entry* ProfileStore::exact(const ProfileStore* store, const char* key) {
    if (!store || !key) return nullptr;
    const std::string& name = store->defaultSection();
    for (const Section& section : store->mSections) {
        if (section.name != name) continue;
        for (const Entry& entry : section.entries) {
            if (entry.key == key) return &entry;
        }
    }
    return nullptr;
}

const char* ProfileStore::findExact(const ProfileStore* store, const char* key) {
    const Entry* entry = exact(store, key);
    return entry ? entry->value.c_str() : nullptr;
}

int ProfileStore::countExact(const ProfileStore* store, const char* key) {
    if (!store || !key) return 0;
    const std::string& name = store->defaultSection();
    int count = 0;
    for (const Section& section : store->mSections) {
        if (section.name != name) continue;
        for (const Entry& entry : section.entries) count += entry.key == key;
    }
    return count;
}

// The output is overwritten in either case, so an old value does not survive a missing key.
void ProfileStore::getString(const ProfileStore* store, const char* key, std::string& out) {
    const Entry* entry = exact(store, key);
    out = entry ? entry->value : std::string();
}

int ProfileStore::getInt(const ProfileStore* store, const char* key) {
    const Entry* entry = exact(store, key);
    if (!entry || entry->value.empty()) return 0;
    const char* text = entry->value.c_str();
    char* end = nullptr;
    // strtol leaves errno alone on success, so a stale value from an earlier call would otherwise
    // look like a range error.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be used up: "12" gives 12 but "12x" gives 0. The int limits matter where
    // long is wider, so "3000000000" also gives 0.
    if (errno != 0 || *end != 0 || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

void ProfileStore::addEntry(ProfileStore* store, const char* key, const char* value) {
    if (!store || !key || !value) return;
    // A copy, not the reference, because the push_back into mSections below may move the sections
    // the reference points into.
    const std::string name = store->defaultSection();
    // After the last entry of the default section; an empty section of that
    // name serves only when none holds entries.
    Section* target = nullptr;
    // A filled section replaces whatever was chosen before; an empty one replaces just nothing or
    // another empty one. With a filled "Update" followed by an empty "Update", the filled one
    // stays the target.
    for (Section& section : store->mSections) {
        if (section.name == name && (!section.entries.empty() || !target || target->entries.empty()))
            target = &section;
    }
    // Reached when the store has no entries and no section named "Update" either.
    if (!target) {
        store->mSections.push_back(Section{name, {}});
        target = &store->mSections.back();
    }
    target->entries.push_back(Entry{key, value});
}

// With duplicate keys the first entry alone changes, the same one findExact and getInt read. The
// cast is sound because the store passed in is not const.
void ProfileStore::setString(ProfileStore* store, const char* key, const char* value) {
    if (!store || !key || !value) return;
    if (Entry* entry = const_cast<Entry*>(exact(store, key))) {
        entry->value = value;
        return;
    }
    addEntry(store, key, value);
}

void ProfileStore::setRange(ProfileStore* store, int value) {
    setString(store, "Range", std::to_string(value).c_str());
}

// A header is written when the section name differs from that of the entry before, so neighbouring
// sections of one name merge and empty ones vanish. One entry gives "[Update]\nRange\t= 5\n",
// which readProfileLine takes apart again.
std::string ProfileStore::text() const {
    std::string out;
    const std::string* previous = nullptr;
    for (const Section& section : mSections) {
        for (const Entry& entry : section.entries) {
            if (!previous || *previous != section.name) out += "[" + section.name + "]\n";
            previous = &section.name;
            out += entry.key + "\t= " + entry.value + "\n";
        }
    }
    return out;
}

bool ProfileStore::save(const ProfileStore* store) {
    if (!store) return false;
    const std::string out = store->text();
    // Without entries the call succeeds and leaves a file already at the path as it was.
    if (out.empty()) return true;
    return GameFile::replaceWhole(store->mFileName.c_str(), out);
}

}  // namespace Korrin
