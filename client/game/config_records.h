// client/game/config_records.h
// The records of ".\config.ini" as the configuration pools hold them: models,
// animation frames, camera, light, behaviour scripts, goods catalogue,
// storage icons, grade table, animal attributes, operator experience, script
// entities, birth-site blocks, animal model choices and environment sets.
// Each knows its fixed size in the file; texts are always NUL-terminated.
// Fields the client never reads are carried as the file gives them.
// Plain data; the pools that own them say who may touch them.
#pragma once

#include "engine/math/vector.h"

#include <cstddef>
#include <cstdint>

struct MODELTABLE {
    static constexpr std::size_t kFileSize = 500;
    int32_t modelID;
    int32_t entityType;
    // Animal type for animal models, ornament id for ornaments; 1 marks a
    // talk-billboard model.
    int32_t kind;
    char meshFile[100];
    char meshPack[100];
    char textureFile[100];
    char texturePack[100];
    int32_t renderFlags;
    uint8_t renderOption;
    int32_t frameValues[3];
    uint8_t movable;
    int32_t unread[2];
    uint8_t pickable;
    int32_t collisionType;
    Korrin::Vector3f scale;
    Korrin::Vector3f shadow;
    int32_t goodsID;
    int32_t cribKey;
    int32_t lookumType;
    int32_t renderPriority;
};

// Still, shuffle, couch and touch, in this order.
enum eFrameAction { kFrameStill = 0, kFrameShuffle = 1, kFrameCouch = 2, kFrameTouch = 3 };

struct MODELFRAMEINFOR {
    static constexpr std::size_t kFileSize = 52;
    struct Action {
        uint8_t enabled;
        int32_t firstFrame;
        int32_t lastFrame;
    };
    int32_t modelID;
    Action actions[4];
};

struct CAMERAENTITY {
    static constexpr std::size_t kFileSize = 76;
    int32_t entityID;
    int32_t entityType;
    int32_t value1;
    int32_t value2;
    float floats[3];
    Korrin::Vector3f vectors[3];
};

struct SCRIPTINFOR {
    static constexpr std::size_t kFileSize = 268;
    int32_t id;
    int32_t priority;
    int32_t type;
    char path[256];
};

struct GoodsAnimal {
    static constexpr std::size_t kFileSize = 204;
    int32_t goodsID;
    char picDir[100];
    char picFile[100];
};

struct GoodsOrnament {
    static constexpr std::size_t kFileSize = 204;
    int32_t goodsID;
    char picDir[100];
    char picFile[100];
};

struct GoodsProps {
    static constexpr std::size_t kFileSize = 228;
    int32_t goodsID;
    char picDir[100];
    char picFile[100];
    int32_t propsValue;
    char propsName[20];
};

struct GAMERULE {
    static constexpr std::size_t kFileSize = 268;
    int32_t worldHeight;
    char terrainTexture[256];
    int32_t mealIntervalMinutes;
    uint8_t unread[4];
};

struct ANIMALATTRIBUTE {
    static constexpr std::size_t kFileSize = 72;
    int32_t animalType;
    uint8_t unread[64];
    int32_t birthSiteLookumType;
};

struct OPERATOREXP {
    static constexpr std::size_t kFileSize = 8;
    int32_t key;
    int32_t experience;
};

struct LIGHTENTITY {
    static constexpr std::size_t kFileSize = 108;
    int32_t entityID;
    uint8_t unread[104];
};

struct SCRIPTENTITY {
    static constexpr std::size_t kFileSize = 8;
    int32_t entityID;
    int32_t scriptID;
};

struct Storage_Icon_INFOR {
    static constexpr std::size_t kFileSize = 220;
    int32_t goodsType;
    int32_t goodsID;
    uint8_t unread1[10];
    char picDir[100];
    char picFile[100];
    uint8_t unread2[2];
};

struct GRADE_INFOR {
    static constexpr std::size_t kFileSize = 116;
    int32_t grade;
    // The pen capacity that belongs to the grade.
    int32_t feedNum;
    float price;
    int32_t modelID;
    char picPath[100];
};

struct BirthSiteBlock {
    static constexpr std::size_t kFileSize = 24;
    int32_t key;
    uint8_t flag;
    Korrin::Vector3f position;
};

struct ANIMAL_MODELID {
    static constexpr std::size_t kFileSize = 12;
    int32_t animalType;
    int32_t growType;
    int32_t modelID;
};

struct Env_ModelID {
    static constexpr std::size_t kFileSize = 164;
    static constexpr int kSlots = 20;
    int32_t envID;
    int32_t ornamentIDs[kSlots];
    // modelIDs[i] is the model of ornament ornamentIDs[i].
    int32_t modelIDs[kSlots];
};
