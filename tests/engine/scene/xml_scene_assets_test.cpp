// The XML scene decoder's sections besides the entities: textures, meshes,
// models, collision objects and behaviour-script plug-ins.
#include "engine/scene/xml_scene_decoder.h"

#include "engine/physics/collision_object.h"
#include "tests/engine/scene/xml_scene_fixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

using namespace Korrin;
using namespace XmlSceneTest;

namespace {

// Puts the items into a single section, so a test sees log lines for that section's items alone.
std::string scene(const std::string& section, const std::string& items) {
    return "<scene>\n<" + section + ">\n" + items + "</" + section + ">\n</scene>\n";
}

// hasPackage is compared separately because the package text alone cannot tell a call that was
// given a package from one that was not.
bool sameCall(const AssetCall& call, const AssetCall& expected) {
    return call.hasPackage == expected.hasPackage && call.package == expected.package &&
           call.file == expected.file && call.mode == expected.mode;
}

// True while the library at `path` is loaded in this process.
bool isLoaded(const char* path) {
    // RTLD_NOLOAD returns a handle only if the library is already loaded, and never loads it. A
    // handle obtained this way still counts as a reference, so it has to be closed again or the
    // probe itself would keep the library open.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

using XmlSceneAssetsTest = XmlSceneFixture;

// ---- textures and meshes ----------------------------------------------------------------

TEST_F(XmlSceneAssetsTest, TexturesGoToTheDecoderTheirModeSelects) {
    const char* tag = "decodeTextures";
    // Mode 1 selects the first decoder, and modes 2 and 7 the second. Items 4 and 5 each lack a
    // required attribute. Item 6 is an image element and is decoded all the same, so the element's
    // name does not matter. The last item repeats id 1 to provoke a refusal by the pool.
    const std::string items =
        R"(<texture id="1" textureFile="a.tga" texMode="1"/>)"
        R"(<texture id="2" textureFile="b.png" texMode="2" packageFile=""/>)"
        R"(<texture id="3" textureFile="c.tga" texMode="7" packageFile="res\pack.vxt"/>)"
        R"(<texture id="4" texMode="1"/>)"
        R"(<texture id="5" textureFile="d.tga"/>)"
        R"(<image id="6" textureFile="e.tga" texMode="1" packageFile="p.vxt"/>)"
        R"(<texture id="1" textureFile="again.tga" texMode="1"/>)";
    // One line per item in document order, so this string also fixes the order in which the items
    // are handled.
    const std::string lines = logLine(tag, "decodeTextures succeed") + logLine(tag, "decodeTextures succeed") +
                              logLine(tag, "decodeTextures succeed") + logLine(tag, "error, attributes missing") +
                              logLine(tag, "error, attributes missing") + logLine(tag, "decodeTextures succeed") +
                              logLine(tag, "id 1 already taken, item dropped");
    EXPECT_EQ(decode(scene("textures", items)), runOutput(fileName, {{"textures", lines}}));

    // Three calls although only two of these textures are kept: the repeated id is noticed when
    // the pool refuses it, after the texture has been built.
    ASSERT_EQ(firstTextures.calls.size(), 3u);
    EXPECT_TRUE(sameCall(firstTextures.calls[0], {false, "", "a.tga", 1}));
    EXPECT_TRUE(sameCall(firstTextures.calls[1], {true, "p.vxt", "e.tga", 1}));
    EXPECT_TRUE(sameCall(firstTextures.calls[2], {false, "", "again.tga", 1}));
    ASSERT_EQ(secondTextures.calls.size(), 2u);
    EXPECT_TRUE(sameCall(secondTextures.calls[0], {false, "", "b.png", 2}));
    // The backslash in the package path reaches the decoder unchanged; turning it into a local
    // path is not done at this stage.
    EXPECT_TRUE(sameCall(secondTextures.calls[1], {true, "res\\pack.vxt", "c.tga", 7}));

    // Seven items, less two with missing attributes and one with a taken id, leave four.
    EXPECT_EQ(textures()->getMap().size(), 4u);
    // The first holder of an id wins: again.tga does not replace a.tga.
    EXPECT_EQ(textures()->get(1)->mFileName, "a.tga");
    EXPECT_EQ(textures()->get(6)->mPackageFilePath, "p.vxt");
    // The texture the pool refused was freed.
    EXPECT_EQ(CountedTga::live, 4);
}

TEST_F(XmlSceneAssetsTest, ATextureOrMeshItsDecoderCannotBuildIsLoggedAsFailed) {
    // Makes the fake decoders fail, so the attributes are complete and the only thing wrong is the
    // building itself.
    firstTextures.refuse = true;
    meshes.refuse = true;
    const std::string xml = "<scene><textures><texture id=\"1\" textureFile=\"a.tga\" texMode=\"1\"/></textures>"
                            "<meshes><mesh id=\"1\" meshFile=\"a.md2\" meshMode=\"0\"/></meshes></scene>";
    // Both sections appear in the output: a failed texture does not stop the meshes from being
    // decoded.
    EXPECT_EQ(decode(xml), runOutput(fileName, {{"textures", logLine("decodeTextures", "decodeTextures failed")},
                                                {"meshes", logLine("decodeMeshes", "decodeMeshes failed")}}));
    EXPECT_TRUE(textures()->getMap().empty());
    EXPECT_TRUE(meshPool()->getMap().empty());
}

TEST_F(XmlSceneAssetsTest, MeshesAreReadFromTheirPackOrFile) {
    const char* tag = "decodeMeshes";
    // All meshes go to the same decoder, whatever their mode, which is passed through as it
    // stands. Item 4 has no meshMode, and the last item repeats id 2.
    const std::string items = R"(<mesh id="1" meshFile="a.md2" meshMode="3"/>)"
                              R"(<mesh id="2" meshFile="b.md2" meshMode="0" packageFile="m.vxt"/>)"
                              R"(<mesh id="3" meshFile="c.md2" meshMode="0" packageFile=""/>)"
                              R"(<mesh id="4" meshFile="d.md2"/>)"
                              R"(<mesh id="2" meshFile="e.md2" meshMode="1"/>)";
    const std::string lines = logLine(tag, "decodeMeshes succeed") + logLine(tag, "decodeMeshes succeed") +
                              logLine(tag, "decodeMeshes succeed") + logLine(tag, "error, attributes missing") +
                              logLine(tag, "id 2 already taken, item dropped");
    EXPECT_EQ(decode(scene("meshes", items)), runOutput(fileName, {{"meshes", lines}}));
    // Four calls for five items: the one without a mode is dropped before the decoder is asked,
    // while the repeated id is dropped only after its mesh has been built.
    ASSERT_EQ(meshes.calls.size(), 4u);
    EXPECT_TRUE(sameCall(meshes.calls[0], {false, "", "a.md2", 3}));
    EXPECT_TRUE(sameCall(meshes.calls[1], {true, "m.vxt", "b.md2", 0}));
    EXPECT_TRUE(sameCall(meshes.calls[2], {false, "", "c.md2", 0}));
    EXPECT_TRUE(sameCall(meshes.calls[3], {false, "", "e.md2", 1}));
    EXPECT_EQ(meshPool()->getMap().size(), 3u);
    // Four meshes were built and the refused one freed, so the count matches the pool.
    EXPECT_EQ(CountedMesh::live, 3);
}

// ---- models -----------------------------------------------------------------------------

TEST_F(XmlSceneAssetsTest, AModelIsBuiltPerTextureIdAndOnlyTheLastIsKept) {
    const char* tag = "decodeModels";
    // The pool is filled by hand because the scene below has only a models section. The class of a
    // texture stands for its type, which picks the model decoder.
    textures()->put(1, new G_Tga());
    textures()->put(2, new G_Png());
    auto* odd = new G_Tga();
    // A type that neither model decoder handles, so a model using texture 3 alone ends up failed.
    odd->mTextureType = 7;
    textures()->put(3, odd);
    // Texture 4 is in the pool, but its decoder declines to build a model for it. That makes item
    // 17 fail in the decoder and not in the texture lookup.
    pngModels.refused = {4};
    textures()->put(4, new G_Png());

    struct Case {
        const char* item;
        std::string lines;
    };
    // Each listed texture id builds a model that replaces the one before. Item 12 lists 1, 2, 1,
    // so three models are built, two freed and the last kept. Item 13 skips the unknown 99 and
    // goes on to 2. An item with no texIds element counts as missing attributes, while item 15,
    // whose texIds yields no usable id, counts as a failed model.
    const std::vector<Case> cases = {
        {R"(<model id="10" meshId="5"><texIds><texId id="1"/></texIds></model>)",
         logLine(tag, "decodeModels succeed")},
        {R"(<model id="11" meshId="6"><texIds><texId id="2"/></texIds></model>)",
         logLine(tag, "decodeModels succeed")},
        {R"(<model id="12" meshId="5"><texIds><texId id="1"/><texId id="2"/><texId id="1"/></texIds></model>)",
         logLine(tag, "decodeModels succeed")},
        {R"(<model id="13" meshId="5"><texIds><texId id="99"/><texId id="2"/></texIds></model>)",
         logLine(tag, "texture id 99 not in the texture pool, skipped") + logLine(tag, "decodeModels succeed")},
        {R"(<model id="14" meshId="5"><texIds><texId id="3"/></texIds></model>)",
         logLine(tag, "decodeModels failed")},
        {R"(<model id="15" meshId="5"><texIds><texId/><other/></texIds></model>)",
         logLine(tag, "decodeModels failed")},
        {R"(<model id="16" meshId="5"/>)", logLine(tag, "error, attributes missing")},
        {R"(<model meshId="5"><texIds><texId id="1"/></texIds></model>)", logLine(tag, "error, attributes missing")},
        // A later texture whose model cannot be built leaves the item without one.
        {R"(<model id="17" meshId="5"><texIds><texId id="1"/><texId id="4"/></texIds></model>)",
         logLine(tag, "decodeModels failed")},
        // Ids are read from the first "texId" on, whatever the following elements are called.
        {R"(<model id="18" meshId="8"><texIds><first id="1"/><texId id="1"/><next id="2"/></texIds></model>)",
         logLine(tag, "decodeModels succeed")},
        {R"(<model id="10" meshId="9"><texIds><texId id="2"/></texIds></model>)",
         logLine(tag, "id 10 already taken, item dropped")},
    };
    std::string items;
    std::string lines;
    for (const Case& c : cases) {
        items += std::string(c.item) + "\n";
        lines += c.lines;
    }
    EXPECT_EQ(decode(scene("models", items)), runOutput(fileName, {{"models", lines}}));

    // The cast relies on this test's pool receiving its models from the stub decoders alone.
    auto modelAt = [this](int32_t id) { return static_cast<StubModel*>(models()->get(id)); };
    std::vector<int32_t> ids;
    for (const auto& entry : models()->getMap()) ids.push_back(entry.first);
    // Eleven items leave five models; 14, 15 and 17 failed, and two lacked attributes. The last
    // item's id 10 was taken.
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 11, 12, 13, 18}));
    EXPECT_EQ(modelAt(10)->textureIds, (std::list<int>{1}));
    // Mesh 5 belongs to the first item with id 10; the dropped one asked for mesh 9.
    EXPECT_EQ(modelAt(10)->meshId, 5);
    EXPECT_EQ(modelAt(11)->meshId, 6);
    EXPECT_EQ(modelAt(12)->textureIds, (std::list<int>{1}));
    EXPECT_EQ(modelAt(13)->textureIds, (std::list<int>{2}));
    // Item 18 passes over the element before the first texId, then builds for 1 and for 2 and
    // keeps the latter.
    EXPECT_EQ(modelAt(18)->textureIds, (std::list<int>{2}));
    // Every model built for an earlier id, or refused by the pool, was freed.
    EXPECT_EQ(StubModel::live, 5);

    // TGA textures went to the first model decoder, PNG ones to the second,
    // one texture id per call.
    std::vector<std::list<int>> tgaLists, pngLists;
    for (const auto& call : tgaModels.calls) tgaLists.push_back(call.textureIds);
    for (const auto& call : pngModels.calls) pngLists.push_back(call.textureIds);
    // The five calls are item 10 once, item 12 twice, and items 17 and 18 once each.
    EXPECT_EQ(tgaLists, (std::vector<std::list<int>>{{1}, {1}, {1}, {1}, {1}}));
    // In order: items 11, 12, 13, then 17 with the refused 4, then 18, and last the repeated id
    // 10, whose model is built before the pool turns it down.
    EXPECT_EQ(pngLists, (std::vector<std::list<int>>{{2}, {2}, {2}, {4}, {2}, {2}}));
    EXPECT_EQ(tgaModels.calls.back().meshId, 8);
}

