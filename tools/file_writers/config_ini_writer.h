// tools/file_writers/config_ini_writer.h
// Writes the binary game configuration ".\config.ini" for the demo tools and
// the tests: the 1292-byte header and the 17 fixed-size sections, each field
// placed at its byte offset. Describes records in its own terms, not with the reader's
// structures, so a reader that lays a field out wrongly is caught.
#pragma once

// patchInt32 (md2_writer.h) overwrites a header word to break a file.
#include "tools/file_writers/md2_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FileWriters {

struct IniVector {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t word = 1;
};

struct IniModel {
    int32_t id = 0;
    int32_t entityType = 10;
    int32_t kind = 0;
    std::string mesh, meshPack, texture, texturePack;
    int32_t renderFlags = 0;
    uint8_t renderOption = 0;
    int32_t frameValues[3] = {0, 0, 0};
    uint8_t movable = 0;
    uint8_t pickable = 0;
    int32_t collisionType = 0;
    IniVector scale{1.0f, 1.0f, 1.0f};
    IniVector shadow;
    int32_t goodsId = 0;
    int32_t cribKey = 0;
    int32_t lookumType = 0;
    int32_t renderPriority = 0;
};

struct IniFrameAction {
    uint8_t enabled = 0;
    int32_t first = 0;
    int32_t last = 0;
};

struct IniFrames {
    int32_t modelId = 0;
    IniFrameAction actions[4];  // still, shuffle, couch, touch
};

struct IniCamera {
    int32_t id = 0;
    int32_t type = 65;
    int32_t a = 0, b = 0;
    float floats[3] = {0, 0, 0};
    IniVector vectors[3];
};

struct IniScript {
    int32_t id = 0, priority = 0, type = 0;
    std::string path;
};

struct IniGoods {  // animal and ornament goods; props add the last two
    int32_t goodsId = 0;
    std::string picDir, picFile;
    int32_t propsValue = 0;
    std::string propsName;
};

struct IniGameRule {
    int32_t worldHeight = 0;
    std::string terrain;
    int32_t mealMinutes = 0;
};

struct IniPair {  // animal attribute (type, birth-site kind), operator
                  // experience (key, value), script entity (id, value)
    int32_t first = 0, second = 0;
};

struct IniStorageIcon {
    int32_t goodsType = 0, goodsId = 0;
    std::string picDir, picFile;
    std::string unit;  // GBK, at most 9 bytes: the unit a product is counted in
};

struct IniGrade {
    int32_t grade = 0, feedNum = 0;
    float price = 0.0f;
    int32_t modelId = 0;
    std::string picPath;
};

struct IniBirthSiteBlock {
    int32_t key = 0;
    uint8_t flag = 0;
    IniVector position;
};

struct IniAnimalModel {
    int32_t animalType = 0, growType = 0, modelId = 0;
};

struct IniEnv {
    int32_t id = 0;
    int32_t ornamentIds[20] = {};
    int32_t modelIds[20] = {};
};

struct IniConfig {
    int32_t format = 1;
    std::string ip;
    int32_t port = 0;
    std::string updateUrl;
    std::vector<IniModel> models;
    std::vector<IniFrames> frames;
    std::vector<IniCamera> camera;  // 0 or 1
    std::vector<IniScript> scripts;
    std::vector<IniGoods> goodsAnimals, goodsProps, goodsOrnaments;
    std::vector<IniGameRule> gameRule;  // 0 or 1
    std::vector<IniPair> animalAttributes, operatorExp;
    std::vector<int32_t> light;  // 0 or 1 entity ids
    std::vector<IniPair> scriptEntities;
    std::vector<IniStorageIcon> storageIcons;
    std::vector<IniGrade> grades;
    std::vector<IniBirthSiteBlock> birthSiteBlocks;
    std::vector<IniAnimalModel> animalModels;
    std::vector<IniEnv> environments;
};

// Header offsets a test may patch to break a file.
constexpr std::size_t kIniHeaderSize = 1292;
constexpr std::size_t kIniBodyLengthOffset = 4;

std::string writeConfigIni(const IniConfig& config);

}  // namespace FileWriters
