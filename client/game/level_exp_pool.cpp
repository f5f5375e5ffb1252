/*
 * Keeps a table from grade to required experience and moves it between memory and a small binary
 * file. Reading goes from readFile to decode, which checks the header and collects the records in
 * a local vector before it touches the table; writing goes from encode to a whole-file
 * replacement. The little-endian layout is version, body length and record count, then grade,
 * experience and third for each record. encode and decode must change together.
 */
#include "client/game/level_exp_pool.h"

#include "client/game/game_file.h"
#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "engine/core/log.h"

#include <vector>

LevelExpPool* LevelExpPool::sInstance = nullptr;

LevelExpPool* LevelExpPool::getInstance() {
    if (!sInstance) sInstance = new LevelExpPool();
    return sInstance;
}

LevelExpPool::~LevelExpPool() {
    if (sInstance == this) sInstance = nullptr;
}

bool LevelExpPool::readFile(const char* path) {
    std::string bytes;
    const GameFile::ReadResult result = GameFile::readAll(path, bytes);
    if (result == GameFile::ReadResult::kMissing) {
        // Only a missing file resets the version; a failed read or a refused header leaves version
        // and table alone.
        mVersion = 0;
        return false;
    }
    if (result == GameFile::ReadResult::kFailed) {
        Korrin::logPrint("LevelExpPool::readFile", "cannot read %s", path);
        return false;
    }
    return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool LevelExpPool::decode(const uint8_t* data, std::size_t size) {
    Korrin::ByteReader in(data, size);
    const int32_t version = in.i32le();
    const uint32_t bodyLength = in.u32le();
    const uint32_t count = in.u32le();
    // The division bounds count before the multiplication, so the product cannot overflow and the
    // vector stays within the bytes present. Body 36 with count 3 fits; count 4 fails because 36 /
    // 12 is 3; body 40 with count 3 fails the equality.
    if (in.failed() || bodyLength > in.remaining() || bodyLength / kRecordSize < count ||
        bodyLength != count * kRecordSize) {
        Korrin::logPrint("LevelExpPool::readFile", "header of %zu bytes does not fit: body %u, count %u", size,
                         bodyLength, count);
        return false;
    }
    std::vector<GRADE_EXP> records(count);
    for (GRADE_EXP& record : records) {
        record.grade = in.i32le();
        record.experience = in.i32le();
        record.third = in.i32le();
    }
    mVersion = version;
    for (const GRADE_EXP& record : records) putGradeExp(record);
    return true;
}

std::string LevelExpPool::encode() const {
    Korrin::ByteWriter out;
    out.i32le(mVersion);
    out.u32le(static_cast<uint32_t>(mTable.size() * kRecordSize));
    out.u32le(static_cast<uint32_t>(mTable.size()));
    for (const auto& entry : mTable) {
        out.i32le(entry.second.grade);
        out.i32le(entry.second.experience);
        out.i32le(entry.second.third);
    }
    return out.take();
}

bool LevelExpPool::writeFile(const char* path) const {
    if (!GameFile::replaceWhole(path, encode())) {
        Korrin::logPrint("LevelExpPool::writeFile", "hFile == null");
        return false;
    }
    return true;
}

void LevelExpPool::putGradeExp(const GRADE_EXP& record) {
    // emplace does not overwrite, so the first record stored for a grade stays.
    mTable.emplace(record.grade, record);
}

int LevelExpPool::getUpGradeExp(int grade) const {
    const auto found = mTable.find(grade);
    if (found == mTable.end()) {
        Korrin::logPrint("getUpGradeExp", "error");
        return -1;
    }
    return found->second.experience;
}
