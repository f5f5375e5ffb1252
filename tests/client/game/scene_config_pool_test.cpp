// Scene configuration pool: first record wins, shared talk-billboard records,
// animal model choice by stage, talk texts drawn from the right groups.
#include "client/game/scene_config_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Deletes the pool after each test, which matters here because the first record put for an ID wins
// and a leftover would change the next test's result.
class SceneConfigPoolTest : public ::testing::Test {
protected:
    void TearDown() override { delete CSceneConfigPool::getInstance(); }
    CSceneConfigPool* pool = CSceneConfigPool::getInstance();
};

// Returns a heap record that the caller owns until a pool accepts it.
MODELTABLE* model(int id, int kind = 0) {
    auto* m = new MODELTABLE();
    m->modelID = id;
    m->kind = kind;
    return m;
}

// Builds a group with separate heap blocks for the group, its items and every text, and leaves
// freeing them to the pool. An empty list gives a count of 0 with a non-null items pointer, which
// the empty-group test needs.
tag_Animal_Talk* talkGroup(int type, std::initializer_list<const char*> texts) {
    auto* group = new tag_Animal_Talk{static_cast<uint32_t>(type), static_cast<uint32_t>(texts.size()), nullptr};
    group->items = new tag_Animal_Talk_Item[texts.size()];
    std::size_t i = 0;
    for (const char* text : texts) {
        const std::size_t len = std::strlen(text);
        group->items[i].value = 0.0f;
        group->items[i].length = static_cast<uint32_t>(len);
        // The block holds the terminator as well, but the length field does not count it: "g0" has
        // length 2 and takes 3 bytes.
        group->items[i].text = new char[len + 1];
        std::memcpy(group->items[i].text, text, len + 1);
        ++i;
    }
    return group;
}

TEST_F(SceneConfigPoolTest, AddressKeepsItsValueForAnEmptyText) {
    pool->setIP("farm.example");
    pool->setIP("");
    pool->setIP(nullptr);
    EXPECT_STREQ(pool->getIP(), "farm.example");
    // 600 characters are cut to 511, which with the terminator make 512 bytes.
    const std::string longText(600, 'a');
    pool->setIP(longText.c_str());
    EXPECT_EQ(std::strlen(pool->getIP()), 511u);
}

TEST_F(SceneConfigPoolTest, ModelMapKeepsTheFirstAndSkipsIdMinusOne) {
    MODELTABLE* first = model(5);
    MODELTABLE* second = model(5);
    MODELTABLE* unnamed = model(-1);
    EXPECT_TRUE(pool->putModel(first));
    // False means that the pool has not taken the record. That is why the test itself deletes the
    // second and the unnamed one below, but not the first.
    EXPECT_FALSE(pool->putModel(second));
    EXPECT_FALSE(pool->putModel(unnamed));
    EXPECT_EQ(pool->searchModel(5), first);
    EXPECT_EQ(pool->getModelInfor(-1), nullptr);
    EXPECT_EQ(pool->getModelMap().size(), 1u);
    delete second;
    delete unnamed;
}

TEST_F(SceneConfigPoolTest, ModelReleaseFreesRecordsSharedWithTheTalkMapOnce) {
    // One record sits in both maps under ID 5. The other has ID -1, which the talk map accepts and
    // the model map refuses, so it can be reached through the talk map alone. A release that walks
    // just one map would leak or free twice.
    MODELTABLE* shared = model(5, 1);
    MODELTABLE* talkOnly = model(-1, 1);
    ASSERT_TRUE(pool->putTalkBillBoardModel(shared));
    ASSERT_TRUE(pool->putModel(shared));
    ASSERT_TRUE(pool->putTalkBillBoardModel(talkOnly));
    EXPECT_EQ(pool->getTalkBillBoardModelInfo(5), pool->searchModel(5));
    EXPECT_EQ(pool->getTalkBillBoardModelInfo(-1), talkOnly);
    pool->releaseModelMap();  // the sanitizers catch a double or missing free
    EXPECT_TRUE(pool->getModelMap().empty());
    EXPECT_TRUE(pool->getTalkBillBoardMap().empty());
}

