// client/update/signed_offer.cpp
#include "client/update/signed_offer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "client/update/update_paths.h"
#include "client/update/version_file.h"
#include "engine/core/log.h"
#include "protocol/request_packet.h"

namespace SignedOffer {

namespace {

constexpr const char* kTag = "SignedOffer";
// The record's line of a release installed from: "release 1.06".
constexpr const char* kReleasePrefix = "release ";

#ifndef ZORVO_UPDATE_PUBLIC_KEY
#define ZORVO_UPDATE_PUBLIC_KEY ""
#endif

// Versions travel as floats: two within this are one release.
constexpr double kVersionSlack = 0.0001;

// A fixed text field read up to its size, whether or not it is terminated.
std::string field(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// The signed version and the offered one are the same release (the offer
// travels as a float, the list as text).
bool sameVersion(const std::string& text, float offered) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end) return false;
    const double difference = value - static_cast<double>(offered);
    return difference < kVersionSlack && difference > -kVersionSlack;
}

// Types 0 (animal resources) and 1 (other files) are resources; type 2 is a
// program file; no other type is offered.
bool kindMatches(int type, ReleaseList::Kind kind) {
    if (type == FileToCheck::kProgramFile) return kind == ReleaseList::Kind::kProgram;
    if (type == FileToCheck::kAnimalResource || type == FileToCheck::kOtherFile)
        return kind == ReleaseList::Kind::kResource;
    return false;
}

// The file the list names is here with the listed bytes already.
bool installedAs(const ReleaseList::Entry& e) {
    std::string local;
    std::string digest;
    uint64_t size = 0;
    return UpdatePath::toLocal(e.path.c_str(), &local) && UpdatePath::insideFolder(local) &&
           ReleaseList::fileDigest(local, &digest, &size) && digest == e.digest && size == e.size;
}

bool refuse(VersionReport& report, const char* format, const std::string& detail) {
    Korrin::logPrint(kTag, format, detail.c_str());
    for (FileToCheck* f : report.files) delete f;
    report.files.clear();
    return false;
}

}  // namespace

bool publisherKey(unsigned char* key) {
#ifdef ZORVO_TEST_UPDATE_KEY
    if (const char* given = std::getenv("ZORVO_TEST_UPDATE_PUBLIC_KEY"))
        return ReleaseList::fromHex(given, key, ReleaseList::kPublicKeyBytes);
#endif
    return ReleaseList::fromHex(ZORVO_UPDATE_PUBLIC_KEY, key, ReleaseList::kPublicKeyBytes);
}

