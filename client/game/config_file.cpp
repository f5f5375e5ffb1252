// client/game/config_file.cpp
#include "client/game/config_file.h"

#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/scene_config_pool.h"
#include "protocol/byte_reader.h"
#include "engine/core/log.h"
#include "platform/path.h"

#include <cstdio>
#include <cstring>
#include <vector>

CFileDecode* CFileDecode::sInstance = nullptr;

namespace {

constexpr const char* kTag = "CFileDecode";
constexpr int32_t kFormat = 1;

// The 17 body sections in the order the body holds them.
enum Section {
    // The values index kSections and the counts in decodeData, so a section added here needs its
    // table row and its readSection call at the same place in the order. kSectionCount stays last
    // because it sizes both arrays.
    kModels, kFrames, kCamera, kScripts, kGoodsAnimals, kGoodsProps, kGoodsOrnaments, kGameRule,
    kAnimalAttributes, kOperatorExp, kLight, kScriptEntities, kStorageIcons, kGrades,
    kBirthSiteBlocks, kAnimalModelIDs, kEnvironments, kSectionCount
};

struct SectionLayout {
    std::size_t countOffset;  // header offset of its count or "present" word
    // Bytes one record takes in the file. It has to equal what the matching read() consumes;
    // otherwise every later record and section is read from the wrong place.
    std::size_t recordSize;
    bool single;              // a present word: at most one record
};

// Rows follow the body order, which is not the header order: the camera is third in the body but
// its word is at 48, while the scripts after it have theirs at 20. An offset therefore cannot be
// worked out from the row number.
constexpr SectionLayout kSections[kSectionCount] = {
    {12, MODELTABLE::kFileSize, false},
    {16, MODELFRAMEINFOR::kFileSize, false},
    {48, CAMERAENTITY::kFileSize, true},
    {20, SCRIPTINFOR::kFileSize, false},
    {24, GoodsAnimal::kFileSize, false},
    {28, GoodsProps::kFileSize, false},
    {32, GoodsOrnament::kFileSize, false},
    {56, GAMERULE::kFileSize, true},
    {36, ANIMALATTRIBUTE::kFileSize, false},
    {40, OPERATOREXP::kFileSize, false},
    {52, LIGHTENTITY::kFileSize, true},
    {60, SCRIPTENTITY::kFileSize, false},
    {44, Storage_Icon_INFOR::kFileSize, false},
    {64, GRADE_INFOR::kFileSize, false},
    {68, BirthSiteBlock::kFileSize, false},
    {72, ANIMAL_MODELID::kFileSize, false},
    {76, Env_ModelID::kFileSize, false},
};

int32_t headerWord(const uint8_t* header, std::size_t offset) {
    Korrin::ByteReader in(header + offset, 4);
    return in.i32le();
}

// A fixed-size text field, always terminated inside its array.
void readText(Korrin::ByteReader& in, char* out, std::size_t width) {
    in.bytes(out, width);
    // The last byte of the field is overwritten, so at most width - 1 characters survive.
    out[width - 1] = '\0';
}

Korrin::Vector3f readVector(Korrin::ByteReader& in) {
    Korrin::Vector3f v;
    // A vector takes 16 bytes in the file: the word kept in refCount comes before the three floats
    // and must be read to reach them.
    v.refCount = in.i32le();
    v.x = in.f32le();
    v.y = in.f32le();
    v.z = in.f32le();
    return v;
}

// Flag bytes stand in a 4-byte slot.
uint8_t readFlag(Korrin::ByteReader& in) {
    const uint8_t flag = in.u8();
    // The three filler bytes must be passed over, or the next field would start inside this slot.
    in.skip(3);
    return flag;
}

// The read overloads take their fields strictly in file order, and the reader only moves forward,
// so statements cannot be swapped or left out. readSection picks the overload by record type.
void read(Korrin::ByteReader& in, MODELTABLE& r) {
    r.modelID = in.i32le();
    r.entityType = in.i32le();
    r.kind = in.i32le();
    readText(in, r.meshFile, sizeof r.meshFile);
    readText(in, r.meshPack, sizeof r.meshPack);
    readText(in, r.textureFile, sizeof r.textureFile);
    readText(in, r.texturePack, sizeof r.texturePack);
    r.renderFlags = in.i32le();
    r.renderOption = readFlag(in);
    for (int32_t& v : r.frameValues) v = in.i32le();
    r.movable = readFlag(in);
    // Kept only to bring the reader to the pickable flag.
    for (int32_t& v : r.unread) v = in.i32le();
    r.pickable = readFlag(in);
    r.collisionType = in.i32le();
    r.scale = readVector(in);
    r.shadow = readVector(in);
    r.goodsID = in.i32le();
    r.cribKey = in.i32le();
    r.lookumType = in.i32le();
    r.renderPriority = in.i32le();
}

void read(Korrin::ByteReader& in, MODELFRAMEINFOR& r) {
    r.modelID = in.i32le();
    for (MODELFRAMEINFOR::Action& action : r.actions) {
        action.enabled = readFlag(in);
        action.firstFrame = in.i32le();
        action.lastFrame = in.i32le();
    }
}

void read(Korrin::ByteReader& in, CAMERAENTITY& r) {
    r.entityID = in.i32le();
    r.entityType = in.i32le();
    r.value1 = in.i32le();
    r.value2 = in.i32le();
    for (float& f : r.floats) f = in.f32le();
    for (Korrin::Vector3f& v : r.vectors) v = readVector(in);
}

void read(Korrin::ByteReader& in, SCRIPTINFOR& r) {
    r.id = in.i32le();
    r.priority = in.i32le();
    r.type = in.i32le();
    readText(in, r.path, sizeof r.path);
}

template <typename Goods>
void readGoods(Korrin::ByteReader& in, Goods& r) {
    // The part the three goods records share; GoodsProps reads its own value and name after it.
    r.goodsID = in.i32le();
    readText(in, r.picDir, sizeof r.picDir);
    readText(in, r.picFile, sizeof r.picFile);
}

void read(Korrin::ByteReader& in, GoodsAnimal& r) { readGoods(in, r); }
void read(Korrin::ByteReader& in, GoodsOrnament& r) { readGoods(in, r); }

void read(Korrin::ByteReader& in, GoodsProps& r) {
    readGoods(in, r);
    r.propsValue = in.i32le();
    readText(in, r.propsName, sizeof r.propsName);
}

void read(Korrin::ByteReader& in, GAMERULE& r) {
    r.worldHeight = in.i32le();
    readText(in, r.terrainTexture, sizeof r.terrainTexture);
    r.mealIntervalMinutes = in.i32le();
    in.bytes(r.unread, sizeof r.unread);
}

void read(Korrin::ByteReader& in, ANIMALATTRIBUTE& r) {
    r.animalType = in.i32le();
    // These bytes lie between two used fields, so they have to be consumed before
    // birthSiteLookumType.
    in.bytes(r.unread, sizeof r.unread);
    r.birthSiteLookumType = in.i32le();
}

void read(Korrin::ByteReader& in, OPERATOREXP& r) {
    r.key = in.i32le();
    r.experience = in.i32le();
}

void read(Korrin::ByteReader& in, LIGHTENTITY& r) {
    r.entityID = in.i32le();
    in.bytes(r.unread, sizeof r.unread);
}

void read(Korrin::ByteReader& in, SCRIPTENTITY& r) {
    r.entityID = in.i32le();
    r.scriptID = in.i32le();
}

void read(Korrin::ByteReader& in, Storage_Icon_INFOR& r) {
    r.goodsType = in.i32le();
    r.goodsID = in.i32le();
    in.bytes(r.unread1, sizeof r.unread1);
    readText(in, r.picDir, sizeof r.picDir);
    readText(in, r.picFile, sizeof r.picFile);
    in.bytes(r.unread2, sizeof r.unread2);
}

void read(Korrin::ByteReader& in, GRADE_INFOR& r) {
    r.grade = in.i32le();
    r.feedNum = in.i32le();
    r.price = in.f32le();
    r.modelID = in.i32le();
    readText(in, r.picPath, sizeof r.picPath);
}

void read(Korrin::ByteReader& in, BirthSiteBlock& r) {
    r.key = in.i32le();
    r.flag = readFlag(in);
    r.position = readVector(in);
}

void read(Korrin::ByteReader& in, ANIMAL_MODELID& r) {
    r.animalType = in.i32le();
    r.growType = in.i32le();
    r.modelID = in.i32le();
}

void read(Korrin::ByteReader& in, Env_ModelID& r) {
    r.envID = in.i32le();
    // All ornament ids come first and then all model ids; they are not stored as pairs.
    for (int32_t& v : r.ornamentIDs) v = in.i32le();
    for (int32_t& v : r.modelIDs) v = in.i32le();
}

// Reads `count` records of one section, handing each to `put`, which
// returns whether its pool took the record; a record not taken is freed.
template <typename Record, typename Put>
void readSection(Korrin::ByteReader& in, int64_t count, Put put) {
    for (int64_t i = 0; i < count; ++i) {
        Record* record = new Record();
        read(in, *record);
        // The return value of put decides ownership. A pool that keeps the pointer must answer
        // true, or it would be left with a deleted record; answering false without keeping it lets
        // the record be freed here.
        if (!put(record)) delete record;
    }
}

}  // namespace