TEST_F(XmlSceneAssetsTest, AModelWithoutTextureIdsFailsAlsoAfterAnEarlierSuccess) {
    textures()->put(1, new G_Tga());
    // The second item's texIds is empty, so no model is built for it. If the result of item 1 were
    // carried over, the same model would be stored under id 2 as well.
    const std::string items = R"(<model id="1" meshId="5"><texIds><texId id="1"/></texIds></model>)"
                              R"(<model id="2" meshId="5"><texIds/></model>)";
    const std::string out = decode(scene("models", items));
    EXPECT_EQ(out, runOutput(fileName, {{"models", logLine("decodeModels", "decodeModels succeed") +
                                                       logLine("decodeModels", "decodeModels failed")}}));
    EXPECT_NE(models()->get(1), nullptr);
    EXPECT_EQ(models()->get(2), nullptr);
}

// ---- collision objects ------------------------------------------------------------------

TEST_F(XmlSceneAssetsTest, CollisionObjectsAreComputedFromTheirModelsByType) {
    const char* tag = "decodeCobjs";
    // All items that are meant to find a model use this one, so differences between the cases come
    // from the type and the child nodes alone.
    models()->put(7, new StubModel());
    const std::string succeed = logLine(tag, "mode : decode ,collision object decode succeed");
    const std::string noMatch = logLine(tag, "mode : decode , no matching collision object type");
    struct Case {
        const char* item;
        std::string lines;
    };
    // The type number selects the shape to compute. Types 1004 and 1005 log two lines, their own
    // refusal and then the general one for no match, while 1002 and 0 log the general line only. A
    // child node switches an item from computing to reading, where item 11 fails for lack of
    // colData and item 12 because reading is not available.
    const std::vector<Case> cases = {
        {R"(<colObj id="1" modelId="7" collisionType="1001"/>)", succeed},
        {R"(<colObj id="2" modelId="7" collisionType="1000"/>)", succeed},
        {R"(<colObj id="3" modelId="7" collisionType="1003"/>)", succeed},
        {R"(<colObj id="4" modelId="7" collisionType="1006"/>)", succeed},
        {R"(<colObj id="5" modelId="7" collisionType="1007"/>)", succeed},
        {R"(<colObj id="6" modelId="7" collisionType="1004"/>)",
         logLine("decodeCobj", "G_LineSegCObj can not be decode from model yet") + noMatch},
        {R"(<colObj id="7" modelId="7" collisionType="1005"/>)",
         logLine("decodeCobj", "G_TrianglesCObj can not be decode from model yet") + noMatch},
        {R"(<colObj id="8" modelId="7" collisionType="1002"/>)", noMatch},
        {R"(<colObj id="9" modelId="7" collisionType="0"/>)", noMatch},
        // No model: passed over without a line.
        {R"(<colObj id="10" modelId="99" collisionType="1001"/>)", ""},
        // Any child node makes the item data; a comment is one.
        {R"(<colObj id="11" modelId="7" collisionType="1001"><!-- data --></colObj>)",
         logLine(tag, "mode : read , <colData> missing, failed")},
        {R"(<colObj id="12" modelId="7" collisionType="1001"><colData r="2"/></colObj>)",
         logLine("readCobj", "not implemented yet") + logLine(tag, "mode : read , <colData> wrong or other problems, failed")},
        // An explicit closing tag with nothing inside is still computed.
        {R"(<colObj id="13" modelId="7" collisionType="1001">
            </colObj>)", succeed},
        {R"(<colObj id="14" modelId="7"/>)", logLine(tag, "error, attributes missing")},
        {R"(<box id="1" modelId="7" collisionType="1000"/>)", logLine(tag, "id 1 already taken, item dropped")},
    };
    std::string items;
    std::string lines;
    for (const Case& c : cases) {
        items += std::string(c.item) + "\n";
        lines += c.lines;
    }
    EXPECT_EQ(decode(scene("collisionObjects", items)), runOutput(fileName, {{"collisionObjects", lines}}));

    // Six of the fifteen items end in the pool. Item 13 is among them because whitespace between
    // its tags does not count as data.
    const std::vector<std::pair<int32_t, int32_t>> stored = {
        {1, kCObjSphere}, {2, kCObjOBBbox}, {3, kCObjPlaneHorizontal}, {4, kCObjOBBWall},
        {5, kCObjPlaneVertical}, {13, kCObjSphere}};
    EXPECT_EQ(cObjs()->getMap().size(), stored.size());
    for (const auto& s : stored) {
        SCOPED_TRACE(s.first);
        G_ABaseCObj* object = cObjs()->get(s.first);
        // Asserted because the next lines use the object; an absent id stops the test here with
        // its number in the trace.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->mType, s.second);
        // The object's own id is its model's; the pool key is the item's.
        EXPECT_EQ(object->mId, 7);
    }
    // The cast to a sphere is covered by the type check for id 1 above. It also shows that the
    // later box element with id 1 and type 1000 did not replace it.
    auto* sphere = static_cast<G_SphereCObj*>(cObjs()->get(1));
    // Centre and radius were not given in the item, so they can only come from the model's shape.
    EXPECT_FLOAT_EQ(sphere->getCenter().y, 2.0f);
    EXPECT_FLOAT_EQ(sphere->getRadius(), 4.0f);
}

