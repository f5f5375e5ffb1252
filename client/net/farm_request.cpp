// client/net/farm_request.cpp
#include "client/net/farm_request.h"

#include "client/net/farm_result.h"
#include "client/net/profile_store.h"
#include "protocol/request_packet.h"
#include "engine/core/log.h"
#include "protocol/commands.h"

#include <zlib.h>

#include <cstring>

namespace Korrin {

namespace {

// Atomic, so the sink can be set on one thread while another reads it to report a failure. Null
// means that failures are not reported. The pointer is not owned, so a sink must outlive every
// report that may have loaded it.
std::atomic<NetFailureSink*> sFailureSink{nullptr};

// Counts every character before the line feed, including an extension and the carriage return. A
// line of 64 such characters is still taken; the 65th ends the reply as an error.
constexpr std::size_t kMaxSizeLine = 64;

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A chunk-size line ("1a2b", optionally ";extension"), checked digit by digit
// in 64 bits; false for anything that is not a size.
bool parseChunkSize(const std::string& line, uint64_t* size) {
    std::size_t end = line.find(';');
    if (end == std::string::npos) end = line.size();
    std::size_t begin = 0;
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    // Sixteen hex digits fill exactly 64 bits, so the loop below cannot overflow. Leading zeros
    // count towards the sixteen.
    if (begin == end || end - begin > 16) return false;
    uint64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = line[i];
        if (!isHexDigit(c)) return false;
        // Setting bit 0x20 turns an upper-case letter into its lower-case form, so 'A' and 'a'
        // both give 10. For "1a2b" the value runs 1, 26, 418, 6699.
        const uint64_t digit = c <= '9' ? uint64_t(c - '0') : uint64_t((c | 0x20) - 'a' + 10);
        value = value * 16 + digit;
    }
    *size = value;
    return true;
}

}  // namespace

void setNetFailureSink(NetFailureSink* sink) { sFailureSink.store(sink); }
NetFailureSink* netFailureSink() { return sFailureSink.load(); }

// reset releases mFields before clearing it, so that member must already be null from its
// declaration when the constructor body runs.
GFarmRst::GFarmRst() { reset(); }

// The parameter is deleted first because reset only forgets the pointer.
GFarmRst::~GFarmRst() {
    delete mParam;
    mParam = nullptr;
    reset();
}

// Drops mParam without deleting it, so an owned parameter must be freed beforehand, as
// releaseParamAndReset does. Every piece of per-reply state has to be cleared here: one object
// serves many requests in turn, and a leftover chunk state or header would be read as part of the
// next reply.
void GFarmRst::reset() {
    mParam = nullptr;
    mCommand = 0;
    mContentLength = -1;
    mChunked = false;
    mCompressed = false;
    mLastError = kNetErrorNone;
    mCloseAfterReply = false;
    mHeaderPending = true;
    mSendBuffer.clear();
    mHeader.clear();
    mRawBody.clear();
    mInflatedBody.clear();
    ProfileStore::release(mFields);
    mFields = nullptr;
    mChunkState = ChunkState::SizeLine;
    mSizeLine.clear();
    mChunkLeft = 0;
}

bool GFarmRst::releaseParamAndReset() {
    delete mParam;
    mParam = nullptr;
    reset();
    return true;
}

std::string GFarmRst::contentEncoding() const {
    const char* value = ProfileStore::findEntry(mFields, "Content-Encoding");
    return value ? std::string(value) : std::string();
}

// Gives -1 when the field is absent or empty and -2 when it is not a plain decimal number or
// exceeds kMaxBodyBytes. Nineteen digits still fit in 64 unsigned bits, so the sum cannot wrap
// before the limit is checked.
int64_t GFarmRst::contentLengthField() const {
    const char* value = ProfileStore::findEntry(mFields, "Content-Length");
    if (!value || !*value) return -1;
    const std::size_t digits = std::strlen(value);
    if (digits > 19) return -2;
    uint64_t length = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (value[i] < '0' || value[i] > '9') return -2;
        length = length * 10 + uint64_t(value[i] - '0');
    }
    if (length > kMaxBodyBytes) return -2;
    return static_cast<int64_t>(length);
}

