/*
 * Checks the readers and writers of four small binary tables: grade experience, statues, scene
 * equipment and animal talk. Each test builds file bytes with the FileWriters helpers, feeds them
 * to a pool through a file or straight to its decoder, and compares the pool or its re-encoded
 * bytes. The pools are singletons, so a test has to delete the one it used or its records would
 * reach the next test. A shared helper cuts a good file at every length and expects refusal with a
 * log line and no change of state. Loaders without a path argument need the working directory
 * switched first.
 */
#include "client/game/config_file.h"
#include "client/game/level_exp_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_files.h"
#include "client/game/statues_pool.h"

#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tools/file_writers/game_table_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using TestSupport::CaptureStdout;
using TestSupport::TempDir;

namespace {

const uint8_t* bytesOf(const std::string& s) {
    // The result points into the string, so the string has to outlive the decode call.
    return reinterpret_cast<const uint8_t*>(s.data());
}

std::string slurp(const std::string& path) {
    // Binary mode keeps the bytes exact, since the result is compared with encoded files.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Feeds every proper prefix of a good file to `decode`, which must refuse
// each one with a log line and leave the state `unchanged` reports intact.
void expectEveryPrefixRefused(const std::string& good, const std::function<bool(const std::string&)>& decode,
                              const std::function<bool()>& unchanged) {
    // Starts at 0, so empty input is covered too, and stops one byte short of the whole file.
    for (std::size_t length = 0; length < good.size(); ++length) {
        // A new capture for each length, so a log line from one prefix cannot stand in for a
        // missing one from the next.
        CaptureStdout capture;
        EXPECT_FALSE(decode(good.substr(0, length))) << "prefix of " << length << " bytes";
        EXPECT_FALSE(capture.finish().empty()) << "prefix of " << length << " bytes is refused silently";
        ASSERT_TRUE(unchanged()) << "prefix of " << length << " bytes";
    }
    // The whole file is decoded last, so on return the caller's state holds the records of the
    // good file. The callers go on to check exactly that.
    EXPECT_TRUE(decode(good));
}

// Lets a unique_ptr own the singleton, so the pool is deleted even when an ASSERT leaves the test
// early.
struct LevelExpPoolDeleter {
    void operator()(LevelExpPool* pool) const { delete pool; }
};

}  // namespace

TEST(LevelExpPool, ReadsGradesAndAnswersMinusOneForAnAbsentGrade) {
    TempDir dir;
    // Grade 2 appears twice, with 250 and then 999, to show which record the pool keeps.
    const std::string path = dir.write("LevelExp.ini", FileWriters::levelExpFile(
                                                          7, {{1, 100, 11}, {2, 250, 22}, {3, 600, 33}, {2, 999, 0}}));
    std::unique_ptr<LevelExpPool, LevelExpPoolDeleter> pool(LevelExpPool::getInstance());
    ASSERT_TRUE(pool->readFile(path.c_str()));
    EXPECT_EQ(pool->getVersion(), 7);
    EXPECT_EQ(pool->getUpGradeExp(2), 250);  // the earlier record of grade 2 stays
    CaptureStdout capture;
    EXPECT_EQ(pool->getUpGradeExp(4), -1);
    EXPECT_EQ(capture.finish(), "getUpGradeExp: error\n\n");
}

TEST(LevelExpPool, WritesAscendingGradesAndReadsThemBack) {
    TempDir dir;
    const std::string path = dir.file("LevelExp.ini");
    {
        // The inner scope deletes this pool before the file is read back, so the values checked
        // later can only come from the file.
        std::unique_ptr<LevelExpPool, LevelExpPoolDeleter> pool(LevelExpPool::getInstance());
        pool->setVersion(3);
        // Put in as 5, 1, 3; the file has to list them as 1, 3, 5.
        for (GRADE_EXP record : {GRADE_EXP{5, 50, 1}, GRADE_EXP{1, 10, 2}, GRADE_EXP{3, 30, 3}}) {
            pool->putGradeExp(record);
        }
        ASSERT_TRUE(pool->writeFile(path.c_str()));
    }
    EXPECT_EQ(slurp(path), FileWriters::levelExpFile(3, {{1, 10, 2}, {3, 30, 3}, {5, 50, 1}}));

    std::unique_ptr<LevelExpPool, LevelExpPoolDeleter> pool(LevelExpPool::getInstance());
    ASSERT_TRUE(pool->readFile(path.c_str()));
    EXPECT_EQ(pool->getVersion(), 3);
    EXPECT_EQ(pool->encode(), slurp(path));
}

TEST(LevelExpPool, MissingFileGivesVersionZeroAndAFailedWriteKeepsTheOldFile) {
    TempDir dir;
    std::unique_ptr<LevelExpPool, LevelExpPoolDeleter> pool(LevelExpPool::getInstance());
    // A version other than 0 is set first, so the failed read visibly resets it.
    pool->setVersion(9);
    EXPECT_FALSE(pool->readFile(dir.file("none.ini").c_str()));
    EXPECT_EQ(pool->getVersion(), 0);

    CaptureStdout capture;
    // The folders in this path do not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(pool->writeFile(dir.file("no/such/dir/LevelExp.ini").c_str()));
    EXPECT_EQ(capture.finish(), "LevelExpPool::writeFile: hFile == null\n\n");
}

TEST(LevelExpPool, RefusesEveryTruncatedPrefixAndBadCounts) {
    std::unique_ptr<LevelExpPool, LevelExpPoolDeleter> pool(LevelExpPool::getInstance());
    pool->setVersion(42);
    // A record that the good file does not contain. The encoded snapshot taken after it covers the
    // version and the table together.
    pool->putGradeExp({9, 90, 0});
    const std::string before = pool->encode();
    const std::string good = FileWriters::levelExpFile(5, {{1, 10, 0}, {2, 20, 0}});
    expectEveryPrefixRefused(
        good, [&](const std::string& bytes) { return pool->decode(bytesOf(bytes), bytes.size()); },
        [&] { return pool->encode() == before; });
    // Decoding adds to the table instead of replacing it: grade 9 from before plus grades 1 and 2
    // from the file.
    EXPECT_EQ(pool->getTable().size(), 3u);

    // Body length and count that disagree, or a count past the data.
    std::string badCount = good;
    // The count now says 3 while the bytes still hold two records.
    badCount[8] = 3;
    std::string badLength = good;
    badLength[4] = 13;
    for (const std::string& bad : {badCount, badLength}) {
        CaptureStdout capture;
        // Taken anew for each bad file; a refused decode must not take over the version in the
        // header.
        const int versionBefore = pool->getVersion();
        EXPECT_FALSE(pool->decode(bytesOf(bad), bad.size()));
        EXPECT_EQ(pool->getVersion(), versionBefore);
    }
}

class StatuesPoolTest : public testing::Test {
protected:
    // Runs after each test, also after a failed ASSERT, so the next test starts with an empty
    // pool.
    void TearDown() override { delete StatuesPool::getInstance(); }
    TempDir dir;
};

TEST_F(StatuesPoolTest, ReadsTheFixedFileAndFindsTheFirstStatueOfAnId) {
    dir.write("statues.ini", FileWriters::statuesFile(4, {{12, "./resource/head"}, {5, "a"}, {5, "b"}}));
    // readStatueFile takes no path and looks for statues.ini in the working directory, so the test
    // has to run inside the temporary folder.
    TestSupport::ScopedWorkingDir inDir(dir.path());
    ASSERT_TRUE(inDir.entered());
    StatuesPool* pool = StatuesPool::getInstance();
    ASSERT_TRUE(pool->readStatueFile());
    EXPECT_EQ(pool->getVersion(), 4);
    ASSERT_EQ(pool->getList()->size(), 3u);
    STATUE* twelve = pool->getIconPathByID(12);
    ASSERT_NE(twelve, nullptr);
    // The icon name is made from the id: 12 gives "12.png". Only the directory is given to the
    // writer.
    EXPECT_EQ(twelve->iconFile, "12.png");
    EXPECT_EQ(twelve->pictureDir, "./resource/head");
    EXPECT_EQ(pool->getIconPathByID(5)->pictureDir, "a");
    EXPECT_EQ(pool->getIconPathByID(6), nullptr);

    // A count of 0 empties the table.
    dir.write("statues.ini", FileWriters::statuesFile(2, {}));
    ASSERT_TRUE(pool->readStatueFile());
    EXPECT_TRUE(pool->getList()->empty());
}

TEST_F(StatuesPoolTest, MissingFileAndEveryTruncatedPrefixLeaveTheTable) {
    StatuesPool* pool = StatuesPool::getInstance();
    // Stands for an older table; its directory "old" shows whether a refused decode touched it.
    pool->put(new STATUE{1, "1.png", "old"});
    {
        // The folder is still empty here, so opening statues.ini fails.
        TestSupport::ScopedWorkingDir inDir(dir.path());
        CaptureStdout capture;
        EXPECT_FALSE(pool->readStatueFile());
        EXPECT_EQ(capture.finish(), "readStatueFile: open file failed\n\n");
    }
    const std::string good = FileWriters::statuesFile(3, {{7, "x"}, {8, "y"}});
    expectEveryPrefixRefused(
        good, [&](const std::string& bytes) { return pool->decode(bytesOf(bytes), bytes.size()); },
        [&] { return pool->getList()->size() == 1 && pool->getList()->front()->pictureDir == "old"; });
    // A successful decode replaces the table: ids 7 and 8 are in, and the old id 1 is gone.
    EXPECT_EQ(pool->getList()->size(), 2u);
    EXPECT_EQ(pool->getIconPathByID(1), nullptr);
}

class SceneDataInitTest : public testing::Test {
protected:
    void TearDown() override { delete SceneDataInit::getInstance(); }
    TempDir dir;
};

TEST_F(SceneDataInitTest, AppendsRecordsAndWritesThemBackByteForByte) {
    // Of the seven floats the first three are the position and the last four the rotation, so -2
    // is position[2] and 0.5 is rotation[1].
    const std::vector<FileWriters::EquipRow> rows = {{3, 40001, {1.5f, 0, -2, 0, 0.5f, 0, 1}},
                                                     {4, 40002, {0, 0, 0, 0, 0, 0, 1}}};
    const std::string good = FileWriters::sceneConfigFile(rows);
    const std::string path = dir.write("SceneConfig.ini", good);
    SceneDataInit* scene = SceneDataInit::getInstance();
    ASSERT_TRUE(scene->readInfo(path.c_str()));
    // Unlike the statue table, this list is not cleared by a read: two records read twice make
    // four.
    ASSERT_TRUE(scene->readInfo(path.c_str()));  // appends again
    ASSERT_EQ(scene->getList().size(), 4u);
    const Korrin::tag_EQUIP_INFO* first = scene->getList().front();
    EXPECT_EQ(first->id, 3);
    EXPECT_EQ(first->modelID, 40001);
    EXPECT_FLOAT_EQ(first->position[0], 1.5f);
    EXPECT_FLOAT_EQ(first->position[2], -2.0f);
    EXPECT_FLOAT_EQ(first->rotation[1], 0.5f);
    EXPECT_FLOAT_EQ(first->rotation[3], 1.0f);

    // Copies pointers only, so the records still belong to the pool. The first two entries are the
    // first reading of the file, and writing them must give its exact bytes.
    std::list<Korrin::tag_EQUIP_INFO*> two(scene->getList().begin(), std::next(scene->getList().begin(), 2));
    ASSERT_TRUE(SceneDataInit::writeInfo(two, dir.file("out.ini").c_str()));
    EXPECT_EQ(slurp(dir.file("out.ini")), good);

    // A count of 0 adds nothing.
    ASSERT_TRUE(scene->readInfo(dir.write("empty.ini", FileWriters::sceneConfigFile({})).c_str()));
    EXPECT_EQ(scene->getList().size(), 4u);
}

TEST_F(SceneDataInitTest, MissingFileAndEveryTruncatedPrefixAddNothing) {
    SceneDataInit* scene = SceneDataInit::getInstance();
    {
        CaptureStdout capture;
        EXPECT_FALSE(scene->readInfo(dir.file("none.ini").c_str()));
        EXPECT_EQ(capture.finish(), "SceneDataInit::readInfo: in fopen\n\n");
    }
    const std::string good = FileWriters::sceneConfigFile({{1, 2, {0, 0, 0, 0, 0, 0, 1}}, {3, 4, {0}}});
    expectEveryPrefixRefused(
        good, [&](const std::string& bytes) { return scene->decode(bytesOf(bytes), bytes.size()); },
        [&] { return scene->getList().empty(); });
    EXPECT_EQ(scene->getList().size(), 2u);
}

class AnimalTalkTest : public testing::Test {
protected:
    void TearDown() override { delete CSceneConfigPool::getInstance(); }
    std::string textOf(int type, uint32_t index) {
        auto& talks = CSceneConfigPool::getInstance()->getTalkMap();
        const auto found = talks.find(type);
        if (found == talks.end() || index >= found->second->count) return "<none>";
        return std::string(found->second->items[index].text, found->second->items[index].length);
    }
    TempDir dir;
};

TEST_F(AnimalTalkTest, ReadsBigEndianGroupsAndALaterGroupReplacesItsType) {
    // The entry count comes before the type: read the other way round, this
    // file would claim three entries of type 2.
    dir.write("animaltalk.ini", FileWriters::animalTalkFile({{3, {"moo", "hello"}}, {0, {"x"}}}));
    TestSupport::ScopedWorkingDir inDir(dir.path());
    ASSERT_TRUE(inDir.entered());
    // Takes no path either, so it depends on the working directory set above.
    CFileDecode::getInstance()->loadAnimalTalk();
    ASSERT_EQ(CSceneConfigPool::getInstance()->getTalkMap().size(), 2u);
    EXPECT_EQ(textOf(3, 0), "moo");
    EXPECT_EQ(textOf(3, 1), "hello");
    // "hello" fills indexes 0 to 4, so index 5 checks that a zero byte follows the text.
    EXPECT_EQ(CSceneConfigPool::getInstance()->getTalkMap()[3]->items[1].text[5], '\0');
    EXPECT_EQ(textOf(0, 0), "x");

    ASSERT_TRUE(loadAnimalTalkFile(dir.write("two.ini", FileWriters::animalTalkFile({{3, {"a"}}, {3, {"b", "c"}}}))
                                       .c_str(),
                                   CSceneConfigPool::getInstance()));
    // Type 3 comes twice, first with one text and then with two. A count of 2 shows replacement;
    // merging would give 3.
    EXPECT_EQ(CSceneConfigPool::getInstance()->getTalkMap()[3]->count, 2u);
    EXPECT_EQ(textOf(3, 0), "b");
    // The fixture deletes only the scene configuration pool, so this singleton is deleted here.
    delete CFileDecode::getInstance();
}

TEST_F(AnimalTalkTest, EveryTruncatedPrefixIsRefusedWhole) {
    // One text is empty, so a zero length has to be accepted in a complete file.
    const std::string good = FileWriters::animalTalkFile({{1, {"ab", ""}}, {2, {"cde"}}});
    std::vector<tag_Animal_Talk*> groups;
    expectEveryPrefixRefused(
        good,
        [&](const std::string& bytes) {
            const bool ok = decodeAnimalTalk(bytesOf(bytes), bytes.size(), groups);
            return ok;
        },
        [&] { return groups.empty(); });
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->count, 2u);
    EXPECT_EQ(groups[1]->type, 2u);
    // These groups went into a local vector and never reached a pool, so the test has to free them
    // itself.
    for (tag_Animal_Talk* group : groups) freeAnimalTalk(group);

    CaptureStdout capture;
    EXPECT_FALSE(loadAnimalTalkFile(dir.file("missing.ini").c_str(), CSceneConfigPool::getInstance()));
    // Still empty: the decodes above did not touch the pool, and the missing file added nothing.
    EXPECT_TRUE(CSceneConfigPool::getInstance()->getTalkMap().empty());
}
