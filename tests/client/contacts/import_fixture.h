// tests/client/contacts/import_fixture.h
// Runs one import and collects what a test checks: the result, the records
// taken out of the importer (as comparable values) and the log lines.
#pragma once

#include "client/contacts/contacts_importer.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

struct Contact {
    std::string name, email, phone;
    bool operator==(const Contact& o) const {
        return std::tie(name, email, phone) == std::tie(o.name, o.email, o.phone);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Contact& c) {
    return out << "{" << c.name << "|" << c.email << "|" << c.phone << "}";
}

struct ImportOutcome {
    bool ok = false;
    std::vector<Contact> records;
    std::string log;
    // Lines of the log ("tag: message" lines; the empty lines between dropped).
    int logLines() const {
        int lines = 0;
        std::size_t start = 0;
        while (start < log.size()) {
            std::size_t end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            if (end > start) ++lines;
            start = end + 1;
        }
        return lines;
    }
};

inline std::u16string widePath(const std::string& utf8) { return std::u16string(utf8.begin(), utf8.end()); }

// Imports from `path` (ASCII) with a fresh importer of the given class.
inline ImportOutcome runImport(CContactsImporter& importer, const std::string& path) {
    importer.sourcePath = widePath(path);
    ImportOutcome outcome;
    TestSupport::CaptureStdout capture;
    outcome.ok = importer.import();
    outcome.log = capture.finish();
    for (ADDR_BOOK_ENTRY* entry : importer.takeEntries()) {
        outcome.records.push_back({entry->name, entry->email, entry->phone});
        EXPECT_TRUE(entry->invitable);
        EXPECT_FALSE(entry->invited);
        EXPECT_TRUE(entry->otherKey.empty());
        delete entry;
    }
    return outcome;
}

template <typename Importer>
ImportOutcome importFile(const std::string& path) {
    Importer importer;
    return runImport(importer, path);
}
