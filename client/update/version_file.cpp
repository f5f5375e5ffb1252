// client/update/version_file.cpp
#include "client/update/version_file.h"

#include "protocol/md5.h"
#include "client/update/update_paths.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

std::mutex sInstanceLock;
VersionFile* sInstance = nullptr;

// Both widened to double before the subtraction, as the server's floats are
// compared everywhere.
bool isNewer(float remote) {
    // With a client at 1.05, a remote 1.06 gives about 0.01 and counts as newer; an equal or older
    // remote gives zero or less and does not, so a downgrade is never asked for.
    return static_cast<double>(remote) - static_cast<double>(Korrin::kClientVersionNumber) >=
           static_cast<double>(kUpdateThreshold);
}

// Lowercase hex MD5 of the whole file at a local path; false when it does
// not open.
bool fileDigest(const std::string& local, std::string* hex) {
    std::FILE* file = std::fopen(local.c_str(), "rb");
    if (!file) return false;
    MD5 digest(file);
    std::fclose(file);
    // The digest text is an array the caller has to free; unique_ptr does so with delete[] once it
    // is copied into hex.
    std::unique_ptr<char[]> text(digest.hex_digest());
    *hex = text.get();
    return true;
}

// A sum of sizes kept within an int (a hostile list could overflow it).
int saturated(int64_t value) {
    // The sum arrives in 64 bits, so 2147483647 + 1 is still exact here and is then cut back to
    // 2147483647.
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// A fixed text field read up to its size, whether or not it is terminated.
std::string field(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

VersionReport::VersionReport() : programVersion(0.0f), resVersion(0.0f), clientType(WRONG_ID) {
    text[0] = 0;
    shortText[0] = 0;
}

// Delegating to the default constructor first gives copyFrom initialised members to clear, and
// lets the destructor free the records copied so far if an allocation throws.
VersionReport::VersionReport(const VersionReport& other) : VersionReport() { copyFrom(other); }

VersionReport& VersionReport::operator=(const VersionReport& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

VersionReport::~VersionReport() { clear(); }

void VersionReport::clear() {
    for (FileToCheck* f : files) delete f;
    files.clear();
    programVersion = 0.0f;
    resVersion = 0.0f;
    text[0] = 0;
    shortText[0] = 0;
    clientType = WRONG_ID;
}

void VersionReport::copyFrom(const VersionReport& other) {
    // Without this test clear() would delete the very records that are about to be copied.
    if (this == &other) return;
    clear();
    std::memcpy(text, other.text, sizeof text);
    std::memcpy(shortText, other.shortText, sizeof shortText);
    // The arrays are copied whole, so a source without a terminator is cut here to 255 and 19
    // characters.
    text[sizeof text - 1] = 0;
    shortText[sizeof shortText - 1] = 0;
    programVersion = other.programVersion;
    resVersion = other.resVersion;
    clientType = other.clientType;
    for (const FileToCheck* f : other.files) files.push_back(new FileToCheck(*f));
}

VersionFile* VersionFile::getInstance() {
    std::lock_guard<std::mutex> guard(sInstanceLock);
    // Test and creation share one lock, so two threads making the first call get the same object.
    if (!sInstance) sInstance = new VersionFile;
    return sInstance;
}

VersionFile::~VersionFile() {
    clearFileToCheckList();
    std::lock_guard<std::mutex> guard(sInstanceLock);
    // Forgetting the pointer lets the next getInstance build a fresh object; pointers handed out
    // before the deletion must no longer be used.
    if (sInstance == this) sInstance = nullptr;
}

bool VersionFile::checkProgramVersion(const VersionReport& report) const { return !isNewer(report.programVersion); }

bool VersionFile::checkResourcesVersion(const VersionReport& report) const { return !isNewer(report.resVersion); }

void VersionFile::clearFileToCheckList() {
    for (FileToCheck* f : mFetchList) delete f;
    mFetchList.clear();
}

void VersionFile::storeRemoteReport(VersionReport& remote) {
    Korrin::EngineLockGuard hold;
    clearFileToCheckList();
    mSummary.clear();
    mFullUpdate = !checkProgramVersion(remote);
    mResUpdate = !checkResourcesVersion(remote);
    for (FileToCheck* f : remote.files) {
        if (!f) continue;
        // Relies on mFullUpdate being set before the loop. mResUpdate filters nothing: other files
        // are compared whatever the versions say.
        if (!mFullUpdate && f->type == FileToCheck::kProgramFile) continue;
        std::string local;
        if (!UpdatePath::listedToLocal(field(f->path, sizeof f->path).c_str(), &local)) continue;
        performCheckingProcess(f);
        // A file whose local copy does not open keeps the state it came with, so a missing one
        // still at kNotChecked is put on the fetch list.
        if (f->state != FileToCheck::kSame) {
            putUpdaterInfo(f->size, f->type);
            mFetchList.push_back(new FileToCheck(*f));
        }
    }
}

void VersionFile::fetchNeedDownReport(VersionReport& out) {
    out.clear();
    out.programVersion = Korrin::kClientVersionNumber;
    out.resVersion = Korrin::kClientVersionNumber;
    // Deep copies, because both lists delete their own records.
    for (const FileToCheck* f : mFetchList) out.files.push_back(new FileToCheck(*f));
}

bool VersionFile::performCheckingFileMd5(const char* path, const char* md5) {
    std::string local;
    std::string hex;
    if (!md5 || !UpdatePath::toLocal(path, &local) || !fileDigest(local, &hex)) return false;
    return hex == md5;
}

void VersionFile::performCheckingProcess(FileToCheck* f) {
    if (!f) return;
    std::string local;
    std::string hex;
    if (!UpdatePath::listedToLocal(field(f->path, sizeof f->path).c_str(), &local) || !fileDigest(local, &hex))
        return;
    // The comparison is case-sensitive: a listed digest in uppercase gives kDiffers even for
    // identical bytes.
    f->state = hex == field(f->md5, sizeof f->md5) ? FileToCheck::kSame : FileToCheck::kDiffers;
}

void VersionFile::putUpdaterInfo(int bytes, int type) {
    // Program files share kind 1 with the other files: sizes 100 (type 0), 50 (type 2) and 30
    // (type 1) end as {0, 1, 100} and {1, 2, 80}.
    const int kind = type == FileToCheck::kAnimalResource ? 0 : 1;
    for (UpdaterInfo& info : mSummary) {
        if (info.kind == kind) {
            info.count += 1;
            info.bytes = saturated(static_cast<int64_t>(info.bytes) + bytes);
            return;
        }
    }
    mSummary.push_back(UpdaterInfo{kind, 1, bytes});
}
