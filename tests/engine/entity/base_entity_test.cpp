/*
 * Checks the entity base class, its render, physics and script parts, and the casts that lead from
 * a G_ABaseEntity pointer to one of those parts. The test classes combine parts with the base, and
 * the parts' accessors work on the one set of placement fields kept in that base. A cast depends
 * on the entity's type code and on the casts registered for that code, so the cast tests run in a
 * fixture that registers the classes first and restores the old entries afterwards. The remaining
 * tests use the entities directly and cover construction, copying, recording, animation rates and
 * the release of shadow data.
 */
#include "engine/entity/base_entity.h"

#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;

namespace {

// Parts with the draw operations filled in, so that entity classes can be
// assembled from them as the engine's concrete classes are.
class DrawnPart : public G_ABaseRenderEntity {
public:
    using G_ABaseRenderEntity::G_ABaseRenderEntity;
    void drawFrame(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, int32_t, int32_t,
                   uint32_t) override {}
    void drawFrameOne(G_ModelPool*, G_TexturePool*, G_MeshPool*, uint32_t) override {}
    void draw(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, Matrix4f*, Vector3f*,
              Vector3f*) override {}
    void drawFrameWithTexAni(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, int32_t,
                             int32_t, uint32_t) override {}
    void drawFrameOneWithTexAni(G_ModelPool*, G_TexturePool*, G_MeshPool*, double,
                                uint32_t) override {}
};

class CollidingPart : public G_ABasePhysicsEntity {
public:
    // The flag 3 and the object id 44 are read back by later tests, so a part reached at a wrong
    // address would show up as a wrong value.
    CollidingPart() : G_ABasePhysicsEntity(3, 44, Vector3f(1.0f, 2.0f, 3.0f)) {}
};

class ScriptedPart : public G_ABaseScriptEntity {
public:
    // The cast tests expect this 77 from getMScriptId whenever they reach the part.
    ScriptedPart() : G_ABaseScriptEntity(77) {}
};

// The engine's layouts: parts first, in the declared order, the base last.
template <uint32_t Code, class... Parts>
class Assembled : public Parts..., public G_ABaseEntity {
public:
    // The same constant goes to the base constructor and to the fixture's registration, so an
    // object's type and the entry holding its casts cannot drift apart.
    static constexpr uint32_t kCode = Code;
    explicit Assembled(int32_t id) : G_ABaseEntity(id, Code) {}
    KORRIN_ENTITY_ACCESSORS
};

using ScriptEntity = Assembled<1, ScriptedPart>;
using PhysicsEntity = Assembled<4, CollidingPart>;
using PhysicsScriptEntity = Assembled<5, CollidingPart, ScriptedPart>;
using FrameRenderEntity = Assembled<10, DrawnPart>;
using FrameRenderScriptEntity = Assembled<11, DrawnPart, ScriptedPart>;
using FrameRenderPhysicsEntity = Assembled<14, DrawnPart, CollidingPart>;
using FrameRenderPhysicsScriptEntity = Assembled<15, CollidingPart, DrawnPart, ScriptedPart>;
using LightEntity = Assembled<34, DrawnPart>;
using ParticleGenEntity = Assembled<70, CollidingPart, DrawnPart>;

// A camera is a class with a script part that the camera entity extends.
class Camera : public ScriptedPart, public G_ABaseEntity {
public:
    explicit Camera(int32_t id) : G_ABaseEntity(id, 65) {}
    // Sits in the class next to the script part and the base. The cast test reads it back after
    // writing a position through the script part, to show that the write did not land here.
    double cameraState = 0.5;
};
class CameraEntity : public Camera {
public:
    // Has to equal the 65 that Camera hands to the base: the fixture registers under kCode, but a
    // cast goes by the entity's own mEntityType.
    static constexpr uint32_t kCode = 65;
    explicit CameraEntity(int32_t id) : Camera(id) {}
    KORRIN_ENTITY_ACCESSORS
};

// A render entity built with every render-part argument given.
class GivenRenderEntity : public DrawnPart, public G_ABaseEntity {
public:
    // The arguments are model id, render flag, animating and render priority. Each differs from
    // its default, so the defaults test can tell that all four arrive.
    GivenRenderEntity() : DrawnPart(7, 0x410, true, 3), G_ABaseEntity(1, 10) {}
    KORRIN_ENTITY_ACCESSORS
};

// Installs the part casts of the test classes and puts back whatever was
// there before (the library's own classes register the same codes).
class EntityCastTest : public ::testing::Test {
protected:
    template <class Concrete>
    void install() {
        // setEntityPartCasts returns the entry it replaces, so one call both installs the new
        // casts and yields the old ones to be saved with their code.
        saved.push_back({Concrete::kCode, setEntityPartCasts(Concrete::kCode, entityPartCastsOf<Concrete>())});
    }

