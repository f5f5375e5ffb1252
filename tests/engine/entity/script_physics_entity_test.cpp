// Script, physics and camera entities: type codes, the parts the casts
// reach, and what each constructor form sets.
#include "engine/entity/camera_entity.h"
#include "engine/entity/script_physics_entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Korrin;

namespace {

// Builds script, physics and combined entities through their three constructor forms and runs them
// all through one set of checks, with the expected type and form stored beside each entity. The
// parts returned by the casts are then used to write values that must appear in the entity itself,
// which shows that part and entity share their state. Those writes come after the checks of the
// constructed values, and that order has to stay. Cameras get a test of their own, as they add
// view and speed values. The constants are all different, so a mixed-up argument shows.
const Vector3f kPosition(1, 2, 3), kScale(4, 5, 6), kScaler(7, 8, 9);
// The components are in the order w, x, y, z: the third argument is the 1 that the test reads back
// as mDirection.y.
const Quaternion kDirection(0, 0, 1, 0);

struct Form {
    // Owns the entity and deletes it through the base type, which therefore needs a virtual
    // destructor.
    std::unique_ptr<G_ABaseEntity> entity;
    uint32_t type;
    bool placed;    // position, direction and scale given
    bool pickable;  // the long form
};

std::vector<Form> allForms() {
    std::vector<Form> forms;
    // Takes ownership of the raw pointer, so the calls below can pass new objects directly.
    auto add = [&](G_ABaseEntity* e, uint32_t type, bool placed, bool pickable) {
        forms.push_back(Form{std::unique_ptr<G_ABaseEntity>(e), type, placed, pickable});
    };
    add(new G_ScriptEntity(20, 31), 1, false, false);
    add(new G_ScriptEntity(20, kPosition, kDirection, kScale, 71, 31), 1, true, false);
    add(new G_ScriptEntity(20, kPosition, kDirection, kScale, true, 61, true, 71, 31), 1, true, true);
    add(new G_PhysicsEntity(3, 41, kScaler, 20), 4, false, false);
    add(new G_PhysicsEntity(3, 41, kScaler, 20, kPosition, kDirection, kScale, 71), 4, true, false);
    add(new G_PhysicsEntity(3, 41, kScaler, 20, kPosition, kDirection, kScale, true, 61, true, 71), 4, true, true);
    // The combined entity takes the script id 31 before the entity id 20, whereas a script entity
    // alone takes the entity id first.
    add(new G_PhyiscsScriptEntity(3, 41, kScaler, 31, 20), 5, false, false);
    add(new G_PhyiscsScriptEntity(3, 41, kScaler, 31, 20, kPosition, kDirection, kScale, 71), 5, true, false);
    add(new G_PhyiscsScriptEntity(3, 41, kScaler, 31, 20, kPosition, kDirection, kScale, true, 61, true, 71), 5,
        true, true);
    return forms;
}

TEST(ScriptPhysicsEntity, CodesPartsAndConstructorForms) {
    for (const Form& f : allForms()) {
        G_ABaseEntity* e = f.entity.get();
        EXPECT_EQ(e->mEntityType, f.type);
        EXPECT_EQ(e->mEntityId, 20);
        EXPECT_EQ(e->mPosition.z, f.placed ? 3.0f : 0.0f) << f.type;
        EXPECT_EQ(e->mDirection.y, f.placed ? 1.0f : 0.0f) << f.type;
        EXPECT_EQ(e->mScale.y, f.placed ? 5.0f : 0.0f) << f.type;
        EXPECT_EQ(e->mFrustumId, f.placed ? 71 : WRONG_ID) << f.type;
        EXPECT_EQ(e->mPickable, f.pickable) << f.type;
        EXPECT_EQ(e->mPickableId, f.pickable ? 61 : WRONG_ID) << f.type;
        // The long form passes true for both flags, so one expectation covers pickable and
        // movable.
        EXPECT_EQ(e->mMovable, f.pickable) << f.type;
        EXPECT_EQ(castToRenderEntity(e), nullptr);

        G_ABaseScriptEntity* script = castToScriptEntity(e);
        // Bit 1 of the type marks a script part: codes 1 and 5 have it, code 4 does not. The
        // physics check below does the same with bit 4, which 4 and 5 have.
        EXPECT_EQ(script != nullptr, (f.type & 1u) != 0) << f.type;
        if (script) {
            EXPECT_EQ(script->getMScriptId(), 31);
            EXPECT_EQ(script->getEntityId(), 20);
            EXPECT_EQ(script->getEntityType(), f.type);
            // Overwrites the position, so any check of the constructed position must stay above
            // this line.
            script->setPosition(Vector3f(9, 9, 9));
            EXPECT_EQ(e->mPosition.x, 9.0f);
        }
        G_ABasePhysicsEntity* physics = castToPhysicsEntity(e);
        EXPECT_EQ(physics != nullptr, (f.type & 4u) != 0) << f.type;
        if (physics) {
            EXPECT_EQ(physics->getPhysicsFlag(), 3);
            EXPECT_EQ(physics->getCObjId(), 41);
            EXPECT_EQ(physics->getCObjScaler().x, 7.0f);
            EXPECT_EQ(physics->getEntityId(), 20);
            // Replaces the constructed frustum id, here 71 for placed forms, through the physics
            // part.
            physics->setFrustumId(-1);
            EXPECT_EQ(e->mFrustumId, -1);
        }
    }
}

TEST(CameraEntity, IsAScriptedEntityAndACamera) {
    const Vector3f eye(0, 10, 10), center(0, 0, 0), up(0, 1, 0);
    std::unique_ptr<G_CameraEntity> cameras[] = {
        std::make_unique<G_CameraEntity>(90, 33, G_Camera::CAMERA_TYPE_FREE, eye, center, up),
        std::make_unique<G_CameraEntity>(90, 33, G_Camera::CAMERA_TYPE_FREE, 1.5f, 2.5f, 3.5f, eye, center, up),
    };
    for (int i = 0; i < 2; ++i) {
        G_CameraEntity& camera = *cameras[i];
        G_ABaseEntity* entity = &camera;
        // 65 is 64 + 1: it carries the script bit but neither 2 nor 4, in line with the null
        // render and physics casts below.
        EXPECT_EQ(entity->mEntityType, 65u);
        EXPECT_EQ(entity->mEntityId, 90);
        G_ABaseScriptEntity* script = castToScriptEntity(entity);
        ASSERT_EQ(script, static_cast<G_ABaseScriptEntity*>(&camera));
        EXPECT_EQ(script->getMScriptId(), 33);
        EXPECT_EQ(script->getEntityId(), 90);
        EXPECT_EQ(castToRenderEntity(entity), nullptr);
        EXPECT_EQ(castToPhysicsEntity(entity), nullptr);
        EXPECT_EQ(camera.getEye().y, 10.0f);
        EXPECT_EQ(camera.getCameraType(), G_Camera::CAMERA_TYPE_FREE);
        // The first form takes no speeds and must start at 0. The second gives them in the order
        // up-down, left-right, roll, with three different values so that a swap would fail.
        EXPECT_EQ(camera.getSpeedUDPerSec(), i == 0 ? 0.0f : 1.5f);
        EXPECT_EQ(camera.getSpeedLRPerSec(), i == 0 ? 0.0f : 2.5f);
        EXPECT_EQ(camera.getSpeedRollPerSec(), i == 0 ? 0.0f : 3.5f);
    }
}

}  // namespace
