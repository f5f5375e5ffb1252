/*
 * Checks the pools that keep engine objects by id. One typed suite runs the same tests on the
 * entity, model, mesh and texture pools, and separate tests cover collision objects, texture
 * upload and script libraries. A successful put hands the object to the pool, which deletes it on
 * erase, on release or when the pool itself is deleted; a refused put leaves it with the caller.
 * The counted fakes add their tag to the shared gDeaths list when deleted, so tests can check what
 * died and in which order. Pools are single objects, so each test deletes the one it used.
 */
#include "engine/core/pools.h"

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/entity/base_entity.h"
#include "tests/engine/core/counted_values.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;

using namespace PoolFakes;

namespace {

// Each pool type with a way to make a counted value for it.
template <class Pool, class Object, class Counted>
struct PoolCase {
    using PoolType = Pool;
    using ObjectType = Object;
    // The caller owns the result until a put returns true.
    static Object* make(int tag) { return new Counted(tag); }
};

using EntityCase = PoolCase<G_EntityPool, G_ABaseEntity, CountedEntity>;
using ModelCase = PoolCase<G_ModelPool, G_ABaseModel, CountedModel>;
using MeshCase = PoolCase<G_MeshPool, G_ABaseMesh, CountedMesh>;
using TextureCase = PoolCase<G_TexturePool, G_ABaseTexture, CountedTexture>;

template <class Case>
class ObjectPoolTest : public ::testing::Test {
protected:
    using Pool = typename Case::PoolType;
    void SetUp() override {
        // gDeaths is global, so tags left by an earlier test would spoil the comparisons.
        gDeaths.clear();
        pool = Pool::getInstance();
    }
    void TearDown() override {
        CaptureStdout quiet;
        // Asks for the instance again and does not use the member, which is dangling after a test
        // that deleted the pool. If none exists, an empty one is made and deleted.
        delete Pool::getInstance();
        // Deleting the pool has just added the tags of the objects still in it.
        gDeaths.clear();
    }
    Pool* pool = nullptr;
};

using PoolCases = ::testing::Types<EntityCase, ModelCase, MeshCase, TextureCase>;
TYPED_TEST_SUITE(ObjectPoolTest, PoolCases);

TYPED_TEST(ObjectPoolTest, RefusesWrongIdWithTheExactLogLine) {
    using Pool = typename TypeParam::PoolType;
    auto* value = TypeParam::make(1);
    CaptureStdout out;
    EXPECT_FALSE(this->pool->put(WRONG_ID, value));
    EXPECT_EQ(out.finish(), std::string(Pool::kTag) + ": put id == WRONG_ID, put abandoned\n\n");
    EXPECT_EQ(this->pool->get(WRONG_ID), nullptr);
    EXPECT_TRUE(this->pool->getMap().empty());
    // The refused value is still the caller's.
    EXPECT_TRUE(gDeaths.empty());
    // The pool never took this value, so the test has to free it.
    delete value;
}

TYPED_TEST(ObjectPoolTest, FirstPutUnderAnIdWinsSilently) {
    auto* first = TypeParam::make(1);
    auto* second = TypeParam::make(2);
    CaptureStdout out;
    EXPECT_TRUE(this->pool->put(5, first));
    // A used id is refused without a log line, unlike WRONG_ID. The object already stored is
    // neither replaced nor deleted.
    EXPECT_FALSE(this->pool->put(5, second));
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(this->pool->get(5), first);
    EXPECT_EQ(this->pool->getC(5), first);
    EXPECT_TRUE(gDeaths.empty());
    delete second;
    EXPECT_EQ(gDeaths, std::vector<int>{2});
}

TYPED_TEST(ObjectPoolTest, EraseDeletesOnceThenReportsAbsence) {
    this->pool->put(5, TypeParam::make(5));
    this->pool->put(6, TypeParam::make(6));
    EXPECT_TRUE(this->pool->erase(5));
    EXPECT_EQ(gDeaths, std::vector<int>{5});
    // The entry left the map together with its object, so a second erase finds nothing and cannot
    // delete twice.
    EXPECT_FALSE(this->pool->erase(5));
    EXPECT_FALSE(this->pool->erase(WRONG_ID));
    EXPECT_EQ(gDeaths, std::vector<int>{5});
    EXPECT_EQ(this->pool->get(5), nullptr);
    EXPECT_NE(this->pool->get(6), nullptr);
}

TYPED_TEST(ObjectPoolTest, ReleaseDeletesEverythingLogsAndStaysUsable) {
    using Pool = typename TypeParam::PoolType;
    for (int id : {3, -1, 7}) this->pool->put(id, TypeParam::make(id));
    CaptureStdout out;
    this->pool->release();
    EXPECT_EQ(out.finish(), std::string(Pool::kTag) + ": released\n\n");
    // Objects die in ascending id order, not in the order they were put: 3, -1, 7 gives -1, 3, 7.
    // The id -1 is an ordinary one here and is not WRONG_ID.
    EXPECT_EQ(gDeaths, (std::vector<int>{-1, 3, 7}));
    for (int id : {3, -1, 7}) EXPECT_EQ(this->pool->get(id), nullptr);
    // Release empties the pool but does not end it: the same id can be filled again.
    auto* again = TypeParam::make(3);
    EXPECT_TRUE(this->pool->put(3, again));
    EXPECT_EQ(this->pool->get(3), again);
}

TYPED_TEST(ObjectPoolTest, MapIteratesInAscendingIdOrder) {
    for (int id : {12, -1, 0, -30, 4}) this->pool->put(id, TypeParam::make(id));
    std::vector<int> ids;
    for (const auto& entry : this->pool->getMap()) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<int>{-30, -1, 0, 4, 12}));
}