bool launcherFile(const char* gbkPath) {
    if (!gbkPath) return false;
    std::string name;
    for (const char* p = gbkPath; *p; ++p) {
        const char c = *p == '\\' ? '/' : *p;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
    return name == "config.ini" || name == kSignedInstallsFile;
}

bool admit(VersionReport& report, const std::string& signedList) {
    if (report.files.empty()) return true;
    unsigned char key[ReleaseList::kPublicKeyBytes];
    if (!publisherKey(key))
        return refuse(report, "%s", "no publisher key is built into this program: the offered update is not installed");
    ReleaseList::List list;
    std::string why;
    if (!ReleaseList::open(signedList, key, &list, &why)) return refuse(report, "offered update refused: %s", why);
    if (list.version.size() >= sizeof FileToCheck::release)
        return refuse(report, "offered update refused: the signed version %s is too long", list.version);
    if (!sameVersion(list.version, report.programVersion))
        return refuse(report, "offered update refused: the signed version %s is not the one offered", list.version);
    const double version = std::strtod(list.version.c_str(), nullptr);
    // An older signed release would take the game back to files it replaced.
    if (version < static_cast<double>(Korrin::kClientVersionNumber) - kVersionSlack)
        return refuse(report, "offered update refused: the signed version %s is older than this program", list.version);
    const std::string installed = highestReleaseInstalled();
    if (!installed.empty() && version < std::strtod(installed.c_str(), nullptr) - kVersionSlack)
        return refuse(report, "offered update refused: %s",
                      "the signed version " + list.version + " is older than the release installed (" + installed + ")");
    std::map<std::string, const ReleaseList::Entry*> signedFiles;
    for (const ReleaseList::Entry& e : list.files) signedFiles[e.path] = &e;
    std::set<std::string> offered;
    for (FileToCheck* f : report.files) {
        const std::string path = field(f->path, sizeof f->path);
        if (launcherFile(path.c_str()))
            return refuse(report, "offered update refused: it lists %s, which only the launcher writes", path);
        auto found = signedFiles.find(path);
        if (found == signedFiles.end())
            return refuse(report, "offered update refused: %s is not in the signed list", path);
        const ReleaseList::Entry& e = *found->second;
        if (f->size < 0 || static_cast<uint64_t>(f->size) != e.size || field(f->md5, sizeof f->md5) != e.md5)
            return refuse(report, "offered update refused: %s differs from the signed list", path);
        // The kind chooses the hand-over: a resource goes in place at once,
        // a program file only through the outside updater.
        if (!kindMatches(f->type, e.kind))
            return refuse(report, "offered update refused: %s is not of the kind the signed list gives it", path);
        std::snprintf(f->digest, sizeof f->digest, "%s", e.digest.c_str());
        std::snprintf(f->release, sizeof f->release, "%s", list.version.c_str());
        offered.insert(path);
    }
    // A part of a release never stands beside the rest of another.
    for (const ReleaseList::Entry& e : list.files) {
        if (offered.count(e.path) || installedAs(e)) continue;
        return refuse(report, "offered update refused: it leaves out %s, which the signed list names and which differs here",
                      e.path);
    }
    Korrin::logPrint(kTag, "offered update %s signed by the publisher", list.version.c_str());
    return true;
}

bool fileMatches(const std::string& localPath, const std::string& digest, int size) {
    std::string hex;
    uint64_t got = 0;
    return !digest.empty() && size >= 0 && ReleaseList::fileDigest(localPath, &hex, &got) && hex == digest &&
           got == static_cast<uint64_t>(size);
}

namespace {

// "./x/y" and "x/y" name the same file.
std::string plainPath(std::string path) {
    while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
    return path;
}

}  // namespace

namespace {

// The real path of a folder, ending in "/"; empty when it does not resolve.
std::string realFolder(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string out = real;
    std::free(real);
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

// The launcher names the installed folders; a program started without it
// (a development run) trusts the folder it was started from.
std::vector<std::string> installedTree() {
    std::vector<std::string> roots;
    const char* named = std::getenv("ZORVO_INSTALLED_TREE");
    if (!named) {
        std::string self = realFolder("/proc/self/exe");
        if (!self.empty()) {
            self.pop_back();
            roots.push_back(self.substr(0, self.rfind('/') + 1));
        }
    } else {
        std::string list = named;
        std::size_t at = 0;
        while (at <= list.size()) {
            const std::size_t end = std::min(list.find(':', at), list.size());
            const std::string root = realFolder(list.substr(at, end - at));
            if (!root.empty() && root != "/") roots.push_back(root);
            at = end + 1;
        }
    }
    return roots;
}

}  // namespace

bool pluginAllowed(const char* path) {
    if (!path || !*path) return false;
    char* real = ::realpath(path, nullptr);
    if (!real) {
        Korrin::logPrint(kTag, "plug-in %s names no file: not loaded", path);
        return false;
    }
    const std::string resolved = real;
    std::free(real);
    for (const std::string& root : installedTree())
        if (resolved.compare(0, root.size(), root) == 0) return true;
    // A signed update's file is recorded by its path in the program folder;
    // the resolved path names it there only when no link leads elsewhere.
    const std::string folder = realFolder(".");
    if (!folder.empty() && resolved.compare(0, folder.size(), folder) == 0 &&
        installedBySignedUpdate(resolved.substr(folder.size())))
        return true;
    Korrin::logPrint(kTag, "plug-in %s lies outside the installed tree and no signed update installed it: not loaded",
                     path);
    return false;
}

bool recordInstall(const std::string& localPath, const std::string& digest, const std::string& release) {
    const std::string path = plainPath(localPath);
    if (path.find('\n') != std::string::npos || digest.size() != ReleaseList::kDigestBytes * 2) return false;
    if (release.empty() || release.find_first_of(" \n") != std::string::npos) return false;
    const std::string installed = highestReleaseInstalled();
    const bool newer = installed.empty() || std::strtod(release.c_str(), nullptr) >
                                                std::strtod(installed.c_str(), nullptr) + kVersionSlack;
    std::FILE* file = std::fopen(kSignedInstallsFile, "ab");
    bool ok = file != nullptr;
    // The release line goes first: a file is never recorded without the
    // release it came from.
    if (ok && newer) ok = std::fprintf(file, "%s%s\n", kReleasePrefix, release.c_str()) > 0;
    if (ok) ok = std::fprintf(file, "%s %s\n", digest.c_str(), path.c_str()) > 0;
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok) Korrin::logPrint(kTag, "cannot record the signed install of %s", path.c_str());
    return ok;
}

std::string highestReleaseInstalled() {
    std::FILE* file = std::fopen(kSignedInstallsFile, "rb");
    if (!file) return std::string();
    std::string highest;
    double highestValue = 0.0;
    char line[4096];
    const std::size_t prefix = std::strlen(kReleasePrefix);
    while (std::fgets(line, sizeof line, file)) {
        std::size_t length = std::strlen(line);
        if (length && line[length - 1] == '\n') line[--length] = 0;
        if (std::strncmp(line, kReleasePrefix, prefix) != 0) continue;
        char* end = nullptr;
        const double value = std::strtod(line + prefix, &end);
        if (end == line + prefix || *end) continue;
        if (highest.empty() || value > highestValue) {
            highest = line + prefix;
            highestValue = value;
        }
    }
    std::fclose(file);
    return highest;
}

bool installedBySignedUpdate(const std::string& localPath) {
    const std::string path = plainPath(localPath);
    std::string digest;
    if (!ReleaseList::fileDigest(path, &digest, nullptr)) return false;
    std::FILE* file = std::fopen(kSignedInstallsFile, "rb");
    if (!file) return false;
    const std::string wanted = digest + " " + path;
    bool found = false;
    char line[4096];
    while (!found && std::fgets(line, sizeof line, file)) {
        std::size_t length = std::strlen(line);
        if (length && line[length - 1] == '\n') line[--length] = 0;
        found = wanted == line;
    }
    std::fclose(file);
    return found;
}

}  // namespace SignedOffer
