// client/game/game_file.h
// Whole-file reads and safe replacement of the game's small local files
// (tables, caches). File names come as the data gives them (".\LevelExp.ini")
// and are mapped to local paths here.
// Any thread; files are not locked against a second writer.
#pragma once

#include <cstddef>
#include <string>

namespace GameFile {

// Largest local file read whole: far above any real table.
constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

enum class ReadResult { kRead, kMissing, kFailed };

// Reads the whole file into `bytes`. kMissing when it cannot be opened,
// kFailed when it cannot be read whole or is larger than kMaxFileSize.
ReadResult readAll(const char* path, std::string& bytes);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so
// the old file stays whole until the new one is complete. False (old file
// untouched, nothing left behind) when any step fails. Without `durable`
// the new file is not forced to the disk before the rename: it survives the
// process being killed, not a power cut.
bool replaceWhole(const char* path, const std::string& bytes, bool durable = true);

}  // namespace GameFile
