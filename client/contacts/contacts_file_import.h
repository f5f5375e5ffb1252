// client/contacts/contacts_file_import.h
// The import of a contacts file the player chose: the importer is picked by
// the file's extension, runs, and its records are handed over. The program's
// file chooser calls it; the library owns it so both share the importers.
// Window thread, like every import.
#pragma once

#include "client/contacts/addr_book_entry.h"

#include <string>
#include <vector>

// The source code of the importer for a file, from the characters after the
// last "." of its name (at most three, upper-cased, so "xlsx" counts as
// "XLS"): "XML" 2, "XLS" 1, "VCF" 4, "CSV" 3; -1 for any other or none.
int contactsSourceForFile(const std::u16string& path);

// Creates the importer for the file, imports and, on success, appends the
// records to `entries` (the caller owns them) and returns true. False with
// one log line for an unknown extension, a folder or a failed import; then
// `entries` is left as it was and nothing is kept.
bool importContactsFile(const std::u16string& path, std::vector<ADDR_BOOK_ENTRY*>& entries);
