// The configuration reader: every section into its pool at the right offsets,
// refusals that leave the pools untouched, bounded texts.
#include "client/game/config_file.h"

#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/scene_config_pool.h"
#include "tests/support/temp_dir.h"
#include "tools/file_writers/config_ini_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using FileWriters::IniConfig;

// Fills every section with values that differ from one another, so a field read at a wrong offset
// shows up as a wrong number or text. Tests that need a special file change a copy of this one.
IniConfig fullConfig() {
    IniConfig c;
    c.ip = "10.1.2.3";
    c.port = 8080;
    c.updateUrl = "http://update.example/check";
    FileWriters::IniModel cow;
    cow.id = 501;
    cow.kind = 3;
    cow.mesh = "cow.md2";
    cow.meshPack = "MRes.vxt";
    cow.texture = "cow.png";
    cow.texturePack = "TUIRes.vxt";
    cow.renderFlags = 0x48;
    cow.renderOption = 1;
    cow.frameValues[2] = 33;
    cow.movable = 1;
    cow.pickable = 1;
    cow.collisionType = 1001;
    cow.scale = {2.0f, 3.0f, 4.0f};
    cow.shadow = {0.5f, -1.0f, 0.25f};
    cow.goodsId = 40051;
    cow.cribKey = 2;
    cow.lookumType = 21;
    cow.renderPriority = 7;
    // Kind 1 files a model as a talk billboard as well. This one has a real id and must be found
    // in both maps.
    FileWriters::IniModel bubble;
    bubble.id = 5;
    bubble.kind = 1;
    bubble.mesh = "bubble.md2";
    // With id -1 it is kept out of the model map, yet kind 1 still files it under -1 as a
    // billboard.
    FileWriters::IniModel looseBubble;
    looseBubble.id = -1;
    looseBubble.kind = 1;
    looseBubble.mesh = "loose.md2";
    // Neither a usable id nor kind 1, so it lands in no map. It still takes up a record in the
    // file and counts among the four models.
    FileWriters::IniModel dropped;
    dropped.id = -1;
    c.models = {cow, bubble, looseBubble, dropped};
    FileWriters::IniFrames frames;
    frames.modelId = 501;
    frames.actions[2] = {1, 10, 19};
    c.frames = {frames};
    FileWriters::IniCamera camera;
    camera.id = 9001;
    camera.a = 4;
    camera.floats[1] = 45.0f;
    camera.vectors[2] = {0.0f, 1.0f, 0.0f};
    c.camera = {camera};
    c.scripts = {{1, 2, 2, "scripts/cow.so"}, {2, 1, 1, "scripts/pig.so"}};
    // Both records have id 40051; the first must win, so cow.png is expected later and second.png
    // is not.
    c.goodsAnimals = {{40051, "animal", "cow.png", 0, ""}, {40051, "animal", "second.png", 0, ""}};
    c.goodsProps = {{30001, "props", "feed.png", 6, "Speed"}};
    c.goodsOrnaments = {{60001, "orn", "fence.png", 0, ""}};
    c.gameRule = {{300, "terrain.png", 240}};
    c.animalAttributes = {{3, 21}};
    c.operatorExp = {{1007, 15}};
    c.light = {9002};
    c.scriptEntities = {{9003, 1}, {9004, 2}};
    c.storageIcons = {{53, 701, "store", "milk.png", "\xBD\xEF"}};  // 斤
    c.grades = {{1, 20, 5.0f, 800, "pen1.png"}, {10, 40, 7.5f, 801, "pen2.png"}, {20, 60, 12.9f, 802, "pen3.png"}};
    c.birthSiteBlocks = {{20, 1, {1.0f, 2.0f, 3.0f}}, {21, 0, {4.0f, 5.0f, 6.0f}}};
    c.animalModels = {{3, 0, 500}, {3, 1, 501}, {3, 2, 502}};
    // Setting just the first and last of the twenty slots reveals a shift at either end of the two
    // arrays.
    FileWriters::IniEnv env;
    env.id = 1;
    env.ornamentIds[0] = 4;
    env.modelIds[0] = 880;
    env.ornamentIds[19] = 5;
    env.modelIds[19] = 881;
    c.environments = {env};
    return c;
}

