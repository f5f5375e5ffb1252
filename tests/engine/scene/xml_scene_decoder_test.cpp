// The XML scene decoder's life, file loading, the reading conventions every
// section shares, and the "entities" section with every entity kind.
#include "engine/scene/xml_scene_decoder.h"

#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/scene/world_tree.h"
#include "tests/engine/scene/xml_scene_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Korrin;
using namespace XmlSceneTest;

namespace {

// The name that begins the expected log lines of the entities step. Most expected output here is
// compared as exact text, so this must stay equal to what the decoder prints.
constexpr const char* kTag = "decodeEntities";

// The children every frame-render entity needs.
const char* kPlacement =
    R"(<position x="1" y="2" z="3"/><direction x="0" y="1" z="0" w="0.5"/><scale x="2" y="2" z="2"/>)"
    R"(<animate startFrame="0" endFrame="3" framePerSec="4"/>)";
// Complete except for id and modelId, which each test puts in front. Dropping one attribute here
// would turn the expected success lines of the frame-render kinds into validation failures.
const char* kRenderAttributes =
    R"(renderFlag="1" animate="true" movable="true" frustumId="201" pickable="true" pickableId="301" renderPrio="2")";
// The atten element is left out so that a test can add the full kAtten, or a broken one to see the
// light refused.
const char* kLightChildren =
    R"(<position x="0" y="0" z="1"/><ambient x="0.1" y="0.2" z="0.3"/><diffuse x="1" y="0" z="0"/>)"
    R"(<specular x="0" y="1" z="0"/>)";
// Everything a light's constructor element needs besides the id. The unusual frustumId of -1 is
// read back from light 30 to show that negative numbers survive.
const char* kLightAttributes =
    R"(lightId="0" setLighting="true" renderFlag="1" pickable="false" pickableId="0" movable="false" frustumId="-1" attenuate="true")";
// All three coefficients are required: light 33 below spells its own atten without
// quadraticAttenuation and fails validation.
const char* kAtten = R"(<atten attenuation="1" linearAttenuation="0.5" quadraticAttenuation="0.25"/>)";
// Enough for entity type 4 once an id is added; type 5 needs a scriptId as well.
const char* kPhysicsAttributes =
    R"(physicsFlag="3" cobjId="401" pickable="false" pickableId="0" movable="true" frustumId="-2")";
// The cobjScaler has three different values, so a mixed-up axis would show when z is checked to be
// 4. Entity 43 spells the other three children without it and is refused.
const char* kPhysicsChildren =
    R"(<position x="5" y="0" z="0"/><direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>)"
    R"(<cobjScaler x="2" y="3" z="4"/>)";
// Both camera modes need all three vectors; camera 3 leaves out eyeUp and fails the secondary
// check.
const char* kCameraChildren =
    R"(<eyePos x="0" y="50" z="100"/><lookAt x="0" y="0" z="0"/><eyeUp x="0" y="1" z="0"/>)";

// Builds one item as XML text. Attributes and children are pasted in unescaped, so the caller
// supplies valid markup. A constructor element is always written, which is why the tests for a
// missing constructor or a missing entityType spell their items by hand. The itemName parameter
// exists to show that a later item may carry another element name.
std::string entity(const std::string& type, const std::string& attributes, const std::string& children,
                   const std::string& itemName = "entity") {
    return "<" + itemName + " entityType=\"" + type + "\"><constructor " + attributes + ">" + children +
           "</constructor></" + itemName + ">\n";
}

// The scene holds nothing but the entities section, so the other steps log their sections as
// missing; runOutput puts those lines into the expected text.
std::string sceneWithEntities(const std::string& items) {
    return "<scene>\n<entities>\n" + items + "</entities>\n</scene>\n";
}

// Adds to the shared fixture the two models that frame-render items refer to. Model 999 is
// deliberately absent, because one test relies on the lookup failing.
class XmlSceneDecoderTest : public XmlSceneFixture {
protected:
    void SetUp() override {
        XmlSceneFixture::SetUp();
        // Entities name models that must already be in the pool.
        models()->put(100, new StubModel());
        // Only entity 12 names this model; the other frame-render items that get built use 100.
        models()->put(101, new StubModel());
    }
    // Looks an entity up by the id its constructor element gave. Callers static_cast the result to
    // a concrete class, which checks nothing at run time, so the id must belong to an entity of
    // exactly that kind.
    G_ABaseEntity* entityAt(int32_t id) { return entities()->get(id); }
};

// ---- life and loading -------------------------------------------------------------------

TEST_F(XmlSceneDecoderTest, TheFirstCallMakesTheDecoderAndLaterCallsIgnoreTheirArguments) {
    RecordingTextureDecoder other;
    // The fixture already holds an instance, so this call must hand back the same pointer and drop
    // the recorder it was given. The decode that follows proves it: the texture reaches
    // firstTextures and not other.
    EXPECT_EQ(G_StdSceneDecoder::getInstance(nullptr, nullptr, nullptr, &other, &other), decoder);
    decode(R"(<scene><textures><texture id="1" textureFile="a.tga" texMode="1"/></textures></scene>)");
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(firstTextures.calls.size(), 1u);

    // Deleting the decoder must also clear the stored instance; otherwise the next getInstance
    // would return a dangling pointer instead of building a decoder from the new arguments.
    delete decoder;
    // The result goes back into the fixture's own member, so that the next decode runs through the
    // new decoder and its texture lands in other.
    decoder = G_StdSceneDecoder::getInstance(nullptr, nullptr, nullptr, &other, &other);
    ASSERT_NE(decoder, nullptr);
    decode(R"(<scene><textures><texture id="2" textureFile="b.tga" texMode="1"/></textures></scene>)");
    EXPECT_EQ(other.calls.size(), 1u);
}

TEST_F(XmlSceneDecoderTest, ASceneWithoutRootSectionsOrItemsLogsEachStepOnce) {
    // Before any file every step finds no scene.
    {
        TestSupport::CaptureStdout capture;
        decoder->decodeRun();
        std::string expected;
        // The first member of each step is the name it logs under, and the steps are listed in the
        // order decodeRun takes them. Adding or reordering a step therefore means changing
        // runSteps too.
        for (const auto& step : runSteps()) expected += logLine(step.first, "<scene> missing");
        EXPECT_EQ(capture.finish(), expected);
    }
    // A root without sections.
    EXPECT_EQ(decode("<scene/>"), runOutput(fileName, {}));
    // Sections without items; other elements and comments inside do not count.
    const std::string empty =
        "<scene><worldTree height=\"3\"/><textures><mesh/></textures><meshes><!-- none --></meshes>"
        "<models/><collisionObjects/><entities>text</entities><scripts/></scene>";
    // A map entry replaces the default line of that step. The empty text for worldTree means the
    // step ran and had nothing to report, which differs from leaving the entry out. The mesh
    // inside textures shows that the first item is searched for by name.
    EXPECT_EQ(decode(empty),
              runOutput(fileName, {{"worldTree", ""},
                                   {"textures", logLine("decodeTextures", "no <texture> or missing")},
                                   {"meshes", logLine("decodeMeshes", "no <mesh> or missing")},
                                   {"models", logLine("decodeModels", "no <model> or missing")},
                                   {"collisionObjects", logLine("decodeCobjs", "no <colObj> or missing")},
                                   {"entities", logLine("decodeEntities", "no <entity> or missing")},
                                   {"scripts", logLine("decodeScripts", "no <script> or missing")}}));
    EXPECT_FLOAT_EQ(ocean()->getWorldTree()->getHeight(), 3.0f);
}

TEST_F(XmlSceneDecoderTest, AFileThatCannotBeReadLeavesNoSceneBehind) {
    // With write false the file is never created and only its path is used, which separates a file
    // that is absent from one that is present but unusable.
    struct Case {
        const char* name;
        bool write;
        const char* bytes;
    };
    const Case cases[] = {
        {"missing.xml", false, ""},
        {"empty.xml", true, ""},
        {"not_xml.xml", true, "\x01\x02 this is no markup"},
    };
    for (const Case& c : cases) {
        // Without this load the steps would find no scene whatever loadFile did with the old
        // document, and the test could not fail for the reason it is meant to catch.
        SCOPED_TRACE(c.name);
        // A good scene first, so the failed load has a document to replace.
        decode(R"(<scene><worldTree height="1"/></scene>)");
        // Both branches give a full path, but only dir.write puts a file there.
        const std::string path = c.write ? dir.write(c.name, c.bytes) : dir.file(c.name);
        TestSupport::CaptureStdout capture;
        EXPECT_FALSE(decoder->loadFile(path.c_str()));
        decoder->decodeRun();
        // One failure line with the path, then each step reporting a missing scene. If the old
        // document had survived, the worldTree step would have found its height of 1 and the text
        // would differ.
        std::string expected = logLine("decode scene file failed", path);
        for (const auto& step : runSteps()) expected += logLine(step.first, "<scene> missing");
        EXPECT_EQ(capture.finish(), expected);
    }
}

TEST_F(XmlSceneDecoderTest, AfterAParseErrorTheStepsReadWhatTheParserKept) {
    // The text breaks off inside the second entity, right after the equals sign. The worldTree and
    // the first entity are complete before that point, so both can be decoded although loadFile
    // returns false.
    dir.write("cut.xml", R"(<scene><worldTree height="2"/><entities><entity entityType="1">)"
                         R"(<constructor id="5" scriptId="1"/></entity><entity entityType=)");
    const std::string path = dir.file("cut.xml");
    TestSupport::CaptureStdout capture;
    EXPECT_FALSE(decoder->loadFile(path.c_str()));
    decoder->decodeRun();
    const std::string out = capture.finish();
    // Only the start of the output is compared, since the later lines depend on how much of the
    // broken tail the parser kept.
    EXPECT_EQ(out.substr(0, logLine("decode scene file failed", path).size()),
              logLine("decode scene file failed", path));
    // A failed load does not always mean an empty scene: here height 2 and entity 5 come through,
    // unlike the files in the test above, which leave no root at all.
    EXPECT_FLOAT_EQ(ocean()->getWorldTree()->getHeight(), 2.0f);
    EXPECT_NE(entityAt(5), nullptr);
}

// Cut anywhere, a scene file still decodes without harm: whatever the parser
// kept is decoded, the rest is logged as missing, and nothing leaks.
TEST_F(XmlSceneDecoderTest, EveryPrefixOfASceneFileDecodesSafely) {
    // One item for each section, and entities of three kinds, so that the cuts fall inside every
    // decoding step. The light names entity 10, which stands before it in the same section.
    const std::string whole =
        std::string("<scene><worldTree height=\"2\"/>") +
        R"(<textures><texture id="1" textureFile="a.tga" texMode="1"/></textures>)"
        R"(<meshes><mesh id="1" meshFile="a.md2" meshMode="0"/></meshes>)"
        R"(<models><model id="100" meshId="1"><texIds><texId id="1"/></texIds></model></models>)"
        R"(<collisionObjects><colObj id="1" modelId="100" collisionType="1001"/></collisionObjects>)"
        R"(<entities>)" +
        entity("10", R"(id="10" modelId="100" )" + std::string(kRenderAttributes), kPlacement) +
        entity("34", R"(id="30" )" + std::string(kLightAttributes),
               std::string(kLightChildren) + kAtten + R"(<enlighten><enlightened id="10"/></enlighten>)") +
        entity("65", R"(id="1" scriptId="0" cameraType="7")", kCameraChildren) +
        R"(</entities><scripts><script id="1" priority="0" type="2" lib="none.so"/></scripts></scene>)";
    // Cut 0 is an empty file; from there the end moves on three characters at a time, splitting
    // tags, attribute names and quoted values.
    for (std::size_t cut = 0; cut <= whole.size(); cut += 3) {
        SCOPED_TRACE(cut);
        const std::string out = decode(whole.substr(0, cut));
        // The searched text is common to the success line and the failure line. Either result is
        // accepted for a given cut, but it must be reported exactly once.
        EXPECT_EQ(countOf(out, "decode scene file"), 1);
        // Empties the pools, so that ids 10, 30 and 1 are free again for the next cut. That also
        // removes the models made in SetUp, so model 100 has to be put back; nothing in this scene
        // refers to 101.
        Korrin::tearDownEngine();
        models()->put(100, new StubModel());
    }
}

TEST_F(XmlSceneDecoderTest, ASecondFileReplacesTheFirstAndNamesWithBackslashesAreFound) {
    decode(R"(<scene><worldTree height="1"/></scene>)");
    EXPECT_FLOAT_EQ(ocean()->getWorldTree()->getHeight(), 1.0f);
    // The root is called farm here and its worldTree is still read, so the root element's name
    // does not matter.
    dir.write("second.xml", R"(<farm><worldTree height="7.5"/></farm>)");
    // The file was written under its ordinary path and is opened through a backslash. The log line
    // must show the name as the caller gave it, not the converted one.
    const std::string backslashName = dir.path() + "\\second.xml";
    TestSupport::CaptureStdout capture;
    EXPECT_TRUE(decoder->loadFile(backslashName.c_str()));
    decoder->decodeRun();
    const std::string out = capture.finish();
    EXPECT_EQ(out.substr(0, logLine("decode scene file succeed", backslashName).size()),
              logLine("decode scene file succeed", backslashName));
    EXPECT_FLOAT_EQ(ocean()->getWorldTree()->getHeight(), 7.5f);
}

TEST_F(XmlSceneDecoderTest, TheWorldTreeTakesItsHeightOrKeepsTheOldOne) {
    struct Case {
        const char* section;
        float height;
        std::string lines;
    };
    // Three outcomes are told apart. A usable number is stored, with leading blanks allowed. A
    // missing element or attribute keeps the old height. A value that is present but unusable
    // overwrites it with 0: "high" has no digits, and 1e99 is beyond the largest float, about
    // 3.4e38.
    const Case cases[] = {
        {R"(<worldTree height=" -2.25"/>)", -2.25f, ""},
        {"", 9.0f, logLine("decodeWorldTree", "<worldTree> missing")},
        {"<worldTree/>", 9.0f, logLine("decodeWorldTree", "<worldTree> has no height, height unchanged")},
        {R"(<worldTree height="high"/>)", 0.0f,
         logLine("decodeWorldTree", "attribute height = \"high\" is not a number, read as 0")},
        {R"(<worldTree height="1e99"/>)", 0.0f,
         logLine("decodeWorldTree", "attribute height = \"1e99\" is not a finite float, read as 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // Set before each case, so that a kept height (9) cannot be confused with one that was
        // read as 0 or left by the case before.
        ocean()->getWorldTree()->height = 9.0f;
        const std::string out = decode(std::string("<scene>") + c.section + "</scene>");
        // Skips the load line and takes as many characters as the expected text has, because the
        // worldTree step is the first to log. The missing-section lines of the later steps are
        // left out of the comparison.
        EXPECT_EQ(out.substr(logLine("decode scene file succeed", fileName).size(), c.lines.size()), c.lines);
        EXPECT_FLOAT_EQ(ocean()->getWorldTree()->getHeight(), c.height);
    }
}

// ---- entities ---------------------------------------------------------------------------

TEST_F(XmlSceneDecoderTest, EveryEntityKindIsBuiltOrRefusedWithItsOwnLine) {
    // Items and expected lines grow side by side. The decoder works through the section in
    // document order, so the order of the calls below is also the order of the log.
    std::string items;
    std::string lines;
    // An empty line argument means the item must pass without any output, as for types 8 and 0 and
    // for a spot light that is built.
    auto add = [&](const std::string& item, const std::string& line) {
        items += item;
        if (!line.empty()) lines += logLine(kTag, line);
    };
    const std::string render = kRenderAttributes;
    // Frame-render entities; "TRUE" is not true.
    add(entity("10",
               R"(id="10" modelId="100" renderFlag="65" animate="true" movable="false" frustumId="201" )"
               R"(pickable="TRUE" pickableId="301" renderPrio="2")",
               std::string(kPlacement) +
                   R"(<texAnimate startIndex="0" endIndex="1" texPerSec="2.5" animating="true"/>)"
                   R"(<shadow sX="1.5" sY="1" sZ="0.5"/>)"),
        "G_FrameRenderEntity decode succeed");
    // Everything is present except renderPrio, and that alone is enough to have the entity
    // refused.
    add(entity("10",
               R"(id="11" modelId="100" renderFlag="1" animate="true" movable="false" frustumId="-1" )"
               R"(pickable="false" pickableId="0")",
               kPlacement),
        "G_FrameRenderEntity attribute validation failed");
    add(entity("11", R"(id="12" modelId="101" scriptId="500" )" + render, kPlacement),
        "G_FrameRenderScriptEntity decode succeed");
    // Type 14 needs physicsFlag, cobjId and a cobjScaler child on top of the render set. The next
    // item repeats it without the child to show that the child is required.
    add(entity("14", R"(id="13" modelId="100" physicsFlag="1" cobjId="401" )" + render,
               std::string(kPlacement) + R"(<cobjScaler x="2" y="3" z="4"/>)"),
        "G_FrameRenderPhysicsEntity decode succeed");
    add(entity("14", R"(id="19" modelId="100" physicsFlag="1" cobjId="401" )" + render, kPlacement),
        "G_FrameRenderPhysicsEntity attribute validation failed");
    add(entity("15", R"(id="14" modelId="100" physicsFlag="1" cobjId="402" scriptId="500" )" + render,
               std::string(kPlacement) + R"(<cobjScaler x="1" y="1" z="1"/>)"),
        "G_FrameRenderPhyscsScriptEntity decode succeed");
    // A model that is not in the pool: only the warning, no validation line.
    items += entity("15", R"(id="15" modelId="999")", "");
    // Added directly because this line carries the decoder's class name instead of kTag. The item
    // also lacks nearly all other attributes, yet no validation line is expected, so the model
    // lookup must come first and end the item. The message's own trailing blank and newline belong
    // to the exact text.
    lines += logLine("G_StdSceneDecoder", "warning: can not found model id = 999 \n");
    // The direction has no w, so a quaternion with three components fails validation and is not
    // filled up with a default.
    add(entity("11", R"(id="16" modelId="100" scriptId="500" )" + render,
               R"(<position x="1" y="2" z="3"/><direction x="0" y="1" z="0"/><scale x="2" y="2" z="2"/>)"
               R"(<animate startFrame="0" endFrame="3" framePerSec="4"/>)"),
        "G_FrameRenderScriptEntity attribute validation failed");
    // Types without a class.
    add(entity("18", R"(id="17")", ""), "SKELE_R_ENTTIY not supported yet");
    // These items can share id 17 because none of them reaches the pool; otherwise the later ones
    // would be logged as taken.
    add(entity("2", R"(id="17")", ""), "entityType not supported");
    add(entity("70", R"(id="17")", ""), "entityType not supported");
    add(entity("8", R"(id="17")", ""), "");
    add(entity("0", R"(id="17")", ""), "");
    // Lights: a point light lights what its "enlightened" elements name.
    add(entity("34", R"(id="30" )" + std::string(kLightAttributes),
               std::string(kLightChildren) + kAtten +
                   R"(<enlighten><other id="99"/><enlightened id="10"/><enlightened id="12"/>)"
                   R"(<lit id="13"/><enlightened/></enlighten>)"),
        "G_LightEntity decode succeed");
    // Having both spotLight and lightDirecton makes this a spot light, and its success is silent.
    // The odd spelling of the second name is the one the decoder looks for.
    add(entity("34", R"(id="31" )" + std::string(kLightAttributes),
               std::string(kLightChildren) + kAtten +
                   R"(<spotLight cutOff="30"/><lightDirecton x="0" y="-1" z="0"/><enlighten/>)"),
        "");
    // A cutoff without a direction is not an error: the item falls back to a point light, logs the
    // point light's line, and its mCutOff is checked to be 0 further down.
    add(entity("34", R"(id="32" )" + std::string(kLightAttributes),
               std::string(kLightChildren) + kAtten + R"(<spotLight cutOff="30"/><enlighten/>)"),
        "G_LightEntity decode succeed");
    add(entity("34", R"(id="33" )" + std::string(kLightAttributes),
               std::string(kLightChildren) +
                   R"(<atten attenuation="1" linearAttenuation="0.5"/><enlighten/>)"),
        "G_LightEntity attribute validation failed");
    // The enlighten element itself is required, although it may be empty, as in light 32.
    add(entity("34", R"(id="34" )" + std::string(kLightAttributes), std::string(kLightChildren) + kAtten),
        "G_LightEntity attribute validation failed");
    // Physics entities.
    add(entity("4", R"(id="40" )" + std::string(kPhysicsAttributes), kPhysicsChildren),
        "G_PhysicsEntity decode succeed");
    add(entity("5", R"(id="41" scriptId="500" )" + std::string(kPhysicsAttributes), kPhysicsChildren),
        "G_PhyiscsScriptEntity decode succeed");
    add(entity("5", R"(id="42" )" + std::string(kPhysicsAttributes), kPhysicsChildren),
        "G_PhyiscsScriptEntity attribute validation failed");
    add(entity("4", R"(id="43" )" + std::string(kPhysicsAttributes),
               R"(<position x="5" y="0" z="0"/><direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>)"),
        "G_PhysicsEntity attribute validation failed");
    // Cameras.
    add(entity("65",
               R"(id="1" scriptId="501" cameraType="2001" speedUpDown="10" speedLeftRight="20" speedRoll="30")",
               kCameraChildren),
        "G_CameraEntity mode 1 decode succeed");
    // Leaving out the three speed attributes selects mode 2; camera 1 above has them and is built
    // in mode 1.
    add(entity("65", R"(id="2" scriptId="502" cameraType="7")", kCameraChildren),
        "G_CameraEntity mode 2 decode succeed");
    add(entity("65", R"(id="3" scriptId="502" cameraType="7")",
               R"(<eyePos x="0" y="50" z="100"/><lookAt x="0" y="0" z="0"/>)"),
        "G_CameraEntity secondary attribute validation failed");
    // Without cameraType the primary check fails before any child matters. The blank at the end of
    // the expected text is part of what is printed.
    add(entity("65", R"(id="4" scriptId="502")", kCameraChildren),
        "G_ScriptEntity primary attribute validation failed ");
    // Script entities.
    add(entity("1", R"(id="50" scriptId="500" pickable="true" pickableId="302" movable="true" frustumId="202")",
               R"(<position x="7" y="8" z="9"/><direction x="1" y="0" z="0" w="0"/><scale x="3" y="3" z="3"/>)"),
        "G_ScriptEntity mode 1 decode succeed");
    // An id and a scriptId are enough for mode 2, which has no placement.
    add(entity("1", R"(id="51" scriptId="503")", ""), "G_ScriptEntity mode 2 decode succeed");
    // Once the extra attributes are there, a missing child is a failure and does not fall back to
    // mode 2: the scale is absent, so entity 52 is not built.
    add(entity("1", R"(id="52" scriptId="500" pickable="true" pickableId="302" movable="true" frustumId="202")",
               R"(<position x="7" y="8" z="9"/><direction x="1" y="0" z="0" w="0"/>)"),
        "G_ScriptEntity secondary attribute validation failed");
    add(entity("1", R"(id="53")", ""), "G_ScriptEntity primary attribute validation failed ");
    // Every element after the first item is an item, whatever its name;
    // comments and text between them are passed over.
    add("<!-- an aside -->some text\n" + entity("1", R"(id="54" scriptId="504")", "", "model"),
        "G_ScriptEntity mode 2 decode succeed");
    add(R"(<entity entityType="1"/>)", "constructor missing or attribute entityType missing");
    add(R"(<entity><constructor id="55" scriptId="1"/></entity>)",
        "constructor missing or attribute entityType missing");
    // A taken id keeps the first entity; the second is dropped without a success line.
    add(entity("1", R"(id="51" scriptId="999")", ""), "entity id 51 already taken, item dropped");
    // Ids are shared by all entity kinds, so a light cannot take the id of frame-render entity 10.
    // This is a spot light, whose success would have been silent, so the drop line is the only
    // sign of it.
    add(entity("34", R"(id="10" )" + std::string(kLightAttributes),
               std::string(kLightChildren) + kAtten +
                   R"(<spotLight cutOff="30"/><lightDirecton x="0" y="-1" z="0"/><enlighten/>)"),
        "entity id 10 already taken, item dropped");

    // The whole output is compared at once, so an extra, missing or misplaced line from any item
    // fails here.
    EXPECT_EQ(decode(sceneWithEntities(items)), runOutput(fileName, {{"entities", lines}}));

    // What each built entity holds.
    std::vector<int32_t> ids;
    // The pool is walked in ascending id order, not in the order of the file, where cameras 1 and
    // 2 come after the lights. Refused ids such as 11, 15 and 33 must be absent.
    for (const auto& entry : entities()->getMap()) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 10, 12, 13, 14, 30, 31, 32, 40, 41, 50, 51, 54}));

