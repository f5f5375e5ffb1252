// client/update/update_paths.cpp
#include "client/update/update_paths.h"

#include "engine/core/log.h"
#include "platform/path.h"
#include "platform/system/directory.h"
#include "platform/text/gbk_text.h"

#include <cstring>
#include <vector>

namespace UpdatePath {

namespace {

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Components of a converted (UTF-8) path under both separators.
std::vector<std::string> components(const std::string& path) {
    // Starting with one empty part keeps empty components visible: "a//b" gives "a", "", "b", a
    // trailing separator gives a last "", and an empty path gives a single "".
    std::vector<std::string> parts(1);
    for (char c : path) {
        if (c == '\\' || c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// A drive letter counts even without a separator after it, so "C:x" is refused like "C:\x".
bool startsWithDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool hasControlByte(const char* path) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        if (*p < 0x20 || *p == 0x7F) return true;
    }
    return false;
}

bool handOverCarries(const char* path) {
    return path && !hasControlByte(path) && !std::strchr(path, ',');
}

bool insideFolder(const std::string& path) {
    if (path.empty() || isSeparator(path[0]) || startsWithDrive(path)) return false;
    // Whole components are compared, so "..x" passes while "a/../b" is refused although it would
    // resolve inside. Empty and "." parts pass here, which lets ".\cache\x.bk" through;
    // listedToLocal is stricter and refuses both.
    for (const std::string& part : components(path)) {
        if (part == "..") return false;
    }
    return true;
}

bool toLocal(const char* gbkPath, std::string* local) {
    if (!gbkPath || !local) return false;
    std::string utf8;
    if (!Platform::gbkToUtf8Text(gbkPath, utf8)) return false;
    *local = Platform::toLocalPath(utf8);
    return true;
}

bool listedToLocal(const char* gbkPath, std::string* local) {
    // The first reason found wins and skips the later checks, so utf8 is looked at only after a
    // conversion that succeeded. Separators are judged on the converted text, where a "\" byte can
    // no longer be half of a GBK character.
    if (!gbkPath || !local) return false;
    const char* why = nullptr;
    std::string utf8;
    if (hasControlByte(gbkPath)) why = "a control byte";
    // The restart list separates its paths with commas.
    if (!why && std::strchr(gbkPath, ',')) why = "a comma";
    if (!why && !Platform::gbkToUtf8Text(gbkPath, utf8)) why = "no GBK text";
    if (!why && (utf8.empty() || isSeparator(utf8[0]) || startsWithDrive(utf8))) why = "not relative";
    if (!why) {
        for (const std::string& part : components(utf8)) {
            if (part.empty() || part == "." || part == "..") {
                why = "an empty, \".\" or \"..\" component";
                break;
            }
        }
    }
    if (why) {
        Korrin::logPrint("VersionFile", "listed path skipped (%s): %s", why, Platform::gbkAsUtf8(gbkPath).c_str());
        return false;
    }
    *local = Platform::toLocalPath(utf8);
    return true;
}

bool staysInside(const char* gbkPath) {
    std::string utf8;
    return gbkPath && !hasControlByte(gbkPath) && Platform::gbkToUtf8Text(gbkPath, utf8) && insideFolder(utf8);
}

std::string lastComponent(const char* gbkPath) {
    if (!gbkPath) return std::string();
    const char* start = gbkPath;
    for (const char* p = gbkPath; *p; ++p) {
        // A lead byte takes its trail byte along, so the pair 0x95 0x5C is one character and not a
        // separator. The test of p[1] keeps a lone lead byte at the end from carrying p past the
        // terminator.
        if (isLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
        } else if (isSeparator(*p)) {
            // A path ending in a separator leaves start on the terminator, and the result is
            // empty.
            start = p + 1;
        }
    }
    return std::string(start);
}

}  // namespace UpdatePath

bool directoryExists(const char* path) {
    std::string local;
    return UpdatePath::toLocal(path, &local) && Platform::isDirectory(local);
}

bool createDirectory(const char* path) {
    std::string local;
    return UpdatePath::toLocal(path, &local) && Platform::makeDirectory(local);
}