CFileDecode* CFileDecode::getInstance() {
    if (!sInstance) sInstance = new CFileDecode();
    return sInstance;
}

CFileDecode::CFileDecode() : mOcean(CGameDataOcean::getInstance()) {}

CFileDecode::~CFileDecode() {
    if (sInstance == this) sInstance = nullptr;
}

bool CFileDecode::decodeFile(const char* path) {
    if (!path) return false;
    std::FILE* file = std::fopen(Platform::toLocalPath(path).c_str(), "rb");
    if (!file) {
        Korrin::logPrint(kTag, "cannot open %s", path);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error, so only this tells a complete file from a
    // cut one. It must be asked before fclose ends the stream.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        Korrin::logPrint(kTag, "cannot read %s", path);
        return false;
    }
    // An empty file goes through as well: its zeroed header gives format 0, which decodeData
    // refuses.
    return decodeData(bytes.data(), bytes.size());
}

bool CFileDecode::decodeData(const uint8_t* data, std::size_t size) {
    // Works in three stages: the address and port are stored, the header is checked against the
    // size, and only then are the pools emptied and refilled from the body.
    if (!data) size = 0;
    // A short header reads as zeros past its end, as the file gives it.
    uint8_t header[kHeaderSize] = {};
    if (size > 0) std::memcpy(header, data, size < kHeaderSize ? size : kHeaderSize);

    CSceneConfigPool* scene = mOcean->getSceneConfigPool();
    char ip[kIPSize];
    std::memcpy(ip, header + kIPOffset, kIPSize);
    ip[kIPSize - 1] = '\0';
    // Address and port are set before any check, so they change even when the file is then
    // refused; a false result leaves only the other settings as they were.
    scene->setIP(ip);
    scene->setPort(headerWord(header, kPortOffset));

    const int32_t format = headerWord(header, 0);
    if (format != kFormat) {
        Korrin::logPrint(kTag, "format %d is not %d", format, kFormat);
        return false;
    }
    // Must come before the body check, where size - kHeaderSize is unsigned and would wrap for a
    // shorter file.
    if (size < kHeaderSize) {
        Korrin::logPrint(kTag, "header cut at %zu of %zu bytes", size, kHeaderSize);
        return false;
    }
    const int32_t bodyLength = headerWord(header, 4);
    // The body may be shorter than what follows the header; bytes after it are ignored.
    if (bodyLength < 0 || static_cast<uint64_t>(bodyLength) > size - kHeaderSize) {
        Korrin::logPrint(kTag, "body of %d bytes, %zu there", bodyLength, size - kHeaderSize);
        return false;
    }

    // Every section must fit the body exactly before anything is replaced.
    int64_t counts[kSectionCount];
    // Summed in 64 bits, since a large count times its record size could wrap in 32 bits and match
    // bodyLength by chance.
    int64_t needed = 0;
    for (int s = 0; s < kSectionCount; ++s) {
        const int32_t word = headerWord(header, kSections[s].countOffset);
        // For a list, 3 means three records and 0 or -5 none. For a single section any nonzero
        // word means one record, so 3 gives 1 here and -1 gets its 1 from the next line.
        counts[s] = word <= 0 ? 0 : (kSections[s].single ? 1 : word);
        if (kSections[s].single && word < 0) counts[s] = 1;
        needed += counts[s] * static_cast<int64_t>(kSections[s].recordSize);
    }
    // An exact match means the reads below use up the body without running past its end. With all
    // counts zero, a body length of 0 is accepted and the pools released below are simply left
    // empty.
    if (needed != bodyLength) {
        Korrin::logPrint(kTag, "sections need %lld bytes, body holds %d", static_cast<long long>(needed),
                         bodyLength);
        return false;
    }

    CGoodsConfigPool* goods = mOcean->getGoodsConfigPool();
    CGameScriptPool* scripts = mOcean->getScriptPool();
    // From here on nothing returns false. The checks come first so that a refused file leaves the
    // earlier content of these pools in place.
    goods->releaseGoodsAnimal();
    scene->releaseModelMap();
    scene->releaseCameraEntity();
    scripts->releaseScript();
    scene->releaseModelFrameMap();
    scene->releaseAnimalAttriMap();
    scene->releaseOperatorExpMap();
    scene->releaseGameRule();
    scene->releaseLightEntity();
    scene->releaseScriptList();
    goods->releaseGoodsOrnament();
    goods->releaseProps();
    goods->releaseListStorageIcon();
    goods->releaseGradeVec();
    scene->releaseBirthBlock();
    scene->releaseAnimalModelInfo();

    Korrin::ByteReader in(data + kHeaderSize, static_cast<std::size_t>(bodyLength));
    readSection<MODELTABLE>(in, counts[kModels], [scene](MODELTABLE* m) {
        bool kept = false;
        // One record can go to both places: kind 1 with modelID 7 is offered as a billboard model
        // and as a model. With another kind and modelID -1 it goes to neither and is freed.
        if (m->kind == 1) kept = scene->putTalkBillBoardModel(m);
        // putModel stands on the left so that it runs even when kept is already true; the other
        // way round, || would skip it.
        if (m->modelID != -1) kept = scene->putModel(m) || kept;
        return kept;
    });
    readSection<MODELFRAMEINFOR>(in, counts[kFrames], [scene](MODELFRAMEINFOR* r) { return scene->putFrameInfo(r); });
    readSection<CAMERAENTITY>(in, counts[kCamera], [scene](CAMERAENTITY* r) {
        scene->setCameraValus(r);
        // The setter reports nothing, so true is returned for it to say that the scene now holds
        // the record and readSection must not delete it. The other sections without a result do
        // the same.
        return true;
    });
    readSection<SCRIPTINFOR>(in, counts[kScripts], [scripts](SCRIPTINFOR* r) {
        scripts->putScript(r);
        return true;
    });
    readSection<GoodsAnimal>(in, counts[kGoodsAnimals], [goods](GoodsAnimal* r) { return goods->putGoodsAnimal(r); });
    readSection<GoodsProps>(in, counts[kGoodsProps], [goods](GoodsProps* r) { return goods->putProps(r); });
    readSection<GoodsOrnament>(in, counts[kGoodsOrnaments],
                               [goods](GoodsOrnament* r) { return goods->putGoodsOrnament(r); });
    readSection<GAMERULE>(in, counts[kGameRule], [scene](GAMERULE* r) {
        scene->setGameRuleInfor(r);
        return true;
    });
    readSection<ANIMALATTRIBUTE>(in, counts[kAnimalAttributes],
                                 [scene](ANIMALATTRIBUTE* r) { return scene->putAnimalAttri(r); });
    readSection<OPERATOREXP>(in, counts[kOperatorExp], [scene](OPERATOREXP* r) { return scene->putOperatorExt(r); });
    readSection<LIGHTENTITY>(in, counts[kLight], [scene](LIGHTENTITY* r) {
        scene->setLightEntity(r);
        return true;
    });
    readSection<SCRIPTENTITY>(in, counts[kScriptEntities], [scene](SCRIPTENTITY* r) {
        scene->putScriptEntity(r);
        return true;
    });
    readSection<Storage_Icon_INFOR>(in, counts[kStorageIcons], [goods](Storage_Icon_INFOR* r) {
        goods->putStorageIconInfor(r);
        return true;
    });
    readSection<GRADE_INFOR>(in, counts[kGrades], [goods](GRADE_INFOR* r) {
        goods->putGradeInfor(r);
        return true;
    });
    // The pool keeps copies of these two.
    readSection<BirthSiteBlock>(in, counts[kBirthSiteBlocks], [scene](BirthSiteBlock* r) {
        scene->putBirthSiteBlock(r);
        // False is no failure here: it has readSection free the temporary record once its content
        // has been copied.
        return false;
    });
    readSection<ANIMAL_MODELID>(in, counts[kAnimalModelIDs], [scene](ANIMAL_MODELID* r) {
        scene->putAnimalModelID(r);
        return false;
    });
    readSection<Env_ModelID>(in, counts[kEnvironments], [scene](Env_ModelID* r) { return scene->putEnvInfo(r); });
    return true;
}