// ---- scripts ----------------------------------------------------------------------------

TEST_F(XmlSceneAssetsTest, ScriptPlugInsAreLoadedOrLoggedAndNeverLeftOpen) {
    const char* tag = "decodeScripts";
    // Both libraries must be absent at the start; if something else in the process held them, the
    // checks at the end could not tell whether the decoder closed its handles.
    ASSERT_FALSE(isLoaded(KORRIN_NO_ENTRY_PLUGIN));
    ASSERT_FALSE(isLoaded(KORRIN_BEHAVIOUR_PLUGIN));
    const std::string behaviour = KORRIN_BEHAVIOUR_PLUGIN;
    const std::string noEntry = KORRIN_NO_ENTRY_PLUGIN;
    // Item 1 is good, item 2 names a library without the entry function, item 3 one that does not
    // exist, and item 5 lacks its priority. The last item opens the same library as item 1 under
    // the taken id 1, and its priority of 9 would show if it replaced the first.
    const std::string items =
        "<script id=\"1\" priority=\"3\" type=\"2\" lib=\"" + behaviour + "\"/>\n"
        "<script id=\"2\" priority=\"0\" type=\"1\" lib=\"" + noEntry + "\"/>\n"
        "<script id=\"3\" priority=\"0\" type=\"1\" lib=\"" + dir.file("missing.so") + "\"/>\n"
        "<script id=\"4\" priority=\"0\" type=\"1\" lib=\"\"/>\n"
        "<script id=\"5\" type=\"1\" lib=\"" + behaviour + "\"/>\n"
        "<plugin id=\"1\" priority=\"9\" type=\"1\" lib=\"" + behaviour + "\"/>\n";
    const std::string lines =
        logLine(tag, "decode script succeed") + logLine(tag, "error, finding entrance function failed") +
        logLine(tag, "error, load library failed") + logLine(tag, "error, load library failed") +
        logLine(tag, "error, attributes missing") + logLine(tag, "id 1 already taken, item dropped");
    EXPECT_EQ(decode(scene("scripts", items)), runOutput(fileName, {{"scripts", lines}}));

    EXPECT_EQ(scripts()->getMap().size(), 1u);
    G_Script* script = scripts()->get(1);
    ASSERT_NE(script, nullptr);
    // The values 3 and 2 are those of the first item with id 1; the dropped one had 9 and 1.
    EXPECT_EQ(script->mPriority, 3);
    EXPECT_EQ(script->mType, 2);
    ASSERT_NE(script->mScriptRun, nullptr);
    // Looked up through the script's own handle, so these functions share their state with the
    // entry point that mScriptRun calls. They are usable only while the pool keeps the library
    // open.
    auto clear = reinterpret_cast<void (*)()>(dlsym(script->mLibrary, "testRunClear"));
    auto count = reinterpret_cast<int (*)()>(dlsym(script->mLibrary, "testRunCount"));
    auto at = reinterpret_cast<int (*)(int)>(dlsym(script->mLibrary, "testRunAt"));
    ASSERT_TRUE(clear && count && at);
    // Empties the plug-in's record first, so the count of 1 below stems from the single run that
    // follows.
    clear();
    script->mScriptRun(42, nullptr);
    EXPECT_EQ(count(), 1);
    // The plug-in notes the first argument of each run, which shows that 42 arrived through the
    // stored function pointer.
    EXPECT_EQ(at(0), 42);

    // The library without an entry point is not kept open.
    EXPECT_FALSE(isLoaded(KORRIN_NO_ENTRY_PLUGIN));
    // Nor is the second opening of a library whose id was taken: once the
    // pool closes its one handle, the library is gone.
    scripts()->release();
    // dlopen counts its references: items 1 and 6 each opened this library. Had the dropped item
    // kept its handle, one reference would remain after the release and the library would still be
    // loaded. The script and the function pointers fetched above must not be used from here on.
    EXPECT_FALSE(isLoaded(KORRIN_BEHAVIOUR_PLUGIN));
}

}  // namespace