// Routes each read by state: header first, then chunks or a body of known length. While the header
// is incomplete *done is not written, so the caller must pass it in as false.
bool GFarmRst::onReceive(char** buffer, int length, int* used, bool* done, int* capacity) {
    (void)capacity;
    if (!buffer || !*buffer || !used || !done || length < 0) return false;
    *used = 0;  // every byte is taken; nothing is kept for the next read
    const char* data = *buffer;
    const uint32_t size = static_cast<uint32_t>(length);
    if (mHeaderPending) return headerStep(data, size, done);
    if (mChunked) return chunkStep(data, size, done);
    return bodyStep(data, size, done);
}

bool GFarmRst::headerStep(const char* data, uint32_t length, bool* done) {
    // Line ends left over from a previous chunked reply on a kept connection.
    if (mHeader.size == 0) {
        while (length > 0 && (*data == '\r' || *data == '\n')) {
            ++data;
            --length;
        }
        if (length == 0) return true;
    }
    // The blank line can be split between two reads, so the search backs up three bytes. With 100
    // bytes ending in "\r\n\r" and a "\n" arriving, it starts at 97 and finds the match there.
    const uint32_t searchFrom = mHeader.size > 3 ? mHeader.size - 3 : 0;
    if (AppendToBuffer(&mHeader, data, length) != length) return false;
    const char* text = reinterpret_cast<const char*>(mHeader.data);
    const char* blank = nullptr;
    for (uint32_t i = searchFrom; i + 4 <= mHeader.size; ++i) {
        if (std::memcmp(text + i, "\r\n\r\n", 4) == 0) {
            blank = text + i;
            break;
        }
    }
    if (!blank) {
        if (mHeader.size > kMaxHeaderBytes) {
            logPrint("parseHttpHeader", "header longer than %u bytes", unsigned(kMaxHeaderBytes));
            return false;
        }
        return true;
    }
    const uint32_t headerEnd = static_cast<uint32_t>(blank - text) + 4;
    // The earlier check covers a header whose end has not come. This one covers an end found past
    // the limit, and it counts only the header, since the buffer may also hold body bytes.
    if (headerEnd > kMaxHeaderBytes) {
        logPrint("parseHttpHeader", "header longer than %u bytes", unsigned(kMaxHeaderBytes));
        return false;
    }
    mHeaderPending = false;
    // The status line is not examined; the fields follow its line end.
    const std::string fields(text, headerEnd);
    // The search always succeeds, because the blank line found above itself contains a line end.
    const std::size_t firstLineEnd = fields.find("\r\n");
    ProfileStore::release(mFields);
    mFields = ProfileStore::parseText(fields.c_str() + firstLineEnd + 2);

    const char* connection = ProfileStore::findEntry(mFields, "Connection");
    mCloseAfterReply = fields.compare(0, 9, "HTTP/1.0 ") == 0 || (connection && strcasestr(connection, "close"));
    mCompressed = !contentEncoding().empty();
    const char* transfer = ProfileStore::findEntry(mFields, "Transfer-Encoding");
    const bool transferChunked = transfer && strcasestr(transfer, "chunked") != nullptr;
    const int64_t announced = contentLengthField();
    // More than one length is refused even if they agree or the reply is chunked, because the end
    // of the reply must not be open to two readings.
    if (ProfileStore::countEntries(mFields, "Content-Length") > 1 || announced == -2) {
        logPrint("parseHttpHeader", "bad content length\n");
        return false;
    }
    // A compressed reply without a length is read as chunked even if it does not say so. When both
    // are announced, chunking wins and mContentLength stays -1.
    mChunked = transferChunked || (mCompressed && announced < 0);
    // Copied out first, because the terminator written at headerEnd below overwrites the first
    // body byte in the buffer.
    const std::string body(text + headerEnd, mHeader.size - headerEnd);
    mHeader.size = headerEnd;
    mHeader.data[headerEnd] = 0;
    if (mChunked) return chunkStep(body.data(), static_cast<uint32_t>(body.size()), done);
    mContentLength = announced;
    if (mContentLength < 0) {
        logPrint("parseHttpHeader", "no content length\n");
        return false;
    }
    *done = mContentLength == 0;
    return bodyStep(body.data(), static_cast<uint32_t>(body.size()), done);
}

