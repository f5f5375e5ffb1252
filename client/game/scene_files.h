// client/game/scene_files.h
// The equipment file ".\SceneConfig.ini" (the farm's fixed ornaments and
// their placement): SceneDataInit reads it when the farm entity manager is
// made, and the ornament applier places its records at game entry.
// SceneDataInit is a lazily created singleton; read on the window thread,
// then walked under the engine lock.
#pragma once

#include "client/game/equip_info.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

class SceneDataInit {
public:
    static constexpr const char* kFileName = ".\\SceneConfig.ini";
    static constexpr std::size_t kHeaderSize = 24;
    static constexpr std::size_t kRecordSize = 36;

    static SceneDataInit* getInstance();
    ~SceneDataInit();
    SceneDataInit(const SceneDataInit&) = delete;
    SceneDataInit& operator=(const SceneDataInit&) = delete;

    // Appends the file's records in file order. A missing file adds nothing;
    // a file whose counts do not fit its bytes is refused whole (logged).
    bool readInfo(const char* path);
    bool decode(const uint8_t* data, std::size_t size);
    // Writes an equipment file of the records in list order; false (logged,
    // old file kept) when it cannot be written.
    static bool writeInfo(const std::list<Korrin::tag_EQUIP_INFO*>& records, const char* path);
    static std::string encode(const std::list<Korrin::tag_EQUIP_INFO*>& records);

    std::list<Korrin::tag_EQUIP_INFO*>& getList() { return mList; }

private:
    SceneDataInit() = default;

    std::list<Korrin::tag_EQUIP_INFO*> mList;

    static SceneDataInit* sInstance;
};
