// The view registry and the texture registry with its counts and deferred
// deletion.
#include "engine/gui/gui_entity_pool.h"

#include <gtest/gtest.h>

#include "engine/core/data_ocean.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::SolidTexture;

using GuiEntityPoolTest = TestSupport::GuiFixture;

TEST_F(GuiEntityPoolTest, LaterRegistrationWinsAndTheLoserIsUntouched) {
    G_View* a = new G_View();
    G_View* b = new G_View();
    root->addView(a, nullptr);
    root->addView(b, nullptr);
    EXPECT_TRUE(pool->registerView(5, a));
    // False reports that the id was already taken, although the new view has replaced the old one
    // in the registry.
    EXPECT_FALSE(pool->registerView(5, b));
    EXPECT_EQ(pool->getViewById(5), b);
    // The losing view keeps its id, so its number alone does not prove that the registry still
    // points to it.
    EXPECT_EQ(a->getId(), 5);
    EXPECT_EQ(pool->getViewsTotal(), 1);
    EXPECT_EQ(pool->getViewById(6), nullptr);
    // Deleting the loser must not drop the winner's entry.
    root->removeView(a);
    EXPECT_EQ(pool->getViewById(5), b);
    // Unregistering only forgets the id; the view stays in the tree under its parent.
    pool->unregisterView(5);
    EXPECT_EQ(pool->getViewById(5), nullptr);
    EXPECT_TRUE(root->isChild(b));
    pool->registerView(9, b);
    {
        TestSupport::CaptureStdout quiet;
        pool->release();
    }
    EXPECT_EQ(pool->getViewById(9), nullptr);
    EXPECT_EQ(pool->getViewsTotal(), 0);
}

TEST_F(GuiEntityPoolTest, UnregisteringOnceRemovesWhateverTheCount) {
    int deaths = 0;
    SolidTexture* t = new SolidTexture(2, 2, 0, &deaths);
    pool->registerTexture(t);
    pool->registerTexture(t);
    pool->registerTexture(t);
    pool->registerTexture(nullptr);
    EXPECT_EQ(pool->getTextureCount(t), 3);
    // One call drops the entry whatever its count, here from 3 to 0. The first flag is false, so
    // the texture itself survives and the caller has to delete it.
    pool->unregisterTexture(t, false, false);
    EXPECT_EQ(pool->getTextureCount(t), 0);
    {
        TestSupport::CaptureStdout quiet;
        pool->release();
    }
    EXPECT_EQ(deaths, 0);  // the caller kept it
    delete t;
}

TEST_F(GuiEntityPoolTest, ReleaseNowOrAtTheNextDraw) {
    int deaths = 0;
    SolidTexture* now = new SolidTexture(2, 2, 0, &deaths);
    SolidTexture* later = new SolidTexture(2, 2, 0, &deaths);
    pool->registerTexture(now);
    pool->registerTexture(later);
    // The first flag asks for deletion and the second puts it off. With true and false the texture
    // is gone on return, and the pointer must not be used again.
    pool->unregisterTexture(now, true, false);
    EXPECT_EQ(deaths, 1);
    pool->unregisterTexture(later, true, true);
    // Were it parked twice, deleteTextures would delete the same object twice.
    pool->unregisterTexture(later, true, true);  // given up twice: parked once
    EXPECT_EQ(deaths, 1);
    pool->deleteTextures();
    EXPECT_EQ(deaths, 2);
    // The parked list is emptied by the first call, so a second one finds nothing to delete.
    pool->deleteTextures();
    EXPECT_EQ(deaths, 2);
    pool->unregisterTexture(nullptr, true, false);
}

TEST_F(GuiEntityPoolTest, ReRegisteringAParkedTextureKeepsItAlive) {
    int deaths = 0;
    SolidTexture* t = new SolidTexture(2, 2, 0, &deaths);
    pool->registerTexture(t);
    pool->unregisterTexture(t, true, true);
    // Registering again has to take the texture off the parked list, or the next deleteTextures
    // would free one that is in use.
    pool->registerTexture(t);
    pool->deleteTextures();
    EXPECT_EQ(deaths, 0);
    {
        TestSupport::CaptureStdout quiet;
        pool->release();  // deletes the registered textures, once
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(GuiEntityPoolTest, AndroidResumeForgetsNamesWithoutDeleting) {
    SolidTexture* t = new SolidTexture(2, 2, 0);
    pool->registerTexture(t);
    // An invented name that GL never handed out. After a resume the old context may be lost along
    // with its names, so the pool only resets the field.
    t->m_texID = 77;
    pool->androidResume();
    EXPECT_EQ(t->m_texID, kNoTexture);
}

// Uses no fixture, because GuiFixture brings a pool of its own and this test has to create and
// delete the singleton itself.
TEST(GuiEntityPoolLifetime, DestructorClearsTheSingleton) {
    G_GUIEntityPool* first = G_GUIEntityPool::getInstance();
    EXPECT_EQ(G_GUIEntityPool::getInstance(), first);
    {
        TestSupport::CaptureStdout quiet;
        delete first;
    }
    // existingInstance looks without creating; getInstance would make a new pool and hide a stale
    // pointer.
    EXPECT_EQ(G_GUIEntityPool::existingInstance(), nullptr);
    G_GUIEntityPool* second = G_GUIEntityPool::getInstance();
    ASSERT_NE(second, nullptr);
    // The second pool may well land at the address of the first, so an empty root is checked and
    // not a different pointer.
    EXPECT_EQ(second->getViewRoot()->getChildCount(), 0u);
    {
        TestSupport::CaptureStdout quiet;
        delete second;
    }
}

// A test's pool and the data ocean's are one and the same, and the next test
// gets a fresh one that the ocean reaches too (never the freed one).
struct FixtureRun : TestSupport::GuiFixture {
    // gtest leaves TestBody pure virtual, so it needs a body before the fixture can be created by
    // hand. The using lines make the members reachable from outside.
    void TestBody() override {}
    using GuiFixture::pool;
    using GuiFixture::SetUp;
    using GuiFixture::TearDown;
};

TEST(GuiFixtureLifetime, TheDataOceanReachesEachTestsPool) {
    // The second run matters: a pointer kept from the first would then refer to a pool that no
    // longer belongs to the fixture.
    for (int run = 0; run < 2; ++run) {
        FixtureRun fixture;
        fixture.SetUp();
        fixture.pool->getViewRoot()->addView(new G_View(), nullptr);
        EXPECT_EQ(G_DataOcean::getInstance()->getGUIEntityPool(), fixture.pool) << "run " << run;
        {
            TestSupport::CaptureStdout quiet;
            // Releasing through the ocean must clear the root of the fixture's own pool, which
            // shows that both reach the same object.
            G_DataOcean::getInstance()->release();
        }
        EXPECT_EQ(fixture.pool->getViewRoot()->getChildCount(), 0u) << "run " << run;
        fixture.TearDown();
    }
}