class ConfigFileTest : public ::testing::Test {
protected:
    // The three pools have no delete of their own here, although tests such as the refused format
    // rely on finding them empty at the start.
    void TearDown() override {
        delete CFileDecode::getInstance();
        delete CGameDataOcean::getInstance();
    }
    // Passes the string's own size, so zero bytes inside the file do not cut it short.
    bool decode(const std::string& bytes) {
        return reader->decodeData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    CFileDecode* reader = CFileDecode::getInstance();
    CSceneConfigPool* scene = CSceneConfigPool::getInstance();
    CGoodsConfigPool* goods = CGoodsConfigPool::getInstance();
    CGameScriptPool* scripts = CGameScriptPool::getInstance();
};

TEST_F(ConfigFileTest, GeneratedFileLoadsEverySectionIntoItsPool) {
    TestSupport::TempDir dir;
    const std::string path = dir.write("config.ini", FileWriters::writeConfigIni(fullConfig()));
    // Asserted rather than expected, because the checks below dereference what the pools return.
    ASSERT_TRUE(reader->decodeFile(path.c_str()));

    EXPECT_STREQ(scene->getIP(), "10.1.2.3");
    EXPECT_EQ(scene->getPort(), 8080);

    const MODELTABLE* cow = scene->searchModel(501);
    ASSERT_NE(cow, nullptr);
    // fullConfig() never sets this field, so 10 is a default and not a value from the test data.
    EXPECT_EQ(cow->entityType, 10);
    EXPECT_EQ(cow->kind, 3);
    EXPECT_STREQ(cow->meshFile, "cow.md2");
    EXPECT_STREQ(cow->meshPack, "MRes.vxt");
    EXPECT_STREQ(cow->textureFile, "cow.png");
    EXPECT_STREQ(cow->texturePack, "TUIRes.vxt");
    EXPECT_EQ(cow->renderFlags, 0x48);
    EXPECT_EQ(cow->renderOption, 1);
    EXPECT_EQ(cow->frameValues[2], 33);
    EXPECT_EQ(cow->movable, 1);
    EXPECT_EQ(cow->pickable, 1);
    EXPECT_EQ(cow->collisionType, 1001);
    EXPECT_FLOAT_EQ(cow->scale.z, 4.0f);
    EXPECT_FLOAT_EQ(cow->shadow.y, -1.0f);
    EXPECT_EQ(cow->shadow.refCount, 1);
    EXPECT_EQ(cow->goodsID, 40051);
    EXPECT_EQ(cow->cribKey, 2);
    EXPECT_EQ(cow->lookumType, 21);
    EXPECT_EQ(cow->renderPriority, 7);

    // Of the four models only 501 and 5 have an id other than -1.
    EXPECT_EQ(scene->getModelMap().size(), 2u);
    EXPECT_EQ(scene->getTalkBillBoardModelInfo(5), scene->searchModel(5));
    ASSERT_NE(scene->getTalkBillBoardModelInfo(-1), nullptr);
    EXPECT_STREQ(scene->getTalkBillBoardModelInfo(-1)->meshFile, "loose.md2");

    const MODELFRAMEINFOR* frames = scene->getFrameInfor(501);
    ASSERT_NE(frames, nullptr);
    // Action index 2 was written as {1, 10, 19}: enabled, first frame, last frame. Actions that
    // were not set read as disabled, as the touch action shows.
    EXPECT_EQ(frames->actions[kFrameCouch].enabled, 1);
    EXPECT_EQ(frames->actions[kFrameCouch].firstFrame, 10);
    EXPECT_EQ(frames->actions[kFrameCouch].lastFrame, 19);
    EXPECT_EQ(frames->actions[kFrameTouch].enabled, 0);

    ASSERT_NE(scene->getCameraEntity(), nullptr);
    EXPECT_EQ(scene->getCameraEntity()->entityID, 9001);
    EXPECT_EQ(scene->getCameraEntity()->value1, 4);
    EXPECT_FLOAT_EQ(scene->getCameraEntity()->floats[1], 45.0f);
    EXPECT_FLOAT_EQ(scene->getCameraEntity()->vectors[2].y, 1.0f);

    ASSERT_EQ(scripts->getVecScript().size(), 2u);
    EXPECT_STREQ(scripts->getVecScript()[1]->path, "scripts/pig.so");
    EXPECT_EQ(scripts->getVecScript()[0]->priority, 2);

    EXPECT_STREQ(goods->getGoodsAnimalInfor(40051)->picFile, "cow.png");
    EXPECT_EQ(goods->getGoodsPropsInfor(30001)->propsValue, 6);
    EXPECT_STREQ(goods->getGoodsPropsInfor(30001)->propsName, "Speed");
    EXPECT_STREQ(goods->getGoodsOrnamentInfor(60001)->picDir, "orn");

    ASSERT_NE(scene->getGameRuleInfor(), nullptr);
    EXPECT_EQ(scene->getGameRuleInfor()->worldHeight, 300);
    EXPECT_STREQ(scene->getGameRuleInfor()->terrainTexture, "terrain.png");
    EXPECT_EQ(scene->getGameRuleInfor()->mealIntervalMinutes, 240);
    EXPECT_EQ(scene->getAnimalAttriInfor(3)->birthSiteLookumType, 21);
    EXPECT_EQ(scene->getOperatorExpInfor(1007)->experience, 15);
    EXPECT_EQ(scene->getLightEntity()->entityID, 9002);
    ASSERT_EQ(scene->getScriptEntityList().size(), 2u);
    // The last record is checked because a wrong record size would leave the first one right and
    // shift those after it.
    EXPECT_EQ(scene->getScriptEntityList().back()->entityID, 9004);
    EXPECT_EQ(scene->getScriptEntityList().back()->scriptID, 2);
    EXPECT_STREQ(goods->getStorageIconInfor(53, 701)->picFile, "milk.png");
    EXPECT_STREQ(goods->getStorageIconInfor(53, 701)->picDir, "store");
    // Compares three bytes so that the terminator after the two text bytes is checked as well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(goods->getStorageIconInfor(53, 701)->unread1), 3),
              std::string("\xBD\xEF\0", 3));

