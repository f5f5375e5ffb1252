// tools/file_writers/game_table_writer.h
// Byte writers for the game's small binary tables (".\LevelExp.ini",
// ".\statues.ini", ".\SceneConfig.ini", ".\animaltalk.ini"), laid out from
// their formats independently of the readers under test. The demo-data tool
// writes its tables with them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FileWriters {

struct GradeRow {
    int32_t grade;
    int32_t experience;
    int32_t third;
};
// Little-endian: version, body length, count, then 12-byte records.
std::string levelExpFile(int32_t version, const std::vector<GradeRow>& rows);

struct StatueRow {
    int32_t id;
    std::string pictureDir;  // at most 99 bytes
};
// Little-endian: count, version, body length, 40 unused bytes, then
// 104-byte records (id, 100-byte text).
std::string statuesFile(int32_t version, const std::vector<StatueRow>& rows);

struct EquipRow {
    int32_t id;
    int32_t modelID;
    float placement[7];  // position x, y, z, rotation x, y, z, w
};
// Little-endian: two unused words, count, two unused words, body length,
// then 36-byte records.
std::string sceneConfigFile(const std::vector<EquipRow>& rows);

struct TalkGroupRow {
    uint32_t type;
    std::vector<std::string> texts;
};
// Big-endian: 64 unused bytes, group count, then per group its entry count,
// its type, and per entry 4 unused bytes, the text length and the text.
std::string animalTalkFile(const std::vector<TalkGroupRow>& groups);

}  // namespace FileWriters
