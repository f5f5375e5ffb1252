// client/update/update_paths.h
// File names of the update. The update server lists GBK paths with "\"
// separators; they become local UTF-8 paths through the one path mapping
// (GBK to UTF-8, then "\" to "/"). A listed path is refused when it could
// name anything outside the program's folder. Also the two folder functions
// the download uses on the way to a file.
// No state: any thread.
#pragma once

#include <string>

namespace UpdatePath {

// A GBK path ("\" or "/" separated) as a local path; false when it is null
// or its bytes are not GBK text.
bool toLocal(const char* gbkPath, std::string* local);

// A path as the server lists it, as a local path; false (with one log line
// naming the path) when it is absolute (a leading separator or a drive),
// has an empty, "." or ".." component under either separator, holds a
// control byte or a comma (the restart list could not carry it), or does
// not convert.
bool listedToLocal(const char* gbkPath, std::string* local);

// True when a GBK path is relative, none of its components is ".." and it
// holds no control byte: the rule for paths this client composes itself
// (".\cache\x.bk").
bool staysInside(const char* gbkPath);

// A converted (UTF-8) path under either separator that is relative (no
// leading separator, no drive) and has no ".." component.
bool insideFolder(const std::string& path);

// The path holds a byte below 0x20 or 0x7F. Control bytes are never trail
// bytes of a GBK character, so the scan is exact for GBK and UTF-8 alike.
bool hasControlByte(const char* path);

// The path can travel in the restart list 'temp1,dest1,...,': no comma
// (never a GBK trail byte either) and no control byte.
bool handOverCarries(const char* path);

// The part of a GBK path after its last "\" or "/" (the whole path when
// there is none). Double-byte characters are stepped over whole, so a
// trail byte that looks like "\" does not split the name.
std::string lastComponent(const char* gbkPath);

}  // namespace UpdatePath

// The path, converted from GBK, names an existing folder.
bool directoryExists(const char* path);
// Makes the one folder named by the path, converted from GBK; false when it
// cannot be made (also when it exists already).
bool createDirectory(const char* path);