    // The grade records start at 1, 10 and 20, so grade 12 uses the one for 10, which allows 40.
    EXPECT_EQ(goods->getFeedNumByGrade(12), 40);
    EXPECT_TRUE(goods->isUpdateAvailable(12, 30));
    // Grade 12 allows 40, so an upgrade is open at 30 but not once 40 is reached.
    EXPECT_FALSE(goods->isUpdateAvailable(12, 40));
    // From 40 the next step is the record with 60, whose price 12.9 is cut to 12, not rounded to
    // 13.
    EXPECT_EQ(goods->getUpdatePrice(40), 12);
    EXPECT_STREQ(goods->getPicPathByModelId(801), "pen2.png");

    std::list<BirthSiteBlock*> nests;
    scene->getBirthSiteBlock(nests, 21);
    ASSERT_EQ(nests.size(), 1u);
    EXPECT_FLOAT_EQ(nests.front()->position.z, 6.0f);
    scene->getBirthSiteBlock(nests, 20);
    // The list is not cleared between the two calls, so the block for 20 is read from the back.
    EXPECT_EQ(nests.back()->flag, 1);

    EXPECT_EQ(scene->getAnimalModelID(3, 0), 500);
    // No model is given for 5; the search falls back to the highest one present, 2, which has
    // model 502.
    EXPECT_EQ(scene->getAnimalModelID(3, 5), 502);
    const Env_ModelID* env = scene->getEnvInfo(1);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->ornamentIDs[19], 5);
    EXPECT_EQ(env->modelIDs[19], 881);
    EXPECT_EQ(env->modelIDs[0], 880);
}

