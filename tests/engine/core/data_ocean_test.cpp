/*
 * Follows the data ocean singleton and the pools it gathers through creation, release, deletion
 * and re-creation. The counted values log a line when they die and the pools log when they are
 * released, so the captured standard output shows both what was deleted and in what order. Release
 * and deletion go through the pools in different orders, and each is compared with its own
 * complete text. The steps share one set of singletons, so they have to run in sequence within a
 * single test.
 */
#include "engine/core/data_ocean.h"

#include "engine/core/pools.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/scene/world_tree.h"
#include "tests/engine/core/counted_values.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korrin;
using namespace PoolFakes;
using TestSupport::CaptureStdout;

namespace {

// One value in every pool that holds objects, each logging its death.
void fill(G_DataOcean* ocean) {
    // The pools take ownership of these raw pointers, so nothing here deletes them; their deaths
    // show up in the captured log.
    ocean->getModelPool()->put(1, new CountedModel(1, "model"));
    ocean->getEntityPool()->put(2, new CountedEntity(2, "entity"));
    ocean->getGUIEntityPool()->registerTexture(new CountedTexture(3, "interface texture"));
    ocean->getMeshPool()->put(4, new CountedMesh(4, "mesh"));
    ocean->getTexturePool()->put(-1, new CountedTexture(5, "shadow texture"));
}

// One log entry as it appears on standard output: the tag, a colon and a space, the message, then
// a blank line. For example, "test" and "mesh gone" give "test: mesh gone" followed by two
// newlines.
std::string line(const std::string& tag, const std::string& message) { return tag + ": " + message + "\n\n"; }

TEST(DataOcean, CreatesReleasesAndDeletesInItsOrder) {
    std::string created;
    G_DataOcean* ocean = nullptr;
    {
        // The ocean must not exist before this point, because its "initiated" message has to fall
        // inside this capture.
        CaptureStdout out;
        ocean = G_DataOcean::getInstance();
        created = out.finish();
    }
    EXPECT_EQ(created, line("G_DataOcean", "initiated"));
    EXPECT_EQ(G_DataOcean::getInstance(), ocean);
    EXPECT_EQ(ocean->getScriptPool(), G_ScriptPool::getInstance());
    EXPECT_EQ(ocean->getModelPool(), G_ModelPool::getInstance());
    EXPECT_EQ(ocean->getCollisionObjecPool(), G_CollisionObjecPool::getInstance());
    EXPECT_EQ(ocean->getEntityPool(), G_EntityPool::getInstance());
    EXPECT_EQ(ocean->getGUIEntityPool(), G_GUIEntityPool::getInstance());
    EXPECT_EQ(ocean->getMeshPool(), G_MeshPool::getInstance());
    EXPECT_EQ(ocean->getTexturePool(), G_TexturePool::getInstance());
    EXPECT_EQ(ocean->getWorldTree(), G_WorldTree::getInstance());

    fill(ocean);
    std::string released;
    {
        CaptureStdout out;
        ocean->release();
        released = out.finish();
    }
    // Scripts first (silently), models before the meshes and textures they name.
    EXPECT_EQ(released, line("test", "model gone") + line("G_ModelPool", "released") +
                            line("G_CollisionObjecPool", "released") + line("test", "entity gone") +
                            line("G_EntityPool", "released") + line("test", "interface texture gone") +
                            line("G_GUIEntityPool", "G_GUIEntityPool released") +
                            line("test", "mesh gone") + line("G_MeshPool", "released") +
                            line("test", "shadow texture gone") + line("G_TexturePool", "released") +
                            line("G_WorldTree", "released") + line("G_DataOcean", "released"));
    // The pools stay alive and empty.
    EXPECT_EQ(ocean->getEntityPool(), G_EntityPool::getInstance());
    EXPECT_TRUE(ocean->getEntityPool()->getMap().empty());
    EXPECT_EQ(ocean->getModelPool()->get(1), nullptr);

    // Release left the pools empty, so they are filled again; otherwise the deletion below would
    // have no value deaths to log.
    fill(ocean);
    std::string deleted;
    {
        CaptureStdout out;
        delete ocean;
        deleted = out.finish();
    }
    EXPECT_EQ(deleted, line("test", "entity gone") + line("G_EntityPool", "released") +
                           line("G_CollisionObjecPool", "released") + line("test", "model gone") +
                           line("G_ModelPool", "released") + line("test", "mesh gone") +
                           line("G_MeshPool", "released") + line("G_MeshPool", "released") +
                           line("test", "shadow texture gone") + line("G_TexturePool", "released") +
                           line("G_WorldTree", "released") + line("test", "interface texture gone") +
                           line("G_GUIEntityPool", "G_GUIEntityPool released") +
                           line("G_ScriptPool", "released"));

    // Every singleton was cleared: the next data ocean gathers new, empty pools.
    CaptureStdout quiet;
    // Getting and deleting this ocean logs as well, which is why the capture above stays open to
    // the end of the test.
    G_DataOcean* fresh = G_DataOcean::getInstance();
    EXPECT_TRUE(fresh->getEntityPool()->getMap().empty());
    EXPECT_TRUE(fresh->getTexturePool()->getMap().empty());
    EXPECT_EQ(fresh->getGUIEntityPool()->getTextureCount(nullptr), 0);
    // Leaves no ocean or pool contents behind for other tests in the same program.
    delete fresh;
}

}  // namespace