TYPED_TEST(ObjectPoolTest, DeletingThePoolGivesANewEmptyOneNext) {
    using Pool = typename TypeParam::PoolType;
    this->pool->put(1, TypeParam::make(1));
    CaptureStdout out;
    // The member keeps its old value and must not be used again in this test; TearDown fetches the
    // instance anew.
    delete this->pool;
    const std::string log = out.finish();
    EXPECT_EQ(gDeaths, std::vector<int>{1});
    const std::string once = std::string(Pool::kTag) + ": released\n\n";
    // The mesh pool says so once more as it goes.
    EXPECT_EQ(log, Pool::kLogsAgainOnDestroy ? once + once : once);
    // The new pool may sit at the old address, so its content is checked and not its pointer.
    Pool* fresh = Pool::getInstance();
    EXPECT_TRUE(fresh->getMap().empty());
    EXPECT_EQ(fresh->get(1), nullptr);
}

TEST(PoolTags, EachPoolLogsUnderItsOwnClassName) {
    // The tests above build their expected lines from kTag, so a wrong tag would pass there. The
    // literals here pin the text.
    EXPECT_STREQ(G_EntityPool::kTag, "G_EntityPool");
    EXPECT_STREQ(G_ModelPool::kTag, "G_ModelPool");
    EXPECT_STREQ(G_MeshPool::kTag, "G_MeshPool");
    EXPECT_STREQ(G_TexturePool::kTag, "G_TexturePool");
    EXPECT_STREQ(G_CollisionObjecPool::kTag, "G_CollisionObjecPool");
    EXPECT_STREQ(G_ScriptPool::kTag, "G_ScriptPool");
    EXPECT_TRUE(G_MeshPool::kLogsAgainOnDestroy);
    EXPECT_FALSE(G_EntityPool::kLogsAgainOnDestroy);
}

TEST(CollisionObjecPool, RefusesWrongIdAndKeepsNothing) {
    G_CollisionObjecPool* pool = G_CollisionObjecPool::getInstance();
    CaptureStdout out;
    // The id alone decides the refusal, so a null object is enough.
    EXPECT_FALSE(pool->put(WRONG_ID, nullptr));
    EXPECT_EQ(out.finish(), "G_CollisionObjecPool: put id == WRONG_ID, put abandoned\n\n");
    EXPECT_EQ(pool->getC(WRONG_ID), nullptr);
    // No fixture cleans up here, so the test deletes the pool itself and hides the line that this
    // prints.
    CaptureStdout quiet;
    delete pool;
}

class TexturePoolTest : public ::testing::Test {
protected:
    void SetUp() override { pool = G_TexturePool::getInstance(); }
    void TearDown() override {
        CaptureStdout quiet;
        // Deletes through the member, so tests on this fixture must leave the pool alive.
        delete pool;
        gDeaths.clear();
    }
    G_TexturePool* pool = nullptr;
};

