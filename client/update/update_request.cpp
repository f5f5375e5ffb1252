// client/update/update_request.cpp
#include "client/update/update_request.h"

#include "client/game/game_file.h"
#include "client/net/profile_store.h"
#include "client/update/update_paths.h"
#include "client/update/updater_callbacks.h"
#include "engine/core/log.h"
#include "platform/system/directory.h"
#include "platform/system/file_sync.h"
#include "platform/text/gbk_text.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Null means nobody listens. Users load the pointer once into a local and test that copy, so a
// change in between cannot turn a tested pointer into null. Only the pointer is atomic: the object
// has to outlive a call already under way.
std::atomic<UpdaterCallbacks*> sCallbacks{nullptr};

// The steady clock keeps the save interval right when the wall clock is set forward or back.
uint64_t nowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

constexpr const char* kTag = "GUpdateRequest";
constexpr std::size_t kMaxHostLength = 259;
constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;  // sizes travel as "%d" and int

// Six decimals are read back with strtof and compared within a tolerance, so 1.06f, saved as
// "1.060000", matches itself on the next run.
std::string formatVersion(float version) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(version));
    return text;
}

// Profiles of the same version within 0.0001 (the float's double value).
bool sameVersion(float a, float b) {
    const double difference = static_cast<double>(a) - static_cast<double>(b);
    const double tolerance = static_cast<double>(0.0001f);
    return -tolerance < difference && difference < tolerance;
}

// "HTTP/1.1 206 Partial Content" → 206; -1 when the line is not a status line.
int statusCode(const char* line, std::size_t length) {
    // Twelve bytes is the shortest line taken, as in "HTTP/1.1 206".
    if (length < 12 || std::strncmp(line, "HTTP/", 5) != 0) return -1;
    const char* space = static_cast<const char*>(std::memchr(line, ' ', length));
    if (!space || static_cast<std::size_t>(space - line) + 4 > length) return -1;
    int code = 0;
    for (int i = 1; i <= 3; ++i) {
        if (space[i] < '0' || space[i] > '9') return -1;
        code = code * 10 + (space[i] - '0');
    }
    // A code may end the line, but whatever follows it must be a space: "HTTP/1.1 2060" is refused
    // and not read as 206.
    const std::size_t after = static_cast<std::size_t>(space - line) + 4;
    if (after < length && space[4] != ' ') return -1;
    return code;
}

// Decimal digits only, at most kMaxFileSize; -1 otherwise.
int64_t contentLength(const char* text) {
    if (!text || !*text) return -1;
    int64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Checking after each digit keeps value below 2^31 before the next multiplication, so a
        // digit string of any length is refused long before the 64-bit value could overflow.
        if (value > static_cast<int64_t>(kMaxFileSize)) return -1;
    }
    return value;
}

// Points at the first "\r" of the four bytes, so a caller adds 4 to reach the body. Data shorter
// than four bytes has no match.
const char* findBlankLine(const char* data, int count) {
    for (int i = 0; i + 4 <= count; ++i) {
        if (std::memcmp(data + i, "\r\n\r\n", 4) == 0) return data + i;
    }
    return nullptr;
}

}  // namespace

void setUpdaterCallbacks(UpdaterCallbacks* callbacks) { sCallbacks.store(callbacks); }
UpdaterCallbacks* updaterCallbacks() { return sCallbacks.load(); }

