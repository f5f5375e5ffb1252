/*
 * Saves and restores, in one local file, the last-read time per friend, the highest notice id, the
 * pool's notices and the help entries already seen. readFileInfo loads the bytes and decode checks
 * them completely before it fills the maps and passes the notices to the pool. The put, set and
 * add methods mark the data as changed, without which writeFileInfo writes nothing. encode builds
 * a fixed-size header with an MD5 digest of the body, then the body: last-read records, notice
 * records, string area, help records. encode and decode must agree on every field and offset.
 */
#include "client/game/log_search_manager.h"

#include "client/game/game_file.h"
#include "protocol/md5.h"
#include "client/game/personal_infor_pool.h"
#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "engine/core/log.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kRefusedTag = "Md5 check error ";

// finalize has to run before the digest is read. The array from hex_digest is owned here and
// released on return.
std::string md5Hex(const uint8_t* data, std::size_t size) {
    MD5 md5;
    md5.update(data, static_cast<unsigned int>(size));
    md5.finalize();
    std::unique_ptr<char[]> hex(md5.hex_digest());
    return std::string(hex.get());
}

// A zero-terminated text that starts at `offset` of the string area and ends
// inside it; false for an offset outside the area or a text running past it.
bool textAt(const uint8_t* area, std::size_t areaLength, int32_t offset, std::string& text) {
    text.clear();
    // makeNoticeOffset writes -1 for an empty text, so this is a valid empty result and not an
    // error.
    if (offset == -1) return true;
    if (offset < 0 || static_cast<std::size_t>(offset) >= areaLength) return false;
    // The search is limited to the rest of the area, so a text without a terminator is refused
    // instead of being read past the end.
    const void* end = std::memchr(area + offset, 0, areaLength - static_cast<std::size_t>(offset));
    if (!end) return false;
    text.assign(reinterpret_cast<const char*>(area + offset), static_cast<const uint8_t*>(end) - (area + offset));
    return true;
}

}  // namespace

LogSearchManager* LogSearchManager::sInstance = nullptr;

// `pool` counts only in the call that creates the instance; later calls ignore it.
LogSearchManager* LogSearchManager::getInstance(CPersonalInforPool* pool) {
    if (!sInstance) sInstance = new LogSearchManager(pool);
    return sInstance;
}

LogSearchManager::LogSearchManager(CPersonalInforPool* pool) : mPool(pool) {}

LogSearchManager::~LogSearchManager() {
    releaseMap();
    if (sInstance == this) sInstance = nullptr;
}

// The map holds raw pointers, so the records are deleted before it is cleared. The help entries go
// too, while mNoticeMaxID and mChanged keep their values.
void LogSearchManager::releaseMap() {
    for (auto& entry : mLastRead) delete entry.second;
    mLastRead.clear();
    mSeeHelp.clear();
}

bool LogSearchManager::readFileInfo() {
    return readFileInfo(kFileName);
}