TEST_F(ConfigFileTest, FormatOtherThanOneIsRefusedAfterTheAddressIsTaken) {
    IniConfig c = fullConfig();
    c.format = 2;
    c.ip = "192.168.0.9";
    c.port = 81;
    // The address is stored before the format is checked, so a refused file still changes the IP
    // and port, but no section after them is loaded.
    EXPECT_FALSE(decode(FileWriters::writeConfigIni(c)));
    EXPECT_STREQ(scene->getIP(), "192.168.0.9");
    EXPECT_EQ(scene->getPort(), 81);
    EXPECT_TRUE(scene->getModelMap().empty());
}

// A single record that is absent must take no bytes. The scripts, animal attributes and script
// entities are checked because they come after the missing camera, game rule and light, and would
// be misread if those were skipped over.
TEST_F(ConfigFileTest, AbsentSingleRecordsLetTheNextSectionFollow) {
    IniConfig c = fullConfig();
    c.camera.clear();
    c.light.clear();
    c.gameRule.clear();
    ASSERT_TRUE(decode(FileWriters::writeConfigIni(c)));
    EXPECT_EQ(scene->getCameraEntity(), nullptr);
    EXPECT_EQ(scene->getLightEntity(), nullptr);
    EXPECT_EQ(scene->getGameRuleInfor(), nullptr);
    EXPECT_STREQ(scripts->getVecScript()[0]->path, "scripts/cow.so");
    EXPECT_EQ(scene->getAnimalAttriInfor(3)->birthSiteLookumType, 21);
    EXPECT_EQ(scene->getScriptEntityList().front()->entityID, 9003);
}

TEST_F(ConfigFileTest, SecondFileReplacesAllButTheEnvironments) {
    ASSERT_TRUE(decode(FileWriters::writeConfigIni(fullConfig())));
    IniConfig second;
    FileWriters::IniModel pig;
    pig.id = 600;
    second.models = {pig};
    // Environment 1 is already held from the first file, so its new value 999 must be ignored.
    // Environment 2 is new and gets added, which makes two.
    FileWriters::IniEnv again;
    again.id = 1;
    again.modelIds[0] = 999;
    FileWriters::IniEnv added;
    added.id = 2;
    second.environments = {again, added};
    ASSERT_TRUE(decode(FileWriters::writeConfigIni(second)));
    EXPECT_EQ(scene->searchModel(501), nullptr);
    EXPECT_NE(scene->searchModel(600), nullptr);
    EXPECT_TRUE(scene->getTalkBillBoardMap().empty());
    EXPECT_EQ(scene->getCameraEntity(), nullptr);
    EXPECT_TRUE(scripts->getVecScript().empty());
    EXPECT_TRUE(goods->getGoodsAnimalMap().empty());
    EXPECT_TRUE(goods->getGradeVec().empty());
    EXPECT_TRUE(scene->getAnimalModelIDList().empty());
    EXPECT_EQ(scene->getEnvMap().size(), 2u);
    EXPECT_EQ(scene->getEnvInfo(1)->modelIDs[0], 880);
}