namespace Korrin {

GUpdateRequest::GUpdateRequest() = default;

// Destroying an unfinished request leaves its part and profile on disk, and a later buildRequest
// can continue from them.
GUpdateRequest::~GUpdateRequest() { clear(); }

// The format must hold exactly one %s, which detail fills.
void GUpdateRequest::fail(const char* format, const char* detail) { logPrint(kTag, format, detail); }

// Prepares a download in a fixed order: check the URL and target, decide from the saved profile
// whether to resume, open the part and bring it in step with that profile, then compose the
// request. The request comes last because settling the part can still set mRange back to 0. limit
// is the largest whole file size accepted.
bool GUpdateRequest::buildRequest(const char* url, const char* path, float version, uint32_t limit) {
    // An earlier download is closed and its profile saved first, so a refused URL leaves no host
    // or path of the old one behind.
    clear();
    if (!url || !*url || !path) return false;
    for (const char* p = url; *p; ++p) {
        // The URL goes into the request line as it is: nothing may break it.
        if (static_cast<unsigned char>(*p) <= 0x20 || *p == 0x7F) {
            fail("URL with a blank or control byte refused: %s", url);
            return false;
        }
    }
    const char* hostStart = std::strstr(url, "http://");
    hostStart = hostStart ? hostStart + 7 : url;
    const char* slash = std::strchr(hostStart, '/');
    if (!slash || slash == hostStart) {
        fail("URL without a host and a path: %s", url);
        return false;
    }
    const std::string hostText(hostStart, slash);
    std::string host = hostText;
    uint16_t port = 80;
    const std::size_t colon = hostText.rfind(':');
    if (colon != std::string::npos) {
        host = hostText.substr(0, colon);
        const std::string digits = hostText.substr(colon + 1);
        // Five digits at most keep strtol in range. Malformed text becomes 0 and so shares the
        // refusal of port 0 and of values such as 70000.
        const long value = digits.empty() || digits.size() > 5 ||
                                   digits.find_first_not_of("0123456789") != std::string::npos
                               ? 0
                               : std::strtol(digits.c_str(), nullptr, 10);
        if (value <= 0 || value > 65535) {
            fail("URL with a bad port: %s", url);
            return false;
        }
        port = static_cast<uint16_t>(value);
    }
    // The length is measured with the port included, since hostText goes whole into the Host line.
    if (host.empty() || hostText.size() > kMaxHostLength) {
        fail("URL with an empty or overlong host: %s", url);
        return false;
    }
    const std::string fileName = UpdatePath::lastComponent(path);
    std::string localPath;
    if (fileName.empty() || !UpdatePath::staysInside(path) || !UpdatePath::toLocal(path, &localPath)) {
        fail("target path refused: %s", path);
        return false;
    }
    mHost = host;
    mPort = port;
    mFileName = fileName;
    mLocalPath = localPath;
    mRange = 0;
    mSize = 0;
    mLimit = limit;

    const std::string cacheDir = ".\\cache\\";
    std::string profilePath;
    UpdatePath::toLocal((cacheDir + mFileName + ".cah").c_str(), &profilePath);
    mProfile = ProfileStore::loadFile(profilePath.c_str());
    if (mProfile) {
        std::string text;
        ProfileStore::getString(mProfile, "version", text);
        const float saved = std::strtof(text.c_str(), nullptr);
        ProfileStore::getString(mProfile, "url", text);
        // A part is continued only for the same version from the same URL; bytes of two different
        // files must not be joined in one part.
        if (sameVersion(version, saved) && text == url) {
            const int range = ProfileStore::getInt(mProfile, "Range");
            const int size = ProfileStore::getInt(mProfile, "size");
            // A saved 1000 of 5000 resumes under a limit of 5000 or more. A saved 5000 of 5000, a
            // zero or negative number, or a size above the limit leaves mRange at 0, and the file
            // is fetched from the start.
            if (range > 0 && size > 0 && range < size && static_cast<uint32_t>(size) <= mLimit) {
                mRange = static_cast<uint32_t>(range);
                mSize = static_cast<uint32_t>(size);
            }
        } else {
            ProfileStore::setString(mProfile, "version", formatVersion(version).c_str());
        }
        ProfileStore::setString(mProfile, "url", url);
        ProfileStore::setString(mProfile, "path", path);
    } else if (directoryExists(cacheDir.c_str()) || createDirectory(cacheDir.c_str())) {
        mProfile = ProfileStore::create(profilePath.c_str());
        ProfileStore::setString(mProfile, "version", formatVersion(version).c_str());
        ProfileStore::setString(mProfile, "url", url);
        ProfileStore::setString(mProfile, "path", path);
    }

    // Neither the part nor its profile is written through a link: a link on
    // the way refuses the download, and a link in the part's place goes.
    std::string why;
    // This has to come before the fopen below, which would follow a link and needs the folders to
    // exist. When removing a link fails, why is still empty, and the log names the part instead.
    if (!Platform::makeFoldersWithin(profilePath, &why) || !Platform::makeFoldersWithin(mLocalPath, &why) ||
        !Platform::removeLinkAt(mLocalPath) || !Platform::removeLinkAt(profilePath)) {
        fail("refused, not written through a link: %s", why.empty() ? mLocalPath.c_str() : why.c_str());
        ProfileStore::release(mProfile);
        mProfile = nullptr;
        return false;
    }
    logPrint("DownLoadFile Save Path ", "%s", Platform::gbkAsUtf8(path).c_str());
    // "ab" keeps the saved bytes and continues after them; "wb" empties whatever stood there.
    mFile = std::fopen(mLocalPath.c_str(), mRange > 0 ? "ab" : "wb");
    // Whole reads go to the file in one write each.
    if (mFile) std::setvbuf(mFile, nullptr, _IOFBF, kBodyReadBytes);
    if (!mFile) {
        fail("cannot open %s", path);
        ProfileStore::release(mProfile);  // nothing was fetched: the old profile stays
        mProfile = nullptr;
        return false;
    }
    if (mRange > 0) {
        const bool positioned = std::fseek(mFile, 0, SEEK_END) == 0;
        // A failed seek or tell gives -1, which matches no saved range and so ends in restartFile.
        const long length = positioned ? std::ftell(mFile) : -1;
        // The part is flushed before each profile save, so bytes past "Range"
        // are what arrived after the last save (a killed download): they go,
        // and the rest is continued. A part shorter than "Range" is not vouched for.
        if (length > static_cast<long>(mRange)) {
            logPrint(kTag, "part of %ld bytes cut back to its saved %u", length, mRange);
            // With 1200 bytes on disk and a saved Range of 1000, the last 200 are cut off. If the
            // cut fails, the whole part is given up, because appending after the unsaved bytes
            // would shift everything that follows.
            if (!Platform::truncateOpenFile(mFile, mRange) && !restartFile()) {
                ProfileStore::release(mProfile);
                mProfile = nullptr;
                return false;
            }
        } else if (length != static_cast<long>(mRange) && !restartFile()) {
            ProfileStore::release(mProfile);
            mProfile = nullptr;
            return false;
        }
    }
    // A part not vouched for must not be vouched for by the saved profile
    // either, on disk too: a download killed before its first save would
    // otherwise resume into bytes of this new start.
    if (mRange == 0 && mProfile && ProfileStore::findExact(mProfile, "Range")) {
        ProfileStore::setRange(mProfile, 0);
        saveInStep(false);
    }
    // The first timed save comes a full interval after the start, not with the first bytes.
    mLastSaveMs = nowMs();

    std::string text = "GET ";
    text += slash;
    text += " HTTP/1.1\r\nContent-Type:text/html,*/*\r\nRange:byte=";
    // mRange is the first byte wanted: 1000 after a resume with 1000 bytes on disk, 0 for a new
    // file.
    text += std::to_string(static_cast<int>(mRange));
    text += "-\r\nConnection:Keep-Alive\r\nHost:";
    text += hostText;
    text += "\r\n\r\n";
    mSendBuffer.clear();
    if (AppendToBuffer(&mSendBuffer, text.data(), static_cast<uint32_t>(text.size())) != text.size()) {
        fail("no room for the request of %s", url);
        return false;
    }
    mVersion = version;
    return true;
}

// Empties the part and sets the counters and the profile's Range to 0 together, so that none of
// them still counts the discarded bytes. mSize is 0 until a reply header announces a size. On
// false there is no open file and the download cannot go on.
bool GUpdateRequest::restartFile() {
    if (mFile) std::fclose(mFile);
    mFile = std::fopen(mLocalPath.c_str(), "wb");
    if (mFile) std::setvbuf(mFile, nullptr, _IOFBF, kBodyReadBytes);
    mRange = 0;
    mSize = 0;
    if (mProfile && ProfileStore::findExact(mProfile, "Range")) {
        ProfileStore::setRange(mProfile, 0);
        if (mFile) saveInStep(false);
    }
    if (!mFile) fail("cannot empty %s", mLocalPath.c_str());
    return mFile != nullptr;
}

bool GUpdateRequest::saveInStep(bool durable) {
    // The part is flushed before the profile is written, so a saved Range does not run ahead of
    // the bytes handed over. In the other order, a stop between the two steps would leave a Range
    // larger than the part. durable asks for a sync to the disk instead of a plain flush.
    if (!mFile || (durable ? !Platform::syncOpenFile(mFile) : std::fflush(mFile) != 0)) {
        logPrint(kTag, "cannot flush %s", mLocalPath.c_str());
        return false;
    }
    // A download without a profile counts as saved: it simply has no progress to resume from.
    if (!mProfile) return true;
    const std::string text = mProfile->text();
    if (!text.empty() && !GameFile::replaceWhole(mProfile->fileName().c_str(), text, durable)) {
        logPrint(kTag, "cannot save the profile of %s", mLocalPath.c_str());
        return false;
    }
    return true;
}

// Appends body bytes and advances mRange, which is both the write position and the progress shown.
// Reaching mSize exactly sets done; false means the download has to stop.
bool GUpdateRequest::writeBody(const char* data, uint32_t count, bool* done) {
    if (count == 0) return true;
    // The sum is taken in 64 bits so that it cannot wrap and slip under mSize. With 4900 of 5000
    // bytes written, a read of 200 is refused whole, and none of it reaches the file.
    if (!mFile || static_cast<uint64_t>(mRange) + count > mSize) {
        logPrint(kTag, "%u body bytes past the %u announced", mRange + count - mSize, mSize);
        return false;
    }
    if (std::fwrite(data, 1, count, mFile) != count) {
        fail("short write to %s", mLocalPath.c_str());
        return false;
    }
    mRange += count;
    if (UpdaterCallbacks* callbacks = updaterCallbacks())
        callbacks->onReciving(static_cast<int>(mRange), static_cast<int>(mSize), static_cast<int>(count));
    if (mRange == mSize) *done = true;
    if (mProfile) ProfileStore::setRange(mProfile, static_cast<int>(mRange));
    // A finished file is saved on close; a part on time.
    if (!*done) {
        const uint64_t now = nowMs();
        // A save syncs the disk, so it is done by elapsed time and not for each read.
        if (now - mLastSaveMs >= static_cast<uint64_t>(kSaveEveryMs)) {
            mLastSaveMs = now;
            return saveInStep(true);
        }
    }
    return true;
}

// Collects the header over as many reads as it takes, then checks it and sets mSize. kept returns
// how many unread bytes stay at the front of the buffer; the next call's count must include them.
// Body bytes that came with the end of the header go straight to writeBody.
bool GUpdateRequest::parseReplyHeader(char* buffer, int count, int* kept, bool* done) {
    const char* blank = findBlankLine(buffer, count);
    if (!blank) {
        // The blank line may be split between reads, with "\r\n\r" in one and "\n" in the next.
        // Holding back the last three bytes lets the next search see all four together, and no
        // byte enters mHeaderBuffer twice.
        const int keep = count < 3 ? count : 3;
        const uint32_t take = static_cast<uint32_t>(count - keep);
        if (mHeaderBuffer.size + take > kMaxHeaderBytes ||
            (take > 0 && AppendToBuffer(&mHeaderBuffer, buffer, take) != take)) {
            logPrint(kTag, "reply header too long");
            return false;
        }
        std::memmove(buffer, buffer + take, static_cast<std::size_t>(keep));
        *kept = keep;
        return true;
    }
    // With the blank line at offset 120, end is 124; in a read of 1124 bytes the other 1000 are
    // body.
    const int end = static_cast<int>(blank - buffer) + 4;
    mHeaderPending = false;
    // The limit covers the whole header, the pieces from earlier reads included.
    if (mHeaderBuffer.size + static_cast<uint32_t>(end) > kMaxHeaderBytes ||
        AppendToBuffer(&mHeaderBuffer, buffer, static_cast<uint32_t>(end)) != static_cast<uint32_t>(end)) {
        logPrint(kTag, "reply header too long");
        return false;
    }
    const char* header = reinterpret_cast<const char*>(mHeaderBuffer.data);
    const char* lineEnd = std::strstr(header, "\r\n");
    if (!lineEnd) return false;
    const int status = statusCode(header, static_cast<std::size_t>(lineEnd - header));
    if (status < 200 || status > 299) {
        // The body is an error page, not the file: the part stays as it was.
        logPrint(kTag, "reply status %d refused", status);
        return false;
    }
    // The field lines are read with the profile parser, starting after the status line, which is
    // not a field.
    ProfileStore* fields = ProfileStore::parseText(lineEnd + 2);
    const int lengths = ProfileStore::countExact(fields, "Content-Length");
    // Exactly one Content-Length is accepted: with none the end of the file is unknown, and with
    // two it is ambiguous.
    const int64_t length = lengths == 1 ? contentLength(ProfileStore::findExact(fields, "Content-Length")) : -1;
    ProfileStore::release(fields);
    if (length < 0) {
        logPrint(kTag, "no usable Content-Length (%d found)", lengths);
        return false;
    }
    // A whole file sent for a request from a later byte: the part goes.
    if (status == 200 && mRange > 0) {
        // restartFile also sets mRange to 0, so the sums below count the announced length alone
        // and not on top of the dropped part.
        logPrint(kTag, "whole file sent for a request from %u: starting again", mRange);
        if (!restartFile()) return false;
    }
    // For a continued file the length covers only the rest: 4000 announced after a part of 1000
    // makes a file of 5000.
    if (static_cast<uint64_t>(length) + mRange > kMaxFileSize) {
        logPrint(kTag, "file of %lld bytes past a part of %u refused", static_cast<long long>(length), mRange);
        return false;
    }
    // The file is the publisher's size: a longer one is not taken at all.
    if (static_cast<uint64_t>(length) + mRange > mLimit) {
        logPrint(kTag, "file of %lld bytes longer than the %u signed: refused",
                 static_cast<long long>(length) + mRange, mLimit);
        return false;
    }
    mSize = static_cast<uint32_t>(length) + mRange;
    // The next run needs this size beside Range to decide whether the part can be resumed.
    if (mProfile) ProfileStore::setString(mProfile, "size", std::to_string(static_cast<int>(mSize)).c_str());
    *kept = 0;
    // An empty file is complete here, with mRange and mSize both 0, as no body byte will follow to
    // set done.
    if (end == count) {
        if (mRange == mSize) *done = true;
        return true;
    }
    return writeBody(buffer + end, static_cast<uint32_t>(count - end), done);
}

// Takes one read, as header or body depending on mHeaderPending. used tells the caller how many
// bytes at the front of the buffer must be kept before reading more; it is above 0 only while the
// header is incomplete.
bool GUpdateRequest::onReceive(char** buffer, int length, int* used, bool* done, int* capacity) {
    if (!buffer || !*buffer || length < 0 || !used || !done) return false;
    bool ok;
    if (mHeaderPending) {
        ok = parseReplyHeader(*buffer, length, used, done);
    } else {
        *used = 0;
        ok = writeBody(*buffer, static_cast<uint32_t>(length), done);
    }
    // The header came through the reply buffer; the body is taken in larger
    // reads (the socket client allocates with new[] and one byte to spare).
    if (ok && !mHeaderPending && !*done && capacity && *capacity < kBodyReadBytes && *used == 0) {
        delete[] *buffer;
        *buffer = new char[static_cast<std::size_t>(kBodyReadBytes) + 1];
        *capacity = kBodyReadBytes;
    }
    return ok;
}

bool GUpdateRequest::receiveDone() {
    // The file is flushed and the profile written before the screen hears of
    // it: the screen may install the file and remove the profile at once.
    const bool written = closeFileAndSaveProfile();
    UpdaterCallbacks* callbacks = updaterCallbacks();
    // A failed close can mean that buffered bytes did not reach the file, so it is reported as a
    // download error and not as a finished file.
    if (!written) {
        if (callbacks) callbacks->onError(kDownloadError);
        return false;
    }
    if (callbacks) callbacks->onCompleted();
    return true;
}

// The error code is not used, and neither is the result of closing, since the screen is told of a
// failure either way.
bool GUpdateRequest::onError(int) {
    // The part and its profile are on disk before the screen offers a retry.
    closeFileAndSaveProfile();
    if (UpdaterCallbacks* callbacks = updaterCallbacks()) callbacks->onError(kDownloadError);
    return true;
}

// May be called again after the file and profile are gone: it then does nothing and returns true.
// The result speaks for the file alone, not for saving the profile.
bool GUpdateRequest::closeFileAndSaveProfile() {
    bool closed = true;
    if (mFile && std::fclose(mFile) != 0) {
        logPrint(kTag, "closing %s failed", mLocalPath.c_str());
        closed = false;
    }
    // fclose ends the stream even when it reports an error, so the pointer is dropped in both
    // cases and not closed twice.
    mFile = nullptr;
    if (mProfile) {
        // Saved after the file is closed, so Range is written once the buffered bytes have been
        // handed over. Should the file have come out shorter, the next buildRequest finds it below
        // Range and starts again.
        ProfileStore::save(mProfile);
        ProfileStore::release(mProfile);
        mProfile = nullptr;
    }
    return closed;
}

bool GUpdateRequest::clear() {
    // Closing comes before the resets, because it still needs mLocalPath for its log line and the
    // profile with its Range.
    closeFileAndSaveProfile();
    mVersion = 0.0f;
    // The next reply starts with a header again; left false, its header would be written into the
    // file as body.
    mHeaderPending = true;
    mSize = 0;
    mRange = 0;
    mHost.clear();
    mPort = 80;
    mFileName.clear();
    mLocalPath.clear();
    mHeaderBuffer.clear();
    mSendBuffer.clear();
    return true;
}

}  // namespace Korrin