TEST_F(SceneConfigPoolTest, AnimalModelIdTreatsLaterStagesAsBreeding) {
    const ANIMAL_MODELID entries[] = {{3, 0, 300}, {3, 1, 301}, {3, 2, 302}, {4, 2, 402}};
    for (const ANIMAL_MODELID& e : entries) pool->putAnimalModelID(&e);
    pool->putAnimalModelID(nullptr);
    // Stages 4 and 5 fall back to the entry of stage 2, so type 3 gives 302. Type 4 has no entry
    // for stage 0 and type 9 has none at all, and both give 0.
    const struct { int type, stage, model; } cases[] = {
        {3, 0, 300}, {3, 1, 301}, {3, 2, 302}, {3, 4, 302}, {3, 5, 302}, {4, 0, 0}, {9, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pool->getAnimalModelID(c.type, c.stage), c.model) << c.type << "/" << c.stage;
    }
}

TEST_F(SceneConfigPoolTest, BirthSiteBlocksAreCopiedAndFoundByKey) {
    BirthSiteBlock a{};
    a.key = 20;
    BirthSiteBlock b{};
    b.key = 21;
    BirthSiteBlock c{};
    c.key = 20;
    c.flag = 1;
    for (const BirthSiteBlock* block : {&a, &b, &c}) pool->putBirthSiteBlock(block);
    a.key = 99;  // the pool holds its own copy
    std::list<BirthSiteBlock*> found;
    pool->getBirthSiteBlock(found, 20);
    // Blocks a and c match key 20 and come back in the order they were put, told apart by the
    // flag. Had the pool kept pointers, the change of a.key to 99 would leave one match.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.front()->flag, 0);
    EXPECT_EQ(found.back()->flag, 1);
}

TEST_F(SceneConfigPoolTest, NullRecordsAreRefused) {
    EXPECT_FALSE(pool->putAnimalAttri(nullptr));
    EXPECT_FALSE(pool->putOperatorExt(nullptr));
    auto* rule = new GAMERULE();
    rule->worldHeight = 5;
    pool->setGameRuleInfor(rule);
    // A null rule must leave the earlier one in place and not clear it.
    pool->setGameRuleInfor(nullptr);
    EXPECT_EQ(pool->getGameRuleInfor(), rule);
}

TEST_F(SceneConfigPoolTest, TypedOnlyTalkNeedsTheTypedGroup) {
    pool->putAnimalTalk(talkGroup(0, {"g0", "g1"}), 0);
    pool->putAnimalTalk(talkGroup(3, {"t0"}), 3);
    // A first argument of 1 limits the draw to the group of the given type. Type 7 has none, so
    // the result is null although the general group 0 has texts.
    EXPECT_EQ(pool->getTalkMsg(1, 7), nullptr);
    // The draw varies, so it is repeated to give a wrong group the chance to show.
    for (int i = 0; i < 20; ++i) {
        const std::string text = pool->getTalkMsg(0, 7);
        EXPECT_TRUE(text == "g0" || text == "g1") << text;
        EXPECT_STREQ(pool->getTalkMsg(1, 3), "t0");
    }
}

TEST_F(SceneConfigPoolTest, TalkDrawsFromTypedAndGeneralGroupsTogether) {
    pool->putAnimalTalk(talkGroup(0, {"g0", "g1"}), 0);
    pool->putAnimalTalk(talkGroup(7, {"t0", "t1", "t2"}), 7);
    // With 0 as first argument, the two general and three typed texts form one set of five. The
    // loop checks membership, not that each text turns up.
    const std::set<std::string> all = {"g0", "g1", "t0", "t1", "t2"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(all.count(pool->getTalkMsg(0, 7)), 1u);
}

TEST_F(SceneConfigPoolTest, EmptyTalkGroupCountsAsAbsent) {
    // A group without items offers no valid index to draw from, so it must be treated like a
    // missing one in both modes.
    pool->putAnimalTalk(talkGroup(5, {}), 5);
    EXPECT_EQ(pool->getTalkMsg(1, 5), nullptr);
    EXPECT_EQ(pool->getTalkMsg(0, 5), nullptr);
    pool->putAnimalTalk(talkGroup(0, {"g0"}), 0);
    EXPECT_STREQ(pool->getTalkMsg(0, 5), "g0");
    // Type 1 has no group, whereas type 5 has an empty one. The std::string makes the comparison
    // go by content and not by pointer.
    EXPECT_EQ(pool->getTalkMsg(0, 1), std::string("g0"));
}

TEST_F(SceneConfigPoolTest, LaterTalkGroupReplacesOneOfTheSameType) {
    pool->putAnimalTalk(talkGroup(3, {"old"}), 3);
    // The test keeps no pointer to the old group, so replacing it leaves the pool to free it.
    pool->putAnimalTalk(talkGroup(3, {"new"}), 3);
    EXPECT_EQ(pool->getTalkMap().size(), 1u);
    EXPECT_STREQ(pool->getTalkMsg(1, 3), "new");
}

}  // namespace