    auto* plain = static_cast<G_FrameRenderEntity*>(entityAt(10));
    EXPECT_EQ(plain->mEntityType, 10u);
    EXPECT_EQ(plain->mModelId, 100);
    EXPECT_EQ(plain->mRenderFlag, 65);
    EXPECT_TRUE(plain->mAnimating);
    EXPECT_FALSE(plain->mPickable);
    // The pickable id is stored even though mPickable ended up false.
    EXPECT_EQ(plain->mPickableId, 301);
    EXPECT_FALSE(plain->mMovable);
    EXPECT_EQ(plain->mFrustumId, 201);
    EXPECT_EQ(plain->mRenderPrio, 2);
    EXPECT_FLOAT_EQ(plain->mPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(plain->mDirection.w, 0.5f);
    EXPECT_FLOAT_EQ(plain->mDirection.y, 1.0f);
    EXPECT_FLOAT_EQ(plain->mScale.x, 2.0f);
    // The shadow scale is a pointer that stays null unless the item has a shadow child, as entity
    // 12 shows below. The ASSERT stops the test before the two reads through it.
    ASSERT_NE(plain->mShadowScale, nullptr);
    EXPECT_FLOAT_EQ(plain->mShadowScale->x, 1.5f);
    EXPECT_FLOAT_EQ(plain->mShadowScale->z, 0.5f);
    EXPECT_EQ(plain->mStartTexIndex, 0);
    EXPECT_EQ(plain->mEndTexIndex, 1);
    EXPECT_FLOAT_EQ(plain->mTexFramePerSec, 2.5f);
    EXPECT_TRUE(plain->mTexAnimating);
    EXPECT_EQ(plain->mStartFrame, 0);
    EXPECT_EQ(plain->mEndFrame, 3);
    EXPECT_EQ(plain->mFramePerSec, 4);
    // The time of one frame in milliseconds, derived from framePerSec: 1000 / 4 = 250.
    EXPECT_FLOAT_EQ(plain->mStandardMillionsec, 250.0f);

    auto* scripted = static_cast<G_FrameRenderScriptEntity*>(entityAt(12));
    EXPECT_EQ(scripted->mEntityType, 11u);
    EXPECT_EQ(scripted->mScriptId, 500);
    EXPECT_TRUE(scripted->mPickable);
    EXPECT_EQ(scripted->mShadowScale, nullptr);
    EXPECT_FALSE(scripted->mTexAnimating);

    auto* physical = static_cast<G_FrameRenderPhysicsEntity*>(entityAt(13));
    EXPECT_EQ(physical->mEntityType, 14u);
    EXPECT_EQ(physical->mCObjId, 401);
    EXPECT_EQ(physical->mPhysicsFlag, 1);
    EXPECT_FLOAT_EQ(physical->mCObjScaler.y, 3.0f);

    auto* full = static_cast<G_FrameRenderPhyscsScriptEntity*>(entityAt(14));
    EXPECT_EQ(full->mEntityType, 15u);
    EXPECT_EQ(full->mCObjId, 402);
    EXPECT_EQ(full->mScriptId, 500);
    EXPECT_EQ(full->mRenderPrio, 2);

    auto* point = static_cast<G_LightEntity*>(entityAt(30));
    EXPECT_EQ(point->mEntityType, 34u);
    // The first entry is searched for by the name enlightened, so the element with id 99 before it
    // is skipped. From there on siblings count whatever their name, which lets id 13 in, and the
    // last one adds nothing because it has no id.
    EXPECT_EQ(*point->getEnlightenList(), (std::list<int32_t>{10, 12, 13}));
    EXPECT_TRUE(point->mLightingOn);
    EXPECT_TRUE(point->isAttenuate());
    EXPECT_EQ(point->mFrustumId, -1);
    EXPECT_FLOAT_EQ(point->mPosition.z, 1.0f);
    EXPECT_FLOAT_EQ(point->mAmbient.z, 0.3f);
    EXPECT_FLOAT_EQ(point->mDiffuse.x, 1.0f);
    EXPECT_FLOAT_EQ(point->mSpecular.y, 1.0f);
    EXPECT_FLOAT_EQ(point->getLinearAttenuation(), 0.5f);
    EXPECT_FLOAT_EQ(point->getQuadraticAttenuation(), 0.25f);
    auto* spot = static_cast<G_LightEntity*>(entityAt(31));
    EXPECT_FLOAT_EQ(spot->mCutOff, 30.0f);
    EXPECT_FLOAT_EQ(spot->getLightDirection().y, -1.0f);
    EXPECT_TRUE(spot->getEnlightenList()->empty());
    EXPECT_FLOAT_EQ(static_cast<G_LightEntity*>(entityAt(32))->mCutOff, 0.0f);

    auto* body = static_cast<G_PhysicsEntity*>(entityAt(40));
    EXPECT_EQ(body->mEntityType, 4u);
    EXPECT_EQ(body->mPhysicsFlag, 3);
    EXPECT_FLOAT_EQ(body->mCObjScaler.z, 4.0f);
    EXPECT_TRUE(body->mMovable);
    EXPECT_EQ(body->mFrustumId, -2);
    auto* scriptedBody = static_cast<G_PhyiscsScriptEntity*>(entityAt(41));
    EXPECT_EQ(scriptedBody->mEntityType, 5u);
    EXPECT_EQ(scriptedBody->mScriptId, 500);

    auto* camera1 = static_cast<G_CameraEntity*>(entityAt(1));
    EXPECT_EQ(camera1->mEntityType, 65u);
    EXPECT_EQ(camera1->mScriptId, 501);
    EXPECT_EQ(camera1->getCameraType(), 2001);
    EXPECT_FLOAT_EQ(camera1->getSpeedUDPerSec(), 10.0f);
    EXPECT_FLOAT_EQ(camera1->getSpeedLRPerSec(), 20.0f);
    EXPECT_FLOAT_EQ(camera1->getSpeedRollPerSec(), 30.0f);
    EXPECT_FLOAT_EQ(camera1->getEye().z, 100.0f);
    auto* camera2 = static_cast<G_CameraEntity*>(entityAt(2));
    EXPECT_EQ(camera2->getCameraType(), 7);
    EXPECT_FLOAT_EQ(camera2->getEye().y, 50.0f);

    auto* walker = static_cast<G_ScriptEntity*>(entityAt(50));
    EXPECT_EQ(walker->mEntityType, 1u);
    EXPECT_EQ(walker->mScriptId, 500);
    EXPECT_TRUE(walker->mPickable);
    EXPECT_EQ(walker->mPickableId, 302);
    EXPECT_FLOAT_EQ(walker->mPosition.y, 8.0f);
    EXPECT_FLOAT_EQ(walker->mDirection.x, 1.0f);
    EXPECT_FLOAT_EQ(walker->mScale.z, 3.0f);
    auto* bare = static_cast<G_ScriptEntity*>(entityAt(51));
    EXPECT_EQ(bare->mScriptId, 503);  // the first of the two items with id 51
    // Mode 2 never reads pickable, so the entity keeps the value it was constructed with.
    EXPECT_FALSE(bare->mPickable);
    EXPECT_EQ(static_cast<G_ScriptEntity*>(entityAt(54))->mScriptId, 504);
}

TEST_F(XmlSceneDecoderTest, OnlyTheTextTrueReadsAsTrue) {
    // The comparison is exact: case matters, 1 is not a substitute, and the leading blank in the
    // last case is not skipped, although the number readers do skip one.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"true", true}, {"TRUE", false}, {"True", false}, {"1", false}, {"", false}, {" true", false}};
    std::string items;
    int32_t id = 60;
    for (const auto& c : cases) {
        items += entity("1",
                        "id=\"" + std::to_string(id++) + "\" scriptId=\"1\" pickable=\"" + c.first +
                            "\" pickableId=\"0\" movable=\"" + c.first + "\" frustumId=\"0\"",
                        R"(<position x="0" y="0" z="0"/><direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>)");
    }
    decode(sceneWithEntities(items));
    // Restarts the count so that the second loop meets the same ids as the first, 60 for "true" up
    // to 65 for the last case.
    id = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.first + "\"");
        G_ABaseEntity* e = entityAt(id++);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->mPickable, c.second);
        EXPECT_EQ(e->mMovable, c.second);
    }
}