    void SetUp() override {
        install<ScriptEntity>();
        install<PhysicsEntity>();
        install<PhysicsScriptEntity>();
        install<FrameRenderEntity>();
        install<FrameRenderScriptEntity>();
        install<FrameRenderPhysicsEntity>();
        install<FrameRenderPhysicsScriptEntity>();
        install<LightEntity>();
        install<CameraEntity>();
        // Registered like the others, so the nulls expected for code 70 come from the code being
        // unlisted and not from a missing registration.
        install<ParticleGenEntity>();
    }

    void TearDown() override {
        // Restores in reverse order. Were a code installed twice, the newer saved entry would be
        // put back first and the oldest last, which leaves the state from before the test.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) setEntityPartCasts(it->first, it->second);
    }

    // The codes and their former casts, in the order of installation.
    std::vector<std::pair<uint32_t, EntityPartCasts>> saved;
};

// What each cast must give for one entity: the part's address as the
// compiler computes it for the concrete class, or null.
struct CastCase {
    const char* name;
    G_ABaseEntity* entity;
    G_ABaseRenderEntity* render;
    G_ABasePhysicsEntity* physics;
    G_ABaseScriptEntity* script;
};

// Builds the expected result for one entity. The implicit conversions from Concrete* give the
// right part addresses, because the compiler knows the layout. The three flags say which casts
// should succeed; a false flag leaves null even if the class has that part, as for the particle
// generator.
template <class Concrete>
CastCase caseFor(const char* name, Concrete* e, bool render, bool physics, bool script) {
    CastCase c{name, e, nullptr, nullptr, nullptr};
    // The test must be if constexpr: for a class without the part, the assignment inside would not
    // compile, even in a branch that never runs. A true flag for such a class has no effect and
    // the pointer stays null.
    if constexpr (std::is_base_of_v<G_ABaseRenderEntity, Concrete>) {
        if (render) c.render = e;
    }
    if constexpr (std::is_base_of_v<G_ABasePhysicsEntity, Concrete>) {
        if (physics) c.physics = e;
    }
    if constexpr (std::is_base_of_v<G_ABaseScriptEntity, Concrete>) {
        if (script) c.script = e;
    }
    return c;
}

TEST_F(EntityCastTest, EachCodeReachesExactlyTheListedParts) {
    ScriptEntity script(1);
    PhysicsEntity physics(4);
    PhysicsScriptEntity physicsScript(5);
    FrameRenderEntity frame(10);
    FrameRenderScriptEntity frameScript(11);
    FrameRenderPhysicsEntity framePhysics(14);
    FrameRenderPhysicsScriptEntity frameAll(15);
    LightEntity light(34);
    CameraEntity camera(65);
    ParticleGenEntity particles(70);

    const CastCase cases[] = {
        caseFor("script 1", &script, false, false, true),
        caseFor("physics 4", &physics, false, true, false),
        caseFor("physics script 5", &physicsScript, false, true, true),
        caseFor("frame render 10", &frame, true, false, false),
        caseFor("frame render script 11", &frameScript, true, false, true),
        caseFor("frame render physics 14", &framePhysics, true, true, false),
        caseFor("frame render physics script 15", &frameAll, true, true, true),
        caseFor("light 34", &light, true, false, false),
        caseFor("camera 65", &camera, false, false, true),
        // It has physics and render parts, but its code is in no list.
        caseFor("particle generator 70", &particles, false, false, false),
    };
    for (const CastCase& c : cases) {
        // Adds the case name to a failure message, as the line number is the same for every case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(castToRenderEntity(c.entity), c.render);
        EXPECT_EQ(castToPhysicsEntity(c.entity), c.physics);
        EXPECT_EQ(castToScriptEntity(c.entity), c.script);
        // A part reached by a cast works on its own entity's fields.
        if (G_ABaseRenderEntity* render = castToRenderEntity(c.entity)) {
            EXPECT_EQ(render->getEntityId(), c.entity->mEntityId);
        }
        if (G_ABasePhysicsEntity* physics = castToPhysicsEntity(c.entity)) {
            EXPECT_EQ(physics->getEntityType(), c.entity->mEntityType);
        }
        if (G_ABaseScriptEntity* script = castToScriptEntity(c.entity)) {
            EXPECT_EQ(script->getEntityId(), c.entity->mEntityId);
        }
    }
}

TEST_F(EntityCastTest, PartsThatAreNotFirstAreReachedAtTheirOwnAddress) {
    FrameRenderPhysicsScriptEntity entity(15);
    // Three parts are declared ahead of the base in this class, so neither the script nor the
    // render part shares the base's address. A cast that merely reinterpreted the pointer would
    // return that address, which the two inequality checks rule out.
    G_ABaseEntity* base = &entity;
    G_ABaseScriptEntity* script = castToScriptEntity(base);
    G_ABaseRenderEntity* render = castToRenderEntity(base);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(render, nullptr);
    EXPECT_NE(static_cast<void*>(script), static_cast<void*>(base));
    EXPECT_NE(static_cast<void*>(render), static_cast<void*>(base));
    EXPECT_EQ(script->getMScriptId(), 77);
    G_ABasePhysicsEntity* physics = castToPhysicsEntity(base);
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->getCObjId(), 44);