TEST_F(ConfigFileTest, CountsThatDoNotFitTheBodyLeaveThePoolsAsTheyWere) {
    // Loads a good file first, so that the checks in the loop can tell pools left alone from pools
    // that were emptied before the refusal.
    ASSERT_TRUE(decode(FileWriters::writeConfigIni(fullConfig())));
    const std::string good = FileWriters::writeConfigIni(fullConfig());
    // Offset 12 holds the model count, 4 in the good file, and offset 64 the grade count, 3. One
    // record less is refused too, since the body then has bytes left over. 0x7fffffff is there
    // because such a count times a record size does not fit in 32 bits.
    const struct { const char* what; std::size_t offset; int32_t value; } cases[] = {
        {"one model more", 12, 5},
        {"one model less", 12, 3},
        {"huge model count", 12, 0x7fffffff},
        {"one grade more", 64, 4},
        {"negative body length", FileWriters::kIniBodyLengthOffset, -1},
        {"body longer than the file", FileWriters::kIniBodyLengthOffset, 1 << 30},
    };
    for (const auto& c : cases) {
        // Starts from the good bytes each time, so that exactly one field is wrong per case.
        std::string bad = good;
        FileWriters::patchInt32(bad, c.offset, c.value);
        EXPECT_FALSE(decode(bad)) << c.what;
        EXPECT_NE(scene->searchModel(501), nullptr) << c.what;
        EXPECT_EQ(goods->getGradeVec().size(), 3u) << c.what;
        EXPECT_EQ(scripts->getVecScript().size(), 2u) << c.what;
    }
}

TEST_F(ConfigFileTest, EveryTruncatedPrefixIsRefused) {
    const std::string good = FileWriters::writeConfigIni(fullConfig());
    ASSERT_TRUE(decode(good));
    // Stops one short of the full size, because the whole file is the one length that must load.
    for (std::size_t n = 0; n < good.size(); ++n) {
        ASSERT_FALSE(decode(good.substr(0, n))) << n;
    }
    // The two models come from the load before the loop; none of the refusals may have removed
    // them.
    EXPECT_EQ(scene->getModelMap().size(), 2u);
    IniConfig empty;
    const std::string emptyBody = FileWriters::writeConfigIni(empty);
    // With no records the file is the header alone, so the loop below cuts inside the header at
    // every length.
    ASSERT_EQ(emptyBody.size(), FileWriters::kIniHeaderSize);
    for (std::size_t n = 0; n < emptyBody.size(); ++n) ASSERT_FALSE(decode(emptyBody.substr(0, n))) << n;
}

TEST_F(ConfigFileTest, TextsWithoutTerminatorStayInsideTheirFields) {
    IniConfig c = fullConfig();
    // Each of these texts is exactly as long as its field, which leaves no room for a terminator.
    c.models[0].mesh = std::string(100, 'm');
    c.goodsProps[0].propsName = std::string(20, 'p');
    c.scripts[0].path = std::string(256, 's');
    std::string bytes = FileWriters::writeConfigIni(c);
    // Fill the last byte of each field too, so nothing in the file ends them.
    bytes[FileWriters::kIniHeaderSize + 12 + 99] = 'm';
    // Bytes 120 to 631 are the 512 bytes of the IP text, which is why 511 characters are expected
    // below.
    for (std::size_t i = 120; i < 632; ++i) bytes[i] = 'h';
    ASSERT_TRUE(decode(bytes));
    // The reader has to end the text itself, giving up the last character: 99 of 100 here, and
    // likewise 19 of 20, 255 of 256 and 511 of 512.
    EXPECT_EQ(std::strlen(scene->searchModel(501)->meshFile), 99u);
    // The pack name next to the overlong mesh name must come through whole: MRes.vxt has 8
    // characters.
    EXPECT_EQ(std::strlen(scene->searchModel(501)->meshPack), 8u);
    EXPECT_EQ(std::strlen(goods->getGoodsPropsInfor(30001)->propsName), 19u);
    EXPECT_EQ(std::strlen(scripts->getVecScript()[0]->path), 255u);
    EXPECT_EQ(std::strlen(scene->getIP()), 511u);
}

TEST_F(ConfigFileTest, MissingOrEmptyFileIsRefused) {
    TestSupport::TempDir dir;
    EXPECT_FALSE(reader->decodeFile(dir.file("absent.ini").c_str()));
    EXPECT_FALSE(reader->decodeFile(nullptr));
    // A file caught while another program writes it may still be empty.
    std::ofstream(dir.file("empty.ini"), std::ios::binary).close();
    EXPECT_FALSE(reader->decodeFile(dir.file("empty.ini").c_str()));
}

}  // namespace
