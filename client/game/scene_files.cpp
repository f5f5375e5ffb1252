#include "client/game/scene_files.h"

#include "client/game/game_file.h"
#include "engine/core/byte_reader.h"
#include "engine/core/byte_writer.h"
#include "engine/core/log.h"

#include <vector>

SceneDataInit* SceneDataInit::sInstance = nullptr;

SceneDataInit* SceneDataInit::getInstance() {
    if (!sInstance) sInstance = new SceneDataInit();
    return sInstance;
}

SceneDataInit::~SceneDataInit() {
    for (Korrin::tag_EQUIP_INFO* record : mList) delete record;
    mList.clear();
    if (sInstance == this) sInstance = nullptr;
}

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
    in.skip(8);
    const uint32_t count = in.u32le();
    in.skip(8);
    const uint32_t bodyLength = in.u32le();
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
    mList.insert(mList.end(), records.begin(), records.end());
    return true;
}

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
