/*
 * Converts two scene files between raw bytes and records: an equipment list in little-endian order
 * and talk groups in big-endian order. Reading loads the whole file into a string and decodes it
 * from memory, checking each count or length against the bytes left before allocating for it.
 * Decoded equipment joins the list owned by the SceneDataInit singleton, while talk groups are
 * handed to the scene configuration pool. Writing builds the full contents first and passes them
 * to GameFile::replaceWhole in one call.
 */
#include "client/game/scene_files.h"

#include "client/game/config_file.h"
#include "client/game/game_file.h"
#include "client/game/scene_config_pool.h"
#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "engine/core/log.h"

#include <vector>

SceneDataInit* SceneDataInit::sInstance = nullptr;

SceneDataInit* SceneDataInit::getInstance() {
    if (!sInstance) sInstance = new SceneDataInit();
    return sInstance;
}

// Frees the records the list owns, then clears sInstance so that a later getInstance builds a new,
// empty object instead of returning a dangling pointer.
SceneDataInit::~SceneDataInit() {
    for (Korrin::tag_EQUIP_INFO* record : mList) delete record;
    mList.clear();
    if (sInstance == this) sInstance = nullptr;
}

// Nothing clears mList here, so reading the same file twice leaves each of its records in the list
// twice.
bool SceneDataInit::readInfo(const char* path) {
    std::string bytes;
    if (GameFile::readAll(path, bytes) != GameFile::ReadResult::kRead) {
        Korrin::logPrint("SceneDataInit::readInfo", "in fopen");
        return false;
    }
    return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool SceneDataInit::decode(const uint8_t* data, std::size_t size) {
    Korrin::ByteReader in(data, size);
    // The 24-byte header holds the record count at offset 8 and the body length at offset 20; the
    // other bytes are skipped, and encode writes them as zero.
    in.skip(8);
    const uint32_t count = in.u32le();
    in.skip(8);
    const uint32_t bodyLength = in.u32le();
    // Dividing the body length avoids count * kRecordSize, which could wrap. A body of 72 bytes
    // allows at most 2 records, so a count of 3 is refused. The loop below relies on this check
    // and does not test for failure again.
    if (in.failed() || bodyLength > in.remaining() || count > bodyLength / kRecordSize) {
        Korrin::logPrint("SceneDataInit::readInfo", "header of %zu bytes does not fit: count %u, body %u", size,
                         count, bodyLength);
        return false;
    }
    std::vector<Korrin::tag_EQUIP_INFO*> records;
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Korrin::tag_EQUIP_INFO* record = new Korrin::tag_EQUIP_INFO();
        record->id = in.i32le();
        record->modelID = in.i32le();
        for (float& f : record->position) f = in.f32le();
        for (float& f : record->rotation) f = in.f32le();
        records.push_back(record);
    }
    // The member list changes only here, after the whole body is decoded, so a refused file leaves
    // the earlier records as they were.
    mList.insert(mList.end(), records.begin(), records.end());
    return true;
}

// The field order and widths must match decode exactly. Two records give a count of 2 and a body
// length of 72.
std::string SceneDataInit::encode(const std::list<Korrin::tag_EQUIP_INFO*>& records) {
    Korrin::ByteWriter out;
    out.u32le(0);
    out.u32le(0);
    out.u32le(static_cast<uint32_t>(records.size()));
    out.u32le(0);
    out.u32le(0);
    out.u32le(static_cast<uint32_t>(records.size() * kRecordSize));
    for (const Korrin::tag_EQUIP_INFO* record : records) {
        out.i32le(record->id);
        out.i32le(record->modelID);
        for (float f : record->position) out.f32le(f);
        for (float f : record->rotation) out.f32le(f);
    }
    return out.take();
}

bool SceneDataInit::writeInfo(const std::list<Korrin::tag_EQUIP_INFO*>& records, const char* path) {
    if (!GameFile::replaceWhole(path, encode(records))) {
        Korrin::logPrint("SceneDataInit::writeInfo", "fopen");
        return false;
    }
    return true;
}