bool GFarmRst::bodyStep(const char* data, uint32_t length, bool* done) {
    // With a length of 100, 90 bytes held and 15 arriving, wanted is 10: ten are appended, the
    // reply is done and the other five count as stray.
    const uint64_t wanted = static_cast<uint64_t>(mContentLength) - mRawBody.size;
    const uint32_t take = length < wanted ? length : static_cast<uint32_t>(wanted);
    if (take && AppendToBuffer(&mRawBody, data, take, static_cast<uint64_t>(mContentLength) + 1) != take) return false;
    *done = mRawBody.size == static_cast<uint64_t>(mContentLength);
    if (take < length) noteStrayBytes(length - take);
    return true;
}

void GFarmRst::noteStrayBytes(uint32_t count) {
    // Nobody asked for them: the connection's framing can no longer be trusted.
    logPrint("GFarmRst", "%u bytes after the reply; the connection is closed", unsigned(count));
    mCloseAfterReply = true;
}

// Reads the chunked body as a state machine whose state lives in members, so a read may end at any
// byte. "5\r\nhello\r\n0\r\n\r\n" goes SizeLine, Data with 5 left, DataEnd, SizeLine, then Trailer
// at the zero size and Finished at the empty line.
bool GFarmRst::chunkStep(const char* data, uint32_t length, bool* done) {
    uint32_t i = 0;
    while (i < length && mChunkState != ChunkState::Finished) {
        switch (mChunkState) {
        case ChunkState::SizeLine:
        case ChunkState::DataEnd: {
            const char c = data[i++];
            if (c != '\n') {
                if (mSizeLine.size() >= kMaxSizeLine) {
                    logPrint("GFarmRst", "chunk size line too long");
                    return false;
                }
                mSizeLine.push_back(c);
                break;
            }
            if (!mSizeLine.empty() && mSizeLine.back() == '\r') mSizeLine.pop_back();
            // The line end after the data goes through the same reader as a size line, but must
            // turn out empty. Anything else means the chunk held more than it announced.
            if (mChunkState == ChunkState::DataEnd) {
                if (!mSizeLine.empty()) {
                    logPrint("GFarmRst", "chunk data longer than its size");
                    return false;
                }
                mChunkState = ChunkState::SizeLine;
                break;
            }
            uint64_t size = 0;
            // Written as a subtraction so that a huge announced size cannot wrap the sum. The body
            // never grows past kMaxBodyBytes, so the difference is never negative.
            if (!parseChunkSize(mSizeLine, &size) || size > kMaxBodyBytes - mRawBody.size) {
                logPrint("GFarmRst", "bad chunk size \"%.32s\"", mSizeLine.c_str());
                return false;
            }
            mSizeLine.clear();
            if (size == 0) {
                // Trailer lines up to an empty one end the reply; they are not kept.
                mChunkState = ChunkState::Trailer;
                // From here on the member counts trailer bytes upwards and no longer the data
                // left, which bounds the whole trailer and not just one line.
                mChunkLeft = 0;
            } else {
                mChunkLeft = size;
                mChunkState = ChunkState::Data;
            }
            break;
        }
        case ChunkState::Trailer: {
            const char c = data[i++];
            if (++mChunkLeft > kMaxHeaderBytes) {
                logPrint("GFarmRst", "chunk trailer longer than %u bytes", unsigned(kMaxHeaderBytes));
                return false;
            }
            if (c == '\n') {
                if (mSizeLine.empty()) mChunkState = ChunkState::Finished;
                mSizeLine.clear();
            } else if (c != '\r' && mSizeLine.empty()) {
                mSizeLine.push_back(c);  // marks the line as not empty
            }
            break;
        }
        case ChunkState::Data: {
            // The comparison is made before narrowing, so the cast only happens when the value is
            // below a 32-bit length. Data is entered only with a size above zero, so each pass
            // takes at least one byte.
            const uint32_t take = mChunkLeft < length - i ? static_cast<uint32_t>(mChunkLeft) : length - i;
            if (AppendToBuffer(&mRawBody, data + i, take, kMaxBodyBytes + 1) != take) return false;
            i += take;
            mChunkLeft -= take;
            if (mChunkLeft == 0) mChunkState = ChunkState::DataEnd;
            break;
        }
        case ChunkState::Finished:
            break;
        }
    }
    *done = mChunkState == ChunkState::Finished;
    if (i < length) noteStrayBytes(length - i);
    return true;
}