    // The id 8 differs from the type code 65 and is itself a code that gives null, so a lookup by
    // id instead of by type would fail here.
    CameraEntity camera(8);
    G_ABaseScriptEntity* cameraScript = castToScriptEntity(&camera);
    ASSERT_NE(cameraScript, nullptr);
    EXPECT_EQ(cameraScript->getMScriptId(), 77);
    // Writes through the part and reads from the base: the part has to find its way back to the
    // entity that contains it.
    cameraScript->setPosition(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(camera.mPosition.z, 6.0f);
    EXPECT_EQ(camera.cameraState, 0.5);
}

TEST_F(EntityCastTest, NullUnknownAndUnregisteredEntitiesGiveNull) {
    EXPECT_EQ(castToRenderEntity(nullptr), nullptr);
    EXPECT_EQ(castToPhysicsEntity(nullptr), nullptr);
    EXPECT_EQ(castToScriptEntity(nullptr), nullptr);

    for (uint32_t code : {0u, 2u, 3u, 8u, 16u, 64u, 127u, 128u, 0xFFFFFFFFu}) {
        ScriptEntity entity(1);
        // The object still has its script part, but the casts go by mEntityType alone, so
        // overwriting the code is enough to get null. The largest uint32_t value is among the
        // codes and must give null as well.
        entity.mEntityType = code;
        EXPECT_EQ(castToRenderEntity(&entity), nullptr) << code;
        EXPECT_EQ(castToPhysicsEntity(&entity), nullptr) << code;
        EXPECT_EQ(castToScriptEntity(&entity), nullptr) << code;
    }

    // A listed code whose class has not been registered.
    const EntityPartCasts previous = setEntityPartCasts(11, EntityPartCasts());
    // Code 11 is listed for both render and script, so these nulls come from the emptied entry
    // alone.
    FrameRenderScriptEntity entity(11);
    EXPECT_EQ(castToRenderEntity(&entity), nullptr);
    EXPECT_EQ(castToScriptEntity(&entity), nullptr);
    // The same entity is cast again after this, and the result changes from null to a part. The
    // entry is therefore consulted at each cast and not remembered in the entity.
    setEntityPartCasts(11, previous);
    EXPECT_NE(castToRenderEntity(&entity), nullptr);

    EXPECT_EQ(setEntityPartCasts(kEntityTypeLimit, entityPartCastsOf<ScriptEntity>()).toScript, nullptr);
}

// Compares exactly, without a tolerance. That holds because the values used here are copied and
// not computed, and small whole numbers and halves have exact float forms.
void expectVector(const Vector3f& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// w comes first, as in the Quaternion constructor, so (1, 0, 0, 0) is the identity rotation.
void expectQuaternion(const Quaternion& q, float w, float x, float y, float z) {
    EXPECT_EQ(q.w, w);
    EXPECT_EQ(q.x, x);
    EXPECT_EQ(q.y, y);
    EXPECT_EQ(q.z, z);
}

TEST(BaseEntity, ConstructorsSetWhatTheyAreGivenAndDefaultTheRest) {
    Vector3f position(1.0f, 2.0f, 3.0f);
    // Any count other than a fresh vector's 1 will do. If the constructor copied the whole object
    // and not just its components, the 9 would appear in placed.mPosition.
    position.refCount = 9;
    const Quaternion direction(0.5f, 0.5f, -0.5f, 0.5f);
    const Vector3f scale(2.0f, 2.0f, 4.0f);

    const G_ABaseEntity bare;
    EXPECT_EQ(bare.mEntityId, WRONG_ID);
    expectVector(bare.mPosition, 0, 0, 0);
    expectQuaternion(bare.mDirection, 1, 0, 0, 0);
    // The default scale is zero on each axis and not one, so a caller that wants natural size has
    // to set it.
    expectVector(bare.mScale, 0, 0, 0);

    const G_ABaseEntity typed(12, 10);
    EXPECT_EQ(typed.mEntityId, 12);
    EXPECT_EQ(typed.mEntityType, 10u);
    EXPECT_FALSE(typed.mPickable);
    EXPECT_EQ(typed.mPickableId, WRONG_ID);
    EXPECT_FALSE(typed.mMovable);
    EXPECT_EQ(typed.mFrustumId, WRONG_ID);

    // The last argument is the frustum id; picking and moving keep their defaults in this form.
    const G_ABaseEntity placed(13, 11, position, direction, scale, -1);
    expectVector(placed.mPosition, 1, 2, 3);
    EXPECT_EQ(placed.mPosition.refCount, 1);  // components copied, count fresh
    expectQuaternion(placed.mDirection, 0.5f, 0.5f, -0.5f, 0.5f);
    expectVector(placed.mScale, 2, 2, 4);
    EXPECT_EQ(placed.mScale.refCount, 1);
    EXPECT_EQ(placed.mFrustumId, -1);
    EXPECT_FALSE(placed.mPickable);
    EXPECT_EQ(placed.mPickableId, WRONG_ID);
    EXPECT_FALSE(placed.mMovable);

    // After the scale come pickable, pickable id, movable and frustum id. The ids 300 and 301
    // differ so that a swap would be noticed.
    const G_ABaseEntity full(14, 15, position, direction, scale, true, 300, true, 301);
    EXPECT_EQ(full.mEntityType, 15u);
    EXPECT_TRUE(full.mPickable);
    EXPECT_EQ(full.mPickableId, 300);
    EXPECT_TRUE(full.mMovable);
    EXPECT_EQ(full.mFrustumId, 301);
    expectQuaternion(full.mDirection, 0.5f, 0.5f, -0.5f, 0.5f);
}

TEST(BaseEntity, CopiesKeepTheTypeAndRecordThePlacement) {
    const G_ABaseEntity source(5, 34, Vector3f(1, 2, 3), Quaternion(0, 1, 0, 0), Vector3f(4, 5, 6),
                               true, 50, true, 51);
    // The target has type 10 and the source 34. A copy must leave the type alone, because the
    // casts choose their conversion by it: an object labelled with another class's code would be
    // converted with the wrong layout.
    FrameRenderEntity target(9);

    target.copyWithoutId(source);
    EXPECT_EQ(target.mEntityId, 9);
    EXPECT_EQ(target.mEntityType, 10u);
    expectVector(target.mPosition, 1, 2, 3);
    expectQuaternion(target.mDirection, 0, 1, 0, 0);
    expectVector(target.mScale, 4, 5, 6);
    EXPECT_TRUE(target.mPickable);
    EXPECT_EQ(target.mPickableId, 50);
    EXPECT_TRUE(target.mMovable);
    EXPECT_EQ(target.mFrustumId, 51);

    target.copyFromWithId(&source);
    EXPECT_EQ(target.mEntityId, 5);
    EXPECT_EQ(target.mEntityType, 10u);
    // A null source is ignored, so the id stays at the 5 taken by the copy before it.
    target.copyFromWithId(nullptr);
    EXPECT_EQ(target.mEntityId, 5);

    G_BaseEntityTape tape;
    EXPECT_EQ(tape.mEntityId, WRONG_ID);
    expectQuaternion(tape.mDirection, 1, 0, 0, 0);
    expectVector(tape.mScale, 0, 0, 0);
    // Moved after the copy, so the tape must show (7, 8, 9) and not the copied (1, 2, 3).
    // Direction and scale still come from the source.
    target.mPosition.setValues(7, 8, 9);
    target.record(tape);
    EXPECT_EQ(tape.mEntityId, 5);
    expectVector(tape.mPosition, 7, 8, 9);
    expectQuaternion(tape.mDirection, 0, 1, 0, 0);
    expectVector(tape.mScale, 4, 5, 6);
    target.mPosition.setValues(0, 0, 0);
    expectVector(tape.mPosition, 7, 8, 9);  // a copy, not a view
}

TEST(BaseEntity, PartAccessorsWorkOnTheEntityItself) {
    FrameRenderPhysicsScriptEntity entity(21);
    // Three views of one object. The checks below write through one part and read through another
    // or from the entity, which fails if a part keeps placement values of its own.
    G_ABasePhysicsEntity& physics = entity;
    G_ABaseRenderEntity& render = entity;
    G_ABaseScriptEntity& script = entity;

    Vector3f moved(3, 4, 5);
    moved.refCount = 40;
    physics.setPosition(moved);
    expectVector(entity.mPosition, 3, 4, 5);
    EXPECT_EQ(entity.mPosition.refCount, 1);  // only components are copied
    // getPosition must return a reference into the entity. With a returned copy, x would still be
    // 3 when read through the script part.
    render.getPosition().x = 30;
    EXPECT_EQ(script.getPosition().x, 30);
    script.setDirection(Quaternion(0, 0, 0, 1));
    expectQuaternion(render.getDirection(), 0, 0, 0, 1);
    render.setScale(Vector3f(2, 2, 2));
    expectVector(physics.getScale(), 2, 2, 2);

    script.setPickable(true);
    physics.setPickableId(88);
    render.setMovable(true);
    script.setFrustumId(-1);
    EXPECT_TRUE(render.isPickable());
    EXPECT_EQ(script.getPickableId(), 88);
    EXPECT_TRUE(physics.isMovable());
    EXPECT_EQ(physics.getFrustumId(), -1);
    EXPECT_EQ(render.getEntityType(), 15u);

    EXPECT_EQ(physics.getPhysicsFlag(), 3);
    physics.setPhysicsFlag(1);
    physics.setCObjId(45);
    physics.setCObjScaler(Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(entity.mPhysicsFlag, 1);
    EXPECT_EQ(entity.mCObjId, 45);
    expectVector(physics.getCObjScaler(), 0.5f, 0.5f, 0.5f);
    script.setMScriptId(6);
    EXPECT_EQ(entity.mScriptId, 6);
}

TEST(RenderPart, StartsAtItsDefaults) {
    const FrameRenderEntity entity(1);
    EXPECT_EQ(entity.mModelId, WRONG_ID);
    EXPECT_EQ(entity.mRenderFlag, 1);
    EXPECT_FALSE(entity.mAnimating);
    EXPECT_EQ(entity.mRenderPrio, 0);
    // The shadow pointers start null, so an entity deleted without shadow data has nothing to
    // release.
    EXPECT_EQ(entity.mShadowVertices, nullptr);
    EXPECT_EQ(entity.mShadowTexCoords, nullptr);
    EXPECT_EQ(entity.mShadowScale, nullptr);
    EXPECT_EQ(entity.getColorToBlent().a, 1.0f);
    // The rates start at 1 and not at 0, in keeping with the rule that a frame lasts 1000 / rate
    // milliseconds. The frame numbers start at -1, which is no valid frame.
    EXPECT_EQ(entity.getFramePerSec(), 1);
    EXPECT_EQ(entity.getMStartFrame(), -1);
    EXPECT_EQ(entity.getMEndFrame(), -1);
    EXPECT_EQ(entity.getMCurrentFrame(), -1);
    EXPECT_EQ(entity.getMNextFrame(), -1);
    EXPECT_FALSE(entity.mTexAnimating);
    EXPECT_EQ(entity.getStartTexIndex(), -1);
    EXPECT_EQ(entity.getTexFramePerSec(), 1.0f);

    const GivenRenderEntity given;
    EXPECT_EQ(given.mModelId, 7);
    EXPECT_EQ(given.mRenderFlag, 0x410);
    EXPECT_TRUE(given.mAnimating);
    EXPECT_EQ(given.mRenderPrio, 3);
}

TEST(RenderPart, InitiatingRestartsTheCycles) {
    FrameRenderEntity entity(1);
    // Current frame, next frame, modifier and elapsed time get values other than their start
    // values first, so the checks can tell a restart from fields that were never touched.
    entity.setMCurrentFrame(4);
    entity.setMNextFrame(5);
    entity.setMModifier(0.7f);
    entity.setMAccumMillionsec(33.0f);
    entity.initiateAFrameAniEntity(0, 9, 10);
    EXPECT_EQ(entity.getMStartFrame(), 0);
    EXPECT_EQ(entity.getMEndFrame(), 9);
    EXPECT_EQ(entity.getFramePerSec(), 10);
    // 1000 ms divided by 10 frames per second gives 100 ms per frame.
    EXPECT_EQ(entity.getMStandardMillionsec(), 100.0f);
    EXPECT_EQ(entity.getMCurrentFrame(), -1);
    EXPECT_EQ(entity.getMNextFrame(), -1);
    EXPECT_EQ(entity.getMModifier(), 0.0f);
    EXPECT_EQ(entity.getMAccumMillionsec(), 0.0f);

    entity.setCurrentTexIndex(3);
    entity.setTexFrameAccumMillionsec(12.0f);
    // The arguments are first index, last index, rate and whether the texture animation runs. At 4
    // per second a texture lasts 1000 / 4 = 250 ms.
    entity.initiateATexFrameAniEntity(2, 5, 4.0f, true);
    EXPECT_EQ(entity.getStartTexIndex(), 2);
    EXPECT_EQ(entity.getEndTexIndex(), 5);
    EXPECT_EQ(entity.getTexFramePerSec(), 4.0f);
    EXPECT_EQ(entity.getTexFrameStandardMillionsec(), 250.0f);
    EXPECT_TRUE(entity.mTexAnimating);
    EXPECT_EQ(entity.getCurrentTexIndex(), -1);
    EXPECT_EQ(entity.getTexFrameAccumMillionsec(), 0.0f);

    entity.setMFramePerSec_E(3);
    // 3 does not divide 1000, so this also shows that the division is done in floating point:
    // integer division would give 333.
    EXPECT_FLOAT_EQ(entity.getMStandardMillionsec(), 1000.0f / 3.0f);
}

TEST(RenderPart, ZeroRatesAreRefusedAndTheOldRateKept) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing and convert
        // to it.
        void (*apply)(FrameRenderEntity&);
        const char* log;
    };
    // Each rate is tried through its setter and through its initiate call. The -0.0f case matters
    // because it compares equal to zero, so it is refused too, and the message must print 0
    // without a sign.
    const Case cases[] = {
        {"frame rate", [](FrameRenderEntity& e) { e.setMFramePerSec_E(0); },
         "G_AFrameAniEntity: 0 frames per second refused, rate kept at 25\n\n"},
        {"initiate frames", [](FrameRenderEntity& e) { e.initiateAFrameAniEntity(2, 6, 0); },
         "G_AFrameAniEntity: 0 frames per second refused, rate kept at 25\n\n"},
        {"texture rate", [](FrameRenderEntity& e) { e.setTexFramePerSec_E(0.0f); },
         "G_ATexFrameAniEntity: 0 texture frames per second refused, rate kept at 8\n\n"},
        {"initiate textures", [](FrameRenderEntity& e) { e.initiateATexFrameAniEntity(1, 3, -0.0f, true); },
         "G_ATexFrameAniEntity: 0 texture frames per second refused, rate kept at 8\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameRenderEntity entity(1);
        // A fresh entity with known rates for each case: 25 per second gives 40 ms and 8 per
        // second gives 125 ms. A refused zero must leave both the rate and the derived time as
        // they are.
        entity.initiateAFrameAniEntity(0, 3, 25);
        entity.initiateATexFrameAniEntity(0, 1, 8.0f, false);
        // Capturing starts after the set-up, so the comparison sees just the output of the refused
        // call.
        CaptureStdout out;
        c.apply(entity);
        EXPECT_EQ(out.finish(), c.log);
        EXPECT_EQ(entity.getFramePerSec(), 25);
        EXPECT_EQ(entity.getMStandardMillionsec(), 40.0f);
        EXPECT_EQ(entity.getTexFramePerSec(), 8.0f);
        EXPECT_EQ(entity.getTexFrameStandardMillionsec(), 125.0f);
    }

    // The rest of an initiate still applies.
    FrameRenderEntity entity(1);
    entity.initiateAFrameAniEntity(0, 3, 25);
    CaptureStdout out;
    entity.initiateAFrameAniEntity(2, 6, 0);
    entity.initiateATexFrameAniEntity(1, 3, 0.0f, true);
    out.finish();
    EXPECT_EQ(entity.getMStartFrame(), 2);
    EXPECT_EQ(entity.getMEndFrame(), 6);
    EXPECT_EQ(entity.getMCurrentFrame(), -1);
    EXPECT_EQ(entity.getEndTexIndex(), 3);
    EXPECT_TRUE(entity.mTexAnimating);
}

TEST(RenderPart, CopiesTakeTheAnimationButKeepTheirOwnEndAndSwitch) {
    FrameRenderEntity source(1);
    source.mRenderFlag = 0x48;
    source.mModelId = 12;
    source.mAnimating = true;
    // Has to come before the four setters below, since initiating puts the current and next frame
    // back to -1 and the modifier and elapsed time to 0. The texture call further down precedes
    // its setters for the same reason.
    source.initiateAFrameAniEntity(3, 20, 5);
    source.setMCurrentFrame(4);
    source.setMNextFrame(5);
    source.setMModifier(0.25f);
    source.setMAccumMillionsec(50.0f);
    source.initiateATexFrameAniEntity(1, 6, 2.0f, true);
    source.setCurrentTexIndex(2);
    source.setTexFrameAccumMillionsec(75.0f);

    // The target is of another class than the source, so the copy has to work on the render part
    // alone. Its end frame 7 and its texture switch false are chosen to differ from the source's
    // 20 and true.
    FrameRenderScriptEntity target(2);
    target.initiateAFrameAniEntity(0, 7, 30);
    target.mTexAnimating = false;
    target.rFrameAniCopyFrom(&source);
    EXPECT_EQ(target.mRenderFlag, 0x48);
    EXPECT_EQ(target.mModelId, 12);
    EXPECT_TRUE(target.mAnimating);
    EXPECT_EQ(target.getFramePerSec(), 5);
    // 1000 / 5 = 200 ms, so the frame time comes along with the rate and the 30 per second set
    // before is gone.
    EXPECT_EQ(target.getMStandardMillionsec(), 200.0f);
    EXPECT_EQ(target.getMStartFrame(), 3);
    EXPECT_EQ(target.getMEndFrame(), 7);  // stays
    EXPECT_EQ(target.getMCurrentFrame(), 4);
    EXPECT_EQ(target.getMNextFrame(), 5);
    EXPECT_EQ(target.getMModifier(), 0.25f);
    EXPECT_EQ(target.getMAccumMillionsec(), 50.0f);

    target.rTexFrameAniCopyFrom(&source);
    EXPECT_EQ(target.getStartTexIndex(), 1);
    // Unlike the frame copy, which keeps the target's end frame, the texture copy takes the end
    // index too.
    EXPECT_EQ(target.getEndTexIndex(), 6);
    EXPECT_EQ(target.getCurrentTexIndex(), 2);
    EXPECT_EQ(target.getTexFramePerSec(), 2.0f);
    EXPECT_EQ(target.getTexFrameAccumMillionsec(), 75.0f);
    EXPECT_EQ(target.getTexFrameStandardMillionsec(), 500.0f);
    EXPECT_FALSE(target.mTexAnimating);  // stays
}

TEST(RenderPart, SkeletalAnimationOnlyLogs) {
    FrameRenderEntity entity(1);
    FrameRenderEntity other(2);
    CaptureStdout out;
    entity.initiateASkeleAniEntity();
    entity.rSkeleAniCopyFrom(&other);
    EXPECT_EQ(out.finish(),
              "initiateASkeleAniEntity: unimplemented, this entity may not be an skeletal "
              "animation entity\n\nrSkeleAniCopyFrom: unimplemented\n\n");
}

TEST(RenderPart, BlendColourAndOwnedShadowDataGoWithTheEntity) {
    G_ABaseEntity* entity = new FrameRenderPhysicsEntity(3);
    // The render part and G_ABaseEntity are not related to each other, so the pointer goes down to
    // the concrete class first and then up to the part. This test runs without the fixture and so
    // does not rely on registered casts.
    G_ABaseRenderEntity* render = static_cast<FrameRenderPhysicsEntity*>(entity);
    render->setColorToBlent(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(render->getColorToBlent().g, 0.2f);
    render->setColorToBlent(G_Color(1.0f, 0.0f, 0.5f, 0.25f));
    EXPECT_EQ(render->getColorToBlent().b, 0.5f);
    EXPECT_EQ(render->getColorToBlent().a, 0.25f);

    // Deleted through the base pointer, as the pool does; the leak checker
    // fails the run if any of the three is not released.
    render->mShadowVertices = new float[18]();
    render->mShadowTexCoords = new float[12]();
    // The two arrays come from new[] and this vector from plain new, so their release has to use
    // delete[] and delete to match.
    render->mShadowScale = new Vector3f(2.0f, 1.0f, 2.0f);
    // Reaches the render part's clean-up only through a virtual destructor in G_ABaseEntity; the
    // pointer's own type knows nothing of the shadow data.
    delete entity;
}

}  // namespace