TEST_F(TexturePoolTest, RegenerateForgetsEveryNameAndUploadsAgain) {
    auto* shadow = new CountedTexture(-1);
    auto* grass = new CountedTexture(4);
    // Gives both textures a name before they enter the pool, so that regenerateTexs has an old
    // name to forget.
    shadow->generateTexture();
    grass->generateTexture();
    pool->put(-1, shadow);
    pool->put(4, grass);
    pool->regenerateTexs();
    // Each was asked again with no name (the old one went with the old
    // context and is not deleted) and holds a fresh one afterwards.
    EXPECT_EQ(shadow->namesSeenAtGeneration, (std::vector<unsigned int>{kNoTexture, kNoTexture}));
    EXPECT_EQ(grass->namesSeenAtGeneration, (std::vector<unsigned int>{kNoTexture, kNoTexture}));
    // The expected names fit 100 plus the tag: 100 - 1 = 99 and 100 + 4 = 104.
    EXPECT_EQ(shadow->m_texID, 99u);
    EXPECT_EQ(grass->m_texID, 104u);
}

TEST_F(TexturePoolTest, ReleaseAllImageDataFreesPixelsButKeepsTheGlName) {
    auto* decoded = new CountedTexture(1);
    decoded->mWidth = 2;
    decoded->mHeight = 1;
    decoded->initBufferSize(8, 4);
    // Set by hand, as no upload is needed to see whether the name survives.
    decoded->m_texID = 7;
    // Never gets a buffer, so the release must also cope with a texture that has no pixels.
    auto* bare = new CountedTexture(2);
    pool->put(1, decoded);
    pool->put(2, bare);
    pool->releaseAllImageData();
    EXPECT_EQ(decoded->getImageData(), nullptr);
    EXPECT_EQ(decoded->mImageSize, 0u);
    EXPECT_EQ(decoded->m_texID, 7u);
    EXPECT_EQ(decoded->getWidth(), 2);
    EXPECT_EQ(bare->getImageData(), nullptr);
}

// ------------------------------------------------------------ script pool

bool libraryIsLoaded(const char* path) {
    // RTLD_NOLOAD gives a handle only if the library is already loaded and never loads it. Success
    // adds a reference, so the handle must be closed again or this check would itself keep the
    // library loaded.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

class ScriptPoolTest : public ::testing::Test {
protected:
    void SetUp() override { pool = G_ScriptPool::getInstance(); }
    void TearDown() override {
        CaptureStdout quiet;
        // Fetches the instance anew for the case where a test has deleted the pool.
        delete G_ScriptPool::getInstance();
    }
    G_ScriptPool* pool = nullptr;
};

TEST_F(ScriptPoolTest, LoadsThePluginEntryPointAndRunsIt) {
    G_Script script;
    EXPECT_EQ(script.mLibrary, nullptr);
    ASSERT_TRUE(script.loadLibrary(KORRIN_BEHAVIOUR_PLUGIN));
    ASSERT_NE(script.mScriptRun, nullptr);
    script.mScriptRun(42, nullptr);
    // The plugin keeps a record of its runs, read here through two more functions that it exports.
    auto runCount = reinterpret_cast<int (*)()>(dlsym(script.mLibrary, "testRunCount"));
    auto runAt = reinterpret_cast<int (*)(int)>(dlsym(script.mLibrary, "testRunAt"));
    ASSERT_NE(runCount, nullptr);
    ASSERT_NE(runAt, nullptr);
    // Looks at the latest run only, so runs recorded earlier in the same process do not matter.
    EXPECT_EQ(runAt(runCount() - 1), 42);
    // The pool closes it.
    ASSERT_TRUE(pool->put(1, script));
    // Erasing unloads the library, so the copy in script and the two function pointers are
    // dangling from here on and must not be called.
    EXPECT_TRUE(pool->erase(1));
    // The put did not need a reference of its own: closing the one handle that loadLibrary opened
    // is enough to unload the plugin.
    EXPECT_FALSE(libraryIsLoaded(KORRIN_BEHAVIOUR_PLUGIN));
}

TEST_F(ScriptPoolTest, LoadFailuresAreLoggedAndKeepNothing) {
    struct Case {
        const char* path;
        const char* logStart;
    };
    // A real library without the entry point, named by the file it is.
    void* zlib = dlopen("libz.so.1", RTLD_NOW);
    ASSERT_NE(zlib, nullptr);
    // The loader's link map holds the path of the file it really opened, which differs between
    // systems.
    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(zlib, RTLD_DI_LINKMAP, &map), 0);
    const std::string zlibPath = map->l_name;
    // The table below keeps pointers into these two strings, so they must live as long as it does.
    const std::string noEntry = "G_Script: " + zlibPath + " exports no scriptRun\n\n";
    const Case cases[] = {
        {"/nonexistent/libnothing.so", "G_Script: cannot load /nonexistent/libnothing.so: "},
        // A bare name is never looked for in the loader's folders.
        {"libz.so.1", "G_Script: cannot load libz.so.1: "},
        {zlibPath.c_str(), noEntry.c_str()},
        {"", "G_Script: no library name, script not loaded\n\n"},
    };
    for (const Case& c : cases) {
        G_Script script;
        CaptureStdout out;
        EXPECT_FALSE(script.loadLibrary(c.path)) << c.path;
        // rfind with position 0 looks only at the start, which makes this a prefix test. The
        // loader's own error text may follow and is not compared.
        EXPECT_EQ(out.finish().rfind(c.logStart, 0), 0u) << c.path;
        // Also holds for the library that did open but lacks the entry point: a failed load must
        // not leave a handle behind.
        EXPECT_EQ(script.mLibrary, nullptr);
        EXPECT_EQ(script.mScriptRun, nullptr);
    }
    // Kept open until now so that "libz.so.1" was already loaded during the loop. Plain dlopen
    // would have found it by that bare name, so the refusal has to come from loadLibrary.
    dlclose(zlib);
}

