// client/net/farm_request.h
// GFarmRst: one game-server request in flight. It holds the bytes to send,
// owns its parameter when told to, reads the HTTP reply the socket client
// hands it (header, then a body of announced length or a chunked gzip body),
// records the exchange's last error and, at the end, dispatches the reply to
// its result object. Touched by one thread at a time: its builder, then the
// thread that runs it.
#pragma once

#include "client/net/byte_buffer.h"
#include "client/net/net_listener.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Korrin {

class IParam;
class ProfileStore;

// How a failed exchange reaches the game. The game's reply side installs its
// sink at start-up; without one the failure is only logged. Any thread.
class NetFailureSink {
public:
    virtual ~NetFailureSink() = default;
    virtual void networkError() = 0;    // a record for act 101
    virtual void networkTimeout() = 0;  // a record for act 100
    // A record for act 102: no world at the address (kNetErrorUnreachable).
    virtual void networkUnreachable() { networkError(); }
    virtual void loginNetworkFailure() = 0;  // the login request (1008) failed
    virtual void updateCheckFailed() = 0;    // the update check (7015) failed
};
void setNetFailureSink(NetFailureSink* sink);
NetFailureSink* netFailureSink();

class GFarmRst : public INetListener {
public:
    // Largest reply header and body accepted; anything larger is a network error.
    static constexpr uint64_t kMaxHeaderBytes = 64 * 1024;
    static constexpr uint64_t kMaxBodyBytes = 64u << 20;

    GFarmRst();
    ~GFarmRst() override;
    GFarmRst(const GFarmRst&) = delete;
    GFarmRst& operator=(const GFarmRst&) = delete;

    // Clears everything but the parameter, which is forgotten, not freed.
    void reset();
    // Frees an owned parameter, then resets (between reuses of one request).
    bool releaseParamAndReset();

    bool onReceive(char** buffer, int length, int* used, bool* done, int* capacity) override;
    bool onError(int code) override;
    bool onCancel() override;
    // The reply dispatch.
    bool onComplete() override;
    // False after a reply that asked to close (a "Connection: close" field or
    // an HTTP/1.0 status line) or that was followed by more bytes.
    bool keepConnection() const override;

    // Posts the failure records of `code` for this request's command: the
    // game's network error (time-out for 2), and the login or update check
    // failure. onError posts through it; so does the dispatch for a body
    // that does not inflate or a request that was not built.
    void postFailure(int code);

    // Inflates the raw body (zlib or gzip) into the inflated body, stopping
    // (error 4, nothing kept) past kMaxBodyBytes; stops without an error
    // record when the exchange is cancelled meanwhile.
    bool inflateBody();

    ByteBuffer& sendBuffer() { return mSendBuffer; }
    IParam* param() const { return mParam; }
    void setParam(IParam* param) { mParam = param; }
    uint32_t command() const { return mCommand; }
    void setCommand(uint32_t command) { mCommand = command; }
    int lastError() const { return mLastError; }
    void setLastError(int code) { mLastError = code; }
    bool headerPending() const { return mHeaderPending; }
    // Chunked framing (a Transfer-Encoding of chunked, or a Content-Encoding
    // without a Content-Length) and a compressed body (any Content-Encoding).
    bool chunked() const { return mChunked; }
    bool compressed() const { return mCompressed; }
    int64_t contentLength() const { return mContentLength; }
    const ByteBuffer& headerBytes() const { return mHeader; }
    const ProfileStore* headerFields() const { return mFields; }
    const ByteBuffer& rawBody() const { return mRawBody; }
    const ByteBuffer& inflatedBody() const { return mInflatedBody; }
    // The body the result decodes: inflated when the reply was compressed.
    const ByteBuffer& replyBody() const { return mCompressed ? mInflatedBody : mRawBody; }

    // Values of "Content-Encoding" (empty when absent) and "Content-Length"
    // (-1 when absent or empty, -2 when it is no valid length).
    std::string contentEncoding() const;
    int64_t contentLengthField() const;

private:
    enum class ChunkState { SizeLine, Data, DataEnd, Trailer, Finished };

    bool headerStep(const char* data, uint32_t length, bool* done);
    bool bodyStep(const char* data, uint32_t length, bool* done);
    bool chunkStep(const char* data, uint32_t length, bool* done);
    void noteStrayBytes(uint32_t count);

    ByteBuffer mSendBuffer;
    IParam* mParam = nullptr;
    uint32_t mCommand = 0;
    bool mHeaderPending = true;
    bool mChunked = false;
    bool mCompressed = false;
    int64_t mContentLength = -1;
    ByteBuffer mHeader;
    ProfileStore* mFields = nullptr;
    ByteBuffer mRawBody;
    ByteBuffer mInflatedBody;
    int mLastError = kNetErrorNone;
    bool mCloseAfterReply = false;

    ChunkState mChunkState = ChunkState::SizeLine;
    std::string mSizeLine;
    uint64_t mChunkLeft = 0;
};

}  // namespace Korrin
