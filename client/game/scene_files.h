// client/game/scene_files.h
// Two small files of the farm scene. The equipment file ".\SceneConfig.ini"
// (the farm's fixed ornaments and their placement): SceneDataInit reads it
// when the farm entity manager is made, and the ornament applier places its
// records at game entry. The talk file ".\animaltalk.ini" (big-endian): the
// texts animals say, by talk type, loaded into the scene configuration pool
// when the game starts (CFileDecode::loadAnimalTalk).
// SceneDataInit is a lazily created singleton; read on the window thread,
// then walked under the engine lock. The talk reader runs on the window
// thread before the replies that also fill the talk groups.
#pragma once

#include "client/game/equip_info.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CSceneConfigPool;
struct tag_Animal_Talk;

constexpr const char* kAnimalTalkFileName = ".\\animaltalk.ini";
constexpr std::size_t kAnimalTalkHeaderSize = 64;

// The talk file's groups, in file order (made with new, freed with
// freeAnimalTalk); all or none: a count or length that does not fit the data
// refuses the file (logged) and `groups` stays empty.
bool decodeAnimalTalk(const uint8_t* data, std::size_t size, std::vector<tag_Animal_Talk*>& groups);
// Reads a talk file into `pool` (a later group replaces one of its type);
// false when it is missing or refused.
bool loadAnimalTalkFile(const char* path, CSceneConfigPool* pool);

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