TEST_F(ScriptPoolTest, KeepsCopiesFirstPutWinsAndReleaseClosesSilently) {
    G_Script first;
    first.mPriority = 3;
    first.mType = 2;
    ASSERT_TRUE(first.loadLibrary(KORRIN_BEHAVIOUR_PLUGIN));
    G_Script second;
    second.mType = 1;
    CaptureStdout out;
    EXPECT_TRUE(pool->put(9, first));
    // second holds no library, so this refusal depends on the id alone. The values read below must
    // still be those of first.
    EXPECT_FALSE(pool->put(9, second));
    EXPECT_FALSE(pool->put(WRONG_ID, second));
    G_Script* kept = pool->get(9);
    ASSERT_NE(kept, nullptr);
    // The pool stores its own copy, so later changes to first would not reach it. The copy shares
    // the library handle and the entry point.
    EXPECT_NE(kept, &first);
    EXPECT_EQ(kept->mType, 2);
    EXPECT_EQ(kept->mPriority, 3);
    EXPECT_EQ(kept->mScriptRun, first.mScriptRun);
    EXPECT_EQ(pool->get(WRONG_ID), nullptr);
    pool->release();
    // Only the refused WRONG_ID put has logged. The duplicate put is silent, and so is release,
    // unlike in the object pools.
    EXPECT_EQ(out.finish(), "G_ScriptPool: put id == WRONG_ID, put abandoned\n\n");
    EXPECT_EQ(pool->get(9), nullptr);
    EXPECT_FALSE(libraryIsLoaded(KORRIN_BEHAVIOUR_PLUGIN));
}

TEST_F(ScriptPoolTest, DestructorClosesLibrariesAndLogsOnce) {
    G_Script script;
    ASSERT_TRUE(script.loadLibrary(KORRIN_BEHAVIOUR_PLUGIN));
    pool->put(1, script);
    CaptureStdout out;
    delete pool;
    // The "released" line comes from the destructor here, since release itself prints nothing in
    // this pool.
    EXPECT_EQ(out.finish(), "G_ScriptPool: released\n\n");
    EXPECT_FALSE(libraryIsLoaded(KORRIN_BEHAVIOUR_PLUGIN));
    // Replaces the dangling member, and TearDown then deletes this new pool.
    pool = G_ScriptPool::getInstance();
    EXPECT_TRUE(pool->getMap().empty());
}

}  // namespace