TEST_F(XmlSceneDecoderTest, NumbersThatDoNotParseAreLoggedOnceAndReadAsAtoiWould) {
    struct Case {
        std::string id;
        std::string x;
        int32_t storedAs;
        float xAs;
        std::string lines;
    };
    // Blanks, a plus sign and trailing words are accepted silently, so "13 apples" is 13. An
    // integer out of range is clamped to the nearest limit, while a float out of range or nan
    // becomes 0. Each of those substitutions costs one warning, and the entity is still built.
    const std::vector<Case> cases = {
        {"  +12", "1.5e1", 12, 15.0f, ""},
        {"13 apples", "-2", 13, -2.0f, ""},
        {"seven", "0", 0, 0.0f, logLine(kTag, "attribute id = \"seven\" is not a number, read as 0")},
        {"", "0", 0, 0.0f, logLine(kTag, "attribute id = \"\" is not a number, read as 0")},
        {"99999999999", "0", INT_MAX, 0.0f,
         logLine(kTag, "attribute id = \"99999999999\" is out of range, read as 2147483647")},
        {"-99999999999", "0", INT_MIN, 0.0f,
         logLine(kTag, "attribute id = \"-99999999999\" is out of range, read as -2147483648")},
        {"20", "east", 20, 0.0f, logLine(kTag, "attribute x = \"east\" is not a number, read as 0")},
        {"21", "nan", 21, 0.0f, logLine(kTag, "attribute x = \"nan\" is not a finite float, read as 0")},
        {"22", "-1e40", 22, 0.0f, logLine(kTag, "attribute x = \"-1e40\" is not a finite float, read as 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id \"" + c.id + "\", x \"" + c.x + "\"");
        const std::string item = entity(
            "1", "id=\"" + c.id + "\" scriptId=\"5\" pickable=\"true\" pickableId=\"0\" movable=\"true\" frustumId=\"0\"",
            "<position x=\"" + c.x +
                R"(" y="0" z="0"/><direction x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>)");
        const std::string out = decode(sceneWithEntities(item));
        // The warning must come before the success line and appear only once, which the exact
        // comparison checks. An id that reads as 0 is an ordinary id to the pool.
        EXPECT_EQ(out, runOutput(fileName, {{"entities", c.lines + logLine(kTag, "G_ScriptEntity mode 1 decode succeed")}}));
        // Looked up under the converted number, so "99999999999" must be found under INT_MAX.
        G_ABaseEntity* e = entityAt(c.storedAs);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->mPosition.x, c.xAs);
        // Two cases, "seven" and the empty id, are both stored under 0. Without emptying the pool
        // the second would be dropped as already taken.
        Korrin::tearDownEngine();
    }
}

