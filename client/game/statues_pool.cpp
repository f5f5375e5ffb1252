/*
 * Reads a binary table of fixed-size little-endian records into heap-allocated STATUE objects and
 * finds them by a linear scan on id. Both readStatueFile forms end in decode, which builds the new
 * set aside and installs it through release and put only once the header is accepted. The list
 * owns its objects, so a reload or release invalidates pointers obtained from getIconPathByID.
 */
#include "client/game/statues_pool.h"

#include "client/game/game_file.h"
#include "protocol/byte_reader.h"
#include "engine/core/log.h"

#include <vector>

StatuesPool* StatuesPool::sInstance = nullptr;

StatuesPool* StatuesPool::getInstance() {
    if (!sInstance) sInstance = new StatuesPool();
    return sInstance;
}

StatuesPool::StatuesPool() : mList(new std::list<STATUE*>()) {}

StatuesPool::~StatuesPool() {
    release();
    delete mList;
    if (sInstance == this) sInstance = nullptr;
}

bool StatuesPool::readStatueFile() {
    return readStatueFile(kFileName);
}

bool StatuesPool::readStatueFile(const char* path) {
    std::string bytes;
    if (GameFile::readAll(path, bytes) != GameFile::ReadResult::kRead) {
        Korrin::logPrint("readStatueFile", "open file failed");
        return false;
    }
    return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool StatuesPool::decode(const uint8_t* data, std::size_t size) {
    Korrin::ByteReader in(data, size);
    const uint32_t count = in.u32le();
    const int32_t version = in.i32le();
    const uint32_t bodyLength = in.u32le();
    in.skip(kHeaderSize - 12);
    // Dividing the body length, rather than multiplying count, avoids overflow: a 208-byte body
    // admits at most 208 / 104 = 2 records. This also bounds the reserve below by the file's real
    // size.
    if (in.failed() || bodyLength > in.remaining() || count > bodyLength / kRecordSize) {
        Korrin::logPrint("readStatueFile", "header of %zu bytes does not fit: count %u, body %u", size, count,
                         bodyLength);
        return false;
    }
    std::vector<STATUE*> statues;
    statues.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        STATUE* statue = new STATUE();
        statue->id = in.i32le();
        statue->iconFile = std::to_string(statue->id) + ".png";
        statue->pictureDir = in.fixedString(kDirSize);
        statues.push_back(statue);
    }
    mVersion = version;
    // Past the last failure return, so a rejected header never costs the old statues.
    release();
    for (STATUE* statue : statues) put(statue);
    return true;
}

STATUE* StatuesPool::getIconPathByID(int id) {
    for (STATUE* statue : *mList) {
        if (statue->id == id) return statue;
    }
    return nullptr;
}

void StatuesPool::put(STATUE* statue) {
    mList->push_back(statue);
}

void StatuesPool::release() {
    for (STATUE* statue : *mList) delete statue;
    mList->clear();
}