bool LogSearchManager::readFileInfo(const char* path) {
    std::string bytes;
    // A missing file leaves the maps as they are. With any other result they are emptied first,
    // even if decode then refuses the bytes.
    if (GameFile::readAll(path, bytes) == GameFile::ReadResult::kMissing) return false;
    releaseMap();
    return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool LogSearchManager::decode(const uint8_t* data, std::size_t size) {
    Korrin::ByteReader header(data, size);
    // The skipped fields are those that encode fills with the constant 1, a zero and mMsgMaxID;
    // decode takes none of them over.
    header.skip(4);
    const uint32_t lastReadCount = header.u32le();
    const uint32_t bodyLength = header.u32le();
    header.skip(4);
    const uint64_t noticeMaxID = header.u64le();
    header.skip(8);
    const uint32_t noticeCount = header.u32le();
    const uint32_t stringOffset = header.u32le();
    const uint32_t seeHelpCount = header.u32le();
    const uint32_t seeHelpOffset = header.u32le();
    // The test against kHeaderSize comes before the subtraction, which would otherwise wrap for a
    // short file.
    if (header.failed() || size < kHeaderSize || bodyLength > size - kHeaderSize) {
        Korrin::logPrint(kRefusedTag, "file of %zu bytes is shorter than its header says", size);
        return false;
    }
    const uint8_t* body = data + kHeaderSize;
    // The stored digest is 32 lowercase digits and a zero, compared as bytes.
    const std::string digest = md5Hex(body, bodyLength);
    if (std::memcmp(digest.c_str(), data + kDigestOffset, digest.size() + 1) != 0) {
        Korrin::logPrint(kRefusedTag, "  ");
        return false;
    }

    // The digest covers only the body: the header's counts and offsets are
    // checked against it before anything is taken.
    const uint64_t recordsEnd = uint64_t(lastReadCount) * kLastReadSize + uint64_t(noticeCount) * kNoticeSize;
    // The 64-bit products keep large counts from wrapping. encode writes 32 bytes per last-read
    // record and 40 per notice, so two records and one notice need stringOffset 104. As that
    // offset cannot exceed the body, lastReadCount is bounded too before its vector is allocated.
    if (noticeCount > kMaxNotices || stringOffset != recordsEnd || seeHelpOffset < stringOffset ||
        seeHelpOffset > bodyLength || uint64_t(seeHelpCount) * kSeeHelpSize > bodyLength - seeHelpOffset) {
        Korrin::logPrint(kRefusedTag, "counts and offsets do not fit the body of %u bytes", bodyLength);
        return false;
    }
    // A second reader over the body alone makes its positions match the stored offsets, which
    // count from the start of the body.
    Korrin::ByteReader in(body, bodyLength);
    std::vector<LAST_READ_TIME> lastRead(lastReadCount);
    for (LAST_READ_TIME& record : lastRead) {
        record.friendID = in.i32le();
        record.year = in.i32le();
        record.month = in.i32le();
        record.day = in.i32le();
        record.hour = in.i32le();
        record.minute = in.i32le();
        record.second = in.i32le();
        record.millisecond = in.i32le();
    }
    const uint8_t* area = body + stringOffset;
    const std::size_t areaLength = seeHelpOffset - stringOffset;
    std::vector<NOTICE> notices(noticeCount);
    for (NOTICE& notice : notices) {
        notice.id = in.u64le();
        const int32_t contentOffset = in.i32le();
        const int32_t titleOffset = in.i32le();
        notice.year = in.i32le();
        notice.month = in.i32le();
        notice.day = in.i32le();
        notice.hour = in.i32le();
        notice.minute = in.i32le();
        notice.second = in.i32le();
        if (!textAt(area, areaLength, contentOffset, notice.content) ||
            !textAt(area, areaLength, titleOffset, notice.title)) {
            Korrin::logPrint(kRefusedTag, "a notice text lies outside the string area");
            return false;
        }
    }
    // The texts were read through `area`, so the reader still stands at the end of the notice
    // records and must jump over the string area.
    in.seek(seeHelpOffset);
    std::vector<SEE_HELP_INFO> seeHelp(seeHelpCount);
    for (SEE_HELP_INFO& record : seeHelp) {
        record.helpID = in.u64le();
        record.seen = in.u8();
        in.bytes(record.reserved, sizeof record.reserved);
    }
    if (in.failed()) {
        Korrin::logPrint(kRefusedTag, "records run past the body");
        return false;
    }

    // Nothing is refused from here on, so rejected data never replaces what is held. The maps are
    // emptied here as well because decode can be called without readFileInfo.
    releaseMap();
    mNoticeMaxID = noticeMaxID;
    for (const LAST_READ_TIME& record : lastRead) {
        // The first record of a friend wins; overwriting the pointer for a duplicate would leak
        // the one held.
        if (mLastRead.count(record.friendID) == 0) mLastRead[record.friendID] = new LAST_READ_TIME(record);
    }
    if (mPool) {
        for (const NOTICE& notice : notices) mPool->putNotice(notice);
    }
    for (const SEE_HELP_INFO& record : seeHelp) mSeeHelp.emplace(record.helpID, record);
    return true;
}

// Collects the notice texts in one zero-filled area and records where each starts. The returned
// array belongs to the caller, who releases it with delete[]; `length` is its full padded size,
// one block even when there are no texts.
char* LogSearchManager::makeNoticeOffset(int& length, std::vector<NOTICE_OFFSET>& out) {
    std::string area(kStringBlock, '\0');
    std::size_t used = 0;
    auto append = [&](const std::string& text) -> int32_t {
        if (text.empty()) return -1;
        // The extra byte is the terminator, already zero in the area. Title "ab" and content "c"
        // in the first notice get offsets 0 and 3.
        const std::size_t needed = used + text.size() + 1;
        // Rounds up to whole blocks: one byte more than a block gives two blocks.
        if (needed > area.size()) area.resize((needed + kStringBlock - 1) / kStringBlock * kStringBlock, '\0');
        std::memcpy(&area[used], text.data(), text.size());
        const int32_t offset = static_cast<int32_t>(used);
        used = needed;
        return offset;
    };
    std::size_t taken = 0;
    static const std::vector<NOTICE> kNone;
    for (const NOTICE& notice : mPool ? mPool->getNoticeVec() : kNone) {
        // Exactly kMaxNotices are taken, because decode refuses a file that announces more.
        if (taken++ == kMaxNotices) break;
        NOTICE_OFFSET record;
        record.id = notice.id;
        record.year = notice.year;
        record.month = notice.month;
        record.day = notice.day;
        record.hour = notice.hour;
        record.minute = notice.minute;
        record.second = notice.second;
        record.titleOffset = append(notice.title);
        record.contentOffset = append(notice.content);
        out.push_back(record);
    }
    length = static_cast<int>(area.size());
    char* copy = new char[area.size()];
    std::memcpy(copy, area.data(), area.size());
    return copy;
}

// The body is built first, since the header needs its size, its offsets and its digest.
std::string LogSearchManager::encode() {
    int areaLength = 0;
    std::vector<NOTICE_OFFSET> notices;
    std::unique_ptr<char[]> area(makeNoticeOffset(areaLength, notices));

    Korrin::ByteWriter body;
    for (const auto& entry : mLastRead) {
        const LAST_READ_TIME& r = *entry.second;
        for (int32_t v : {r.friendID, r.year, r.month, r.day, r.hour, r.minute, r.second, r.millisecond}) {
            body.i32le(v);
        }
    }
    for (const NOTICE_OFFSET& r : notices) {
        body.u64le(r.id);
        // The content offset precedes the title offset, the order in which decode reads them.
        for (int32_t v : {r.contentOffset, r.titleOffset, r.year, r.month, r.day, r.hour, r.minute, r.second}) {
            body.i32le(v);
        }
    }
    body.raw(area.get(), static_cast<std::size_t>(areaLength));
    for (const auto& entry : mSeeHelp) {
        body.u64le(entry.second.helpID);
        body.u8(entry.second.seen);
        body.raw(entry.second.reserved, sizeof entry.second.reserved);
    }
    const std::string& bodyBytes = body.bytes();
    const uint32_t stringOffset = static_cast<uint32_t>(mLastRead.size() * kLastReadSize + notices.size() * kNoticeSize);

    Korrin::ByteWriter header;
    header.u32le(1);
    header.u32le(static_cast<uint32_t>(mLastRead.size()));
    header.u32le(static_cast<uint32_t>(bodyBytes.size()));
    header.u32le(0);
    header.u64le(mNoticeMaxID);
    header.u64le(mMsgMaxID);
    header.u32le(static_cast<uint32_t>(notices.size()));
    header.u32le(stringOffset);
    header.u32le(static_cast<uint32_t>(mSeeHelp.size()));
    // The help records follow the padded string area, so its full length counts here and not just
    // the bytes used.
    header.u32le(stringOffset + static_cast<uint32_t>(areaLength));
    // Fills the gap so that the digest lands at kDigestOffset, where decode compares it.
    header.zeros(kDigestOffset - header.size());
    // 33 bytes hold the 32 hex digits and the terminating zero, which decode compares as well.
    header.fixedString(md5Hex(reinterpret_cast<const uint8_t*>(bodyBytes.data()), bodyBytes.size()), 33);
    header.zeros(kHeaderSize - header.size());
    return header.bytes() + bodyBytes;
}

bool LogSearchManager::writeFileInfo() {
    return writeFileInfo(kFileName);
}

// False means either that nothing has changed or that the write failed; only the failure is
// logged.
bool LogSearchManager::writeFileInfo(const char* path) {
    if (!mChanged) return false;
    if (!GameFile::replaceWhole(path, encode())) {
        Korrin::logPrint("LogSearchManager::writeFileInfo", "cannot write %s", path);
        return false;
    }
    return true;
}

void LogSearchManager::putLastTime(char* time, int friendID) {
    mChanged = true;
    if (!time) return;
    LAST_READ_TIME record;
    record.friendID = friendID;
    // Just a text that ends before its first number is refused. One without milliseconds is
    // accepted and keeps the field's initial value.
    if (std::sscanf(time, "%d-%d-%d %d:%d:%d %d", &record.year, &record.month, &record.day, &record.hour,
                    &record.minute, &record.second, &record.millisecond) == EOF) {
        Korrin::logPrint("Error in  putLastTime", " sscanf");
        return;
    }
    // For a new friend the map creates a null pointer, which delete accepts. The reference lets
    // the same slot take the new record.
    LAST_READ_TIME*& held = mLastRead[friendID];
    delete held;
    held = new LAST_READ_TIME(record);
}

// `out` must hold 24 bytes: 23 characters such as "2008-12-20 09:05:00 000" and the terminator. An
// unknown friend gets the date 2008-12-20, and no entry is created for it.
char* LogSearchManager::getLastTime(char* out, int friendID) {
    if (!out) return nullptr;
    LAST_READ_TIME none;
    none.year = 2008;
    none.month = 12;
    none.day = 20;
    const auto found = mLastRead.find(friendID);
    const LAST_READ_TIME& r = found == mLastRead.end() ? none : *found->second;
    std::snprintf(out, 24, "%04d-%02d-%02d %02d:%02d:%02d %03d", r.year, r.month, r.day, r.hour, r.minute, r.second,
                  r.millisecond);
    return out;
}

void LogSearchManager::deleteSearchInfo(int friendID) {
    const auto found = mLastRead.find(friendID);
    if (found == mLastRead.end()) return;
    // The map does not own what its pointers refer to, so the record is deleted before its entry
    // is erased.
    delete found->second;
    mLastRead.erase(found);
}

void LogSearchManager::setNoticeMaxID(uint64_t id) {
    mNoticeMaxID = id;
    mChanged = true;
}

// An entry already held under the id is kept as it is, and the result is true in either case.
bool LogSearchManager::addSeeHelpInfo(uint64_t id) {
    SEE_HELP_INFO record;
    record.helpID = id;
    mSeeHelp.emplace(id, record);
    mChanged = true;
    return true;
}

// Presence of the id alone decides; the record's seen byte is not consulted.
bool LogSearchManager::getbSeeHelpInfo(uint64_t id) const {
    return mSeeHelp.count(id) != 0;
}