TEST_F(XmlSceneDecoderTest, AFrameRateOfZeroIsRefusedByTheEntityNotTheDecoder) {
    const std::string out = decode(sceneWithEntities(entity(
        "10", R"(id="10" modelId="100" )" + std::string(kRenderAttributes),
        R"(<position x="1" y="2" z="3"/><direction x="0" y="1" z="0" w="0.5"/><scale x="2" y="2" z="2"/>)"
        R"(<animate startFrame="0" endFrame="3" framePerSec="none"/>)")));
    EXPECT_EQ(countOf(out, logLine(kTag, "attribute framePerSec = \"none\" is not a number, read as 0")), 1);
    // To the decoder the attribute is present and has a value, 0, so the item passes validation
    // and counts as a success. The entity then takes the end frame but keeps its old rate.
    EXPECT_EQ(countOf(out, logLine(kTag, "G_FrameRenderEntity decode succeed")), 1);
    auto* e = static_cast<G_FrameRenderEntity*>(entityAt(10));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mEndFrame, 3);
    EXPECT_EQ(e->mFramePerSec, 1);  // the rate it had
}

TEST_F(XmlSceneDecoderTest, ASecondRunKeepsTheEntitiesOfTheFirst) {
    const std::string xml = sceneWithEntities(entity("1", R"(id="70" scriptId="1")", ""));
    decode(xml);
    G_ABaseEntity* first = entityAt(70);
    TestSupport::CaptureStdout capture;
    // No file is loaded in between, so the document must stay in memory after a run and can be
    // decoded again. The pointer comparison below shows that the first entity was left in place
    // and not rebuilt.
    decoder->decodeRun();
    EXPECT_EQ(countOf(capture.finish(), logLine(kTag, "entity id 70 already taken, item dropped")), 1);
    EXPECT_EQ(entityAt(70), first);
}

TEST_F(XmlSceneDecoderTest, AnEntityUnderTheUnsetIdIsRefusedByThePoolAndFreed) {
    // This number equals the pool's WRONG_ID, as the expected message shows. The refusal comes
    // from the pool under its own name, and the decoder must not add a success line for an entity
    // that was not stored.
    const std::string out = decode(sceneWithEntities(entity("1", R"(id="-9000000" scriptId="1")", "")));
    EXPECT_EQ(out, runOutput(fileName, {{"entities", logLine("G_EntityPool", "put id == WRONG_ID, put abandoned")}}));
    EXPECT_TRUE(entities()->getMap().empty());
}

}  // namespace