// Unpacks mRawBody into mInflatedBody block by block. An empty body counts as a failure, and each
// failure or cancel past the setup frees the zlib state and the partial output, so half a reply is
// never left for decoding.
bool GFarmRst::inflateBody() {
    mInflatedBody.clear();
    if (mRawBody.size == 0) {
        mLastError = kNetErrorInflate;
        return false;
    }
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // 47: a zlib or gzip header is detected, with a 15-bit window.
    if (inflateInit2(&stream, 47) != Z_OK) {
        mLastError = kNetErrorInflate;
        return false;
    }
    stream.next_in = mRawBody.data;
    stream.avail_in = mRawBody.size;
    unsigned char block[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Checked once per block of at most 16384 bytes, so a large body does not hold up a
        // shutdown. An error already recorded is kept.
        if (cancelRequested()) {
            inflateEnd(&stream);
            logPrint("GFarmRst", "inflate stopped: the thread is forced to shutdown!\n");
            mInflatedBody.release();
            if (mLastError == kNetErrorNone) mLastError = kNetErrorNetwork;
            return false;
        }
        stream.next_out = block;
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        const uint32_t produced = static_cast<uint32_t>(sizeof block - stream.avail_out);
        // All input is used, nothing came out and the stream has not ended: the body was cut
        // short, and further calls would bring nothing.
        const bool stalled = status == Z_OK && produced == 0 && stream.avail_in == 0;
        if ((status != Z_OK && status != Z_STREAM_END) || stalled ||
            mInflatedBody.size + uint64_t(produced) > kMaxBodyBytes ||
            (produced && AppendToBuffer(&mInflatedBody, block, produced, kMaxBodyBytes + 1) != produced)) {
            inflateEnd(&stream);
            logPrint("GFarmRst", "inflate failed (%d, %u bytes so far)", status, unsigned(mInflatedBody.size));
            mInflatedBody.release();
            mLastError = kNetErrorInflate;
            return false;
        }
    }
    inflateEnd(&stream);
    return true;
}

bool GFarmRst::onError(int code) {
    logPrint("GFarmRst", "Error code : %d\n", code);
    mLastError = code;
    postFailure(code);
    return true;
}

// The tests are independent, so one failure can make several calls: a timeout during a login
// reports both networkTimeout and loginNetworkFailure. It reads mCommand, so it must run before
// reset clears it.
void GFarmRst::postFailure(int code) {
    NetFailureSink* sink = netFailureSink();
    if (!sink) return;
    // A body that does not inflate is a reply as unusable as a cut one.
    if (code == kNetErrorNetwork || code == kNetErrorInflate) sink->networkError();
    if (code == kNetErrorTimeout) sink->networkTimeout();
    if (code == kNetErrorUnreachable) sink->networkUnreachable();
    // Both login requests leave the program waiting on the login state.
    if (mCommand == kCmdUserLogin || mCommand == kCmdPcUserLogin) sink->loginNetworkFailure();
    if (mCommand == kCmdMatchFiles) sink->updateCheckFailed();
}

// False after an HTTP/1.0 reply, a "close" in the Connection field or stray bytes behind the
// reply.
bool GFarmRst::keepConnection() const { return !mCloseAfterReply; }

bool GFarmRst::onCancel() {
    logPrint("GFarmRst", "the thread is forced to shutdown!\n");
    // The reply is not decoded; no failure is posted for a cancel.
    if (mLastError == kNetErrorNone) mLastError = kNetErrorNetwork;
    return true;
}

bool GFarmRst::onComplete() { return dispatchReply(this); }

}  // namespace Korrin
