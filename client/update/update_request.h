// client/update/update_request.h
// One resource download: an HTTP/1.1 GET whose reply body is written to a
// file, resumable from the part an earlier attempt left. The resume state
// lives in a profile beside the download, ".\cache\<file name>.cah". A part
// is continued only when its profile names the same version and URL, its
// "Range" is below its "size" and the file is exactly "Range" bytes long;
// otherwise the download starts again at byte 0 in an emptied file.
// buildRequest runs on the caller of GFarmProtocol::UpdateRes; everything
// else on the download thread, one request at a time.
#pragma once

#include "client/net/request_workers.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Korrin {

class ProfileStore;

class GUpdateRequest : public DownloadRequest {
public:
    // A reply header larger than this is refused.
    static constexpr uint32_t kMaxHeaderBytes = 64 * 1024;
    // The error code every failure reports to the update screen.
    static constexpr int kDownloadError = 6;
    // While bytes arrive, the part is forced to disk and its profile saved
    // this often: a killed download resumes from nearly where it was, and a
    // fast one is not held up by saves.
    static constexpr int kSaveEveryMs = 1000;
    // Body bytes are taken from the socket in reads of this size.
    static constexpr int kBodyReadBytes = 256 * 1024;

    GUpdateRequest();
    ~GUpdateRequest() override;
    GUpdateRequest(const GUpdateRequest&) = delete;
    GUpdateRequest& operator=(const GUpdateRequest&) = delete;

    // Prepares the download of `url` ("http://host[:port]/path") into `path`
    // (GBK, "\" separated, relative, never climbing out), of at most `limit`
    // bytes (a longer reply is refused). False when the URL or path is
    // unusable or the file cannot be opened.
    bool buildRequest(const char* url, const char* path, float version, uint32_t limit = 0x7FFFFFFF);
    bool parseReplyHeader(char* buffer, int count, int* kept, bool* done);
    bool onReceive(char** buffer, int length, int* used, bool* done, int* capacity) override;
    bool receiveDone() override;
    bool onError(int code) override;
    bool onCancel() override { return true; }
    bool onComplete() override { return false; }
    // Closes the file, saves and frees the profile, and forgets the request.
    bool clear();

    const char* hostName() const override { return mHost.c_str(); }
    uint16_t hostPort() const override { return mPort; }
    ByteBuffer* requestBytes() override { return &mSendBuffer; }

    uint32_t range() const { return mRange; }
    uint32_t size() const { return mSize; }
    const std::string& fileName() const { return mFileName; }

private:
    bool writeBody(const char* data, uint32_t count, bool* done);
    // Flushes the part (forced to disk when `durable`), then writes the
    // profile (through a new file renamed over the old): the profile never
    // claims bytes the file does not hold.
    bool saveInStep(bool durable);
    // False when the file's last bytes could not be written out.
    bool closeFileAndSaveProfile();
    // Empties the target file and forgets the part.
    bool restartFile();
    void fail(const char* format, const char* detail);

    std::string mHost;      // without the port
    uint16_t mPort = 80;
    std::string mFileName;  // last component of the target path (GBK)
    std::string mLocalPath;
    std::FILE* mFile = nullptr;
    ProfileStore* mProfile = nullptr;
    float mVersion = 0.0f;
    uint32_t mRange = 0;
    uint32_t mSize = 0;
    uint32_t mLimit = 0x7FFFFFFF;
    uint64_t mLastSaveMs = 0;
    bool mHeaderPending = true;
    ByteBuffer mHeaderBuffer;
    ByteBuffer mSendBuffer;
};

}  // namespace Korrin