namespace {

// Used when a file is refused halfway. Clearing the vector keeps the caller from seeing pointers
// to freed groups.
void freeGroups(std::vector<tag_Animal_Talk*>& groups) {
    for (tag_Animal_Talk* group : groups) freeAnimalTalk(group);
    groups.clear();
}

}  // namespace

bool decodeAnimalTalk(const uint8_t* data, std::size_t size, std::vector<tag_Animal_Talk*>& groups) {
    // Pointers already in the vector are dropped without being freed, so the caller must not pass
    // groups it still owns.
    groups.clear();
    Korrin::ByteReader in(data, size);
    in.skip(kAnimalTalkHeaderSize);
    // Bounding the count by the bytes left stops the loop from starting on an impossible number of
    // groups: with 40 bytes after the count, at most 5 groups are accepted.
    const uint32_t groupCount = in.u32be();
    // A group takes at least its two counts.
    if (in.failed() || groupCount > in.remaining() / 8) {
        Korrin::logPrint("loadAnimalTalk", "group count does not fit the %zu bytes", size);
        return false;
    }
    for (uint32_t g = 0; g < groupCount; ++g) {
        const uint32_t count = in.u32be();
        const uint32_t type = in.u32be();
        // An entry takes at least its value and its length.
        if (in.failed() || count > in.remaining() / 8) {
            Korrin::logPrint("loadAnimalTalk", "group %u: entry count %u does not fit", g, count);
            freeGroups(groups);
            return false;
        }
        tag_Animal_Talk* group = new tag_Animal_Talk();
        group->type = type;
        group->count = count;
        // The trailing parentheses value-initialise the entries, so a group freed before all its
        // texts are read holds no leftover memory contents.
        group->items = new tag_Animal_Talk_Item[count]();
        // The group joins the vector before its entries are read, so that freeGroups also releases
        // a partly filled one.
        groups.push_back(group);
        for (uint32_t e = 0; e < count; ++e) {
            tag_Animal_Talk_Item& item = group->items[e];
            item.value = in.f32be();
            const uint32_t length = in.u32be();
            if (in.failed() || length > in.remaining()) {
                Korrin::logPrint("loadAnimalTalk", "group %u entry %u: text of %u bytes does not fit", g, e, length);
                freeGroups(groups);
                return false;
            }
            item.length = length;
            // The extra zeroed byte terminates the text and is not counted in length; a length of
            // 0 gives an empty string, not a null pointer.
            item.text = new char[length + 1]();
            in.bytes(item.text, length);
        }
    }
    return true;
}

bool loadAnimalTalkFile(const char* path, CSceneConfigPool* pool) {
    std::string bytes;
    if (!pool || GameFile::readAll(path, bytes) != GameFile::ReadResult::kRead) return false;
    std::vector<tag_Animal_Talk*> groups;
    // Decoding finishes before the pool is touched, so a refused file leaves the pool's groups
    // unchanged.
    if (!decodeAnimalTalk(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), groups)) return false;
    for (tag_Animal_Talk* group : groups) pool->putAnimalTalk(group, static_cast<int>(group->type));
    return true;
}

// The result is always null and the success flag is dropped; the loaded texts are to be found in
// the pool.
tag_Animal_Talk* CFileDecode::loadAnimalTalk() {
    loadAnimalTalkFile(kAnimalTalkFileName, CSceneConfigPool::getInstance());
    return nullptr;
}

void CFileDecode::writeAnimalTalk(const unsigned char* data, unsigned int length) {
    // Null data counts as zero bytes whatever the length says, so the file is then replaced with
    // an empty one.
    std::string bytes(reinterpret_cast<const char*>(data), data ? length : 0);
    if (!GameFile::replaceWhole(kAnimalTalkFileName, bytes)) {
        Korrin::logPrint("CFileDecode::writeAnimalTalk", "cannot write %s", kAnimalTalkFileName);
    }
}
