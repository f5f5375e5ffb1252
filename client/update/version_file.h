// client/update/version_file.h
// What the update screen offers: the server's list of the current release
// (VersionReport of FileToCheck), compared with the client's own version and,
// file by file, with the local copies by MD5. VersionFile keeps the files to
// fetch and a per-kind summary of them.
// VersionFile is a process-wide singleton created on first use; the update
// screen deletes it. storeRemoteReport runs on the check thread and takes the
// engine lock; the frame reads the results under the same lock.
#pragma once

#include <atomic>
#include <list>

#include "protocol/client_version.h"

namespace Korrin {
class G_GUIManager;
class G_EventManager;
class GFarmProtocol;
}  // namespace Korrin

// The client's own version (Korrin::kClientVersionNumber) is also the
// version of the resources it ships with.
// A remote version at least this much newer asks for an update.
constexpr float kUpdateThreshold = 0.00001f;

// One file of the server's list; a plain record, copied by value.
struct FileToCheck {
    enum State : int { kNotChecked = 0, kDiffers = 2, kSame = 3 };
    enum Type : int { kAnimalResource = 0, kOtherFile = 1, kProgramFile = 2 };

    char path[128] = {};  // relative, "\" separated, GBK
    char md5[33] = {};    // 32 lowercase hex digits
    char url[256] = {};   // host and path, optionally led by "http://"
    char digest[65] = {}; // BLAKE2b-256 from the publisher's signed list, 64 hex digits
    char release[16] = {}; // the signed list's version ("1.06")
    int state = kNotChecked;
    int reserved = 0;
    int size = 0;
    int type = 0;
};

// The server's list as the updater keeps it; owns its FileToCheck records.
class VersionReport {
public:
    VersionReport();
    VersionReport(const VersionReport& other);
    VersionReport& operator=(const VersionReport& other);
    ~VersionReport();

    // Back to the constructor's values, deleting every file record.
    void clear();
    // clear, then the texts, versions, client kind and a copy of each file.
    void copyFrom(const VersionReport& other);

    float programVersion;
    char text[256];
    char shortText[20];
    float resVersion;
    int clientType;  // WRONG_ID until set
    std::list<FileToCheck*> files;
};

// One line of the summary: kind 0 animal resources, 1 all other files.
struct UpdaterInfo {
    int kind;
    int count;
    int bytes;
};

// The head record of the version exchange; the update flow never reads it,
// it only exists with these starting values.
struct VersionHead {
    int tag = 23;
    float version = 0.0f;
    int count = 0;
};

class VersionFile {
public:
    static VersionFile* getInstance();
    ~VersionFile();
    VersionFile(const VersionFile&) = delete;
    VersionFile& operator=(const VersionFile&) = delete;

    // Replaces the fetch list, the summary and both flags from the server's
    // report, checking each listed file against its local copy. Listed paths
    // that could reach outside the program's folder are skipped (logged).
    void storeRemoteReport(VersionReport& remote);
    // Copies the fetch list into `out`, whose versions become the client's.
    void fetchNeedDownReport(VersionReport& out);
    // The file at `path` (GBK, "\" or "/") opens and the lowercase hex MD5 of
    // all its bytes equals `md5` exactly.
    bool performCheckingFileMd5(const char* path, const char* md5);
    // State 3 (same) or 2 (differs) when f's listed file opens; unchanged when
    // it does not (or its path is refused).
    void performCheckingProcess(FileToCheck* f);
    void putUpdaterInfo(int bytes, int type);

    bool bNeedRepair() const { return !mFetchList.empty(); }
    // The error word, cleared by the read.
    unsigned int getError() { return mError.exchange(0); }
    void setError(unsigned int error) { mError.store(error); }
    bool isFullUpdateNeeded() const { return mFullUpdate; }
    bool isResUpdateNeeded() const { return mResUpdate; }
    const std::list<FileToCheck*>& fetchList() const { return mFetchList; }
    const std::list<UpdaterInfo>& summaryList() const { return mSummary; }

private:
    VersionFile() = default;

    // True when no update of that kind is needed.
    bool checkProgramVersion(const VersionReport& report) const;
    bool checkResourcesVersion(const VersionReport& report) const;
    void clearFileToCheckList();

    std::atomic<unsigned int> mError{0};
    bool mFullUpdate = false;
    bool mResUpdate = false;
    std::list<UpdaterInfo> mSummary;
    std::list<FileToCheck*> mFetchList;
};

// What the update screen hands its check thread.
struct PtrCase {
    VersionReport* report = nullptr;
    Korrin::G_GUIManager* guiManager = nullptr;
    Korrin::G_EventManager* eventManager = nullptr;
    VersionFile* versionFile = nullptr;
    Korrin::GFarmProtocol* protocol = nullptr;
    std::atomic<int>* phraseEntering = nullptr;
    std::atomic<int>* phraseNow = nullptr;
    void* spare = nullptr;
};
