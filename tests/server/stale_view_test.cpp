// What a player reads when the farm shown is stale: another player (or the
// player's second program) acted there first, and the server's refusal
// reaches the game's own result handlers, which pick the text from the
// game's text table. Each stale act must end with a text that tells the
// player someone was faster, never a network error or a wrong reproach.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

namespace {

using namespace DemoCatalog;
using DevServer::Animal;
using DevServer::World;
using ServerTest::RawClient;

// The friend's farm the player looks at, and a friend of that friend who
// acts there first.
constexpr uint64_t kFarm = kSecondPlayerId;
constexpr uint64_t kOther = 10003;

// Both halves run in one process: the in-process service answers the requests, and the test itself
// carries the status over to the game's UI. No network layer joins them, so a test has to call
// shownFor with the status it received.
class StaleViews : public TestSupport::UiFixture, protected ServerTest::InProcessService {
protected:
    void SetUp() override {
        // The base goes first because the builders and the control below use the gui and input it
        // provides. A failed openWorld leaves SetUp early with control still null, which TearDown
        // tolerates.
        UiFixture::SetUp();
        std::string error;
        ASSERT_TRUE(openWorld(&error)) << error;
        buildFarmUI({FarmUIBuilders::leftUpper, FarmUIBuilders::rightUpper, FarmUIBuilders::lowerOwn,
                     FarmUIBuilders::lowerFriend, FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience,
                     FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs, FarmUIBuilders::steal,
                     FarmUIBuilders::gain, FarmUIBuilders::drug, FarmUIBuilders::cure, FarmUIBuilders::ganchan});
        // Made after the panels, so the views that the result handlers look up by id are already
        // in place when the first record is processed.
        control = std::make_unique<NetUIControl>(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
    void TearDown() override {
        // The control was given the fixture's gui and input, so it has to go before the base takes
        // those down.
        control.reset();
        UiFixture::TearDown();
    }

    // The text the game's result handler shows for a finished act with
    // `status`; "" when it shows none.
    std::string shownFor(int act, uint32_t status) {
        // The cast is unchecked: the id must name a text view, and one of the builders in SetUp
        // must have made it.
        auto* text = static_cast<Korrin::G_TextView*>(view(kMessageTextId));
        text->setText("");
        // Text, running toast and visibility are all cleared first. Otherwise a message left by
        // the row before could pass for this row's answer when the handler shows nothing.
        static_cast<Korrin::G_Toast*>(view(kMessageToastId))->cancel();
        view(kMessageToastId)->setVisible(false);
        NET_RET_INFO record;
        // The act is the command number of the request that was answered. Together with the status
        // it is all this record sets; its other fields keep their defaults.
        record.act = act;
        record.status = static_cast<int>(status);
        input->mNetRetInfos.push_back(record);
        // Keeps what the handler prints out of the test's output until the function returns.
        TestSupport::CaptureStdout quiet;
        control->processRusult();
        // Visibility decides, not the text: a handler that sets the text but never shows the toast
        // counts as having shown nothing.
        return view(kMessageToastId)->isVisible() ? text->getText() : std::string();
    }

    std::unique_ptr<NetUIControl> control;
};

// An animal of `type` on `land`, at growth stage `stage`.
Animal animalAt(uint32_t land, uint32_t type, uint32_t stage, bool ill) {
    Animal a;
    // The land's number goes into the id, while the field named land gets the marker that an
    // animal stands there. Saving two animals for the same land and owner therefore replaces the
    // first, as the two hurry rows do with land 3.
    a.id = land;
    a.land = DevServer::kLandHoldsAnimal;
    a.type = type;
    a.total = World::kGrowSeconds;
    // The age is worked out from the same growing time as total above. If the two differed, the
    // animal would stand at another stage than the one asked for.
    a.age = DevServer::ageForStage(stage, World::kGrowSeconds);
    a.ill = ill;
    a.name = "test";
    return a;
}

template <typename Param>
std::unique_ptr<Korrin::IParam> onAnimal(uint64_t owner, uint32_t animal) {
    // Serves the cure, drug and hurry requests alike: Param can be any request type that has
    // ownerId and animalId and derives from IParam.
    auto param = std::make_unique<Param>();
    param->ownerId = owner;
    param->animalId = animal;
    return param;
}

std::unique_ptr<Korrin::IParam> catchOf(uint32_t animal) {
    auto param = std::make_unique<Korrin::GCatchAnimalParam>();
    // Only the animal's number is filled in, no owner, so the row using it works on the sender's
    // own farm.
    param->value = animal;
    return param;
}

TEST_F(StaleViews, EveryStaleActIsToldSomeoneWasFaster) {
    // The rows run in order on one world and nothing is reset between them, so each row's
    // meanwhile has to set up what it relies on. A new row should pick its lands and goods with
    // the rows above in mind.
    const struct {
        const char* name;
        int act;
        // The loop reads this only when otherSendsTheSame is true; in the other rows it merely
        // tells who is thought to have acted.
        uint64_t other;  // who acts first (the player's own second program on the player's farm)
        bool otherSendsTheSame;  // else the world change alone made the view stale
        std::function<void(World&)> meanwhile;
        std::function<std::unique_ptr<Korrin::IParam>()> request;
        uint32_t status;
        // The address of the text table's entry, not the text itself, so the comparison reads what
        // the entry holds at that moment.
        const char* const* text;  // the game's text the player should read
    } cases[] = {
        {"a cure of a cured animal", kCmdCurePet, kOther, true,
         [](World& w) { w.saveAnimal(kFarm, animalAt(1, kAnimalGoods, 2, true)); },
         [] { return onAnimal<Korrin::GCurePetParam>(kFarm, 1); }, kStatusAlreadyCured, &str_operator_failed},
        {"a cure of an animal caught meanwhile", kCmdCurePet, kPlayerId, false,
         [](World& w) {
             // A default Animal with just its id set stands for an empty land; saving it replaces
             // whatever was on land 5.
             Animal gone;
             gone.id = 5;
             w.saveAnimal(kPlayerId, gone);
         },
         [] { return onAnimal<Korrin::GCurePetParam>(kPlayerId, 5); }, kStatusAlreadyCured, &str_operator_failed},
        {"a drug of a drugged animal", kCmdDoEvil, kOther, true,
         [](World& w) { w.saveAnimal(kFarm, animalAt(2, kAnimalGoods, 1, false)); },
         [] { return onAnimal<Korrin::GDoEvilParam>(kFarm, 2); }, kStatusAlreadyDrugged, &str_operator_failed},
        {"a drug of an animal caught meanwhile", kCmdDoEvil, kOther, false,
         [](World& w) {
             Animal gone;
             gone.id = 4;
             w.saveAnimal(kFarm, gone);
         },
         [] { return onAnimal<Korrin::GDoEvilParam>(kFarm, 4); }, kStatusAlreadyDrugged, &str_operator_failed},
        {"a hurry of a hurried animal", kCmdAccouche, kOther, true,
         [](World& w) { w.saveAnimal(kFarm, animalAt(3, kAnimalGoods, kStageExpecting, false)); },
         [] { return onAnimal<Korrin::GAccoucheParam>(kFarm, 3); }, kStatusAlreadyHurried, &str_operator_failed},
        {"a hurry of an animal grown meanwhile", kCmdAccouche, kOther, false,
         [](World& w) { w.saveAnimal(kFarm, animalAt(3, kAnimalGoods, kStageMature, false)); },
         [] { return onAnimal<Korrin::GAccoucheParam>(kFarm, 3); }, kStatusAlreadyHurried, &str_operator_failed},
        {"a hurry of an animal caught meanwhile", kCmdAccouche, kOther, false,
         [](World& w) {
             // Land 4 was already emptied for the drug row. Saving it again keeps this row
             // independent of that one.
             Animal gone;
             gone.id = 4;
             w.saveAnimal(kFarm, gone);
         },
         [] { return onAnimal<Korrin::GAccoucheParam>(kFarm, 4); }, kStatusAlreadyHurried, &str_operator_failed},
        {"a steal from an emptied trough", kCmdSteal, kOther, true,
         [](World& w) {
             // Two eggs and no milk: the first steal has to leave nothing worth taking, so that
             // the second, equal request finds the product gone.
             w.setProduct(kFarm, kEggGoods, 2);
             w.setProduct(kFarm, kMilkGoods, 0);
         },
         [] {
             auto param = std::make_unique<Korrin::GStealProductParam>();
             param->friendId = kFarm;
             param->productId = World::kTroughId;
             return std::unique_ptr<Korrin::IParam>(std::move(param));
         },
         kStatusProductGone, &str_steal_error_no_product_tip},
        {"feeding a pen filled meanwhile", kCmdFeed, kOther, true,
         [](World& w) {
             DevServer::Pen pen = w.pen(kFarm);
             // Leaves room for 5 while each request brings 10. The first feeding must still
             // succeed and fill the pen; the second then finds no room at all and gets
             // kStatusTroughFull.
             pen.grass = pen.capacity - 5;
             w.savePen(kFarm, pen);
             // Both players hold 20 grass, twice what a request uses, so the refusal can't come
             // from an empty bag.
             for (uint64_t id : {kPlayerId, kOther}) w.changeHeld(id, DevServer::Place::Bag, kGrassGoods, 20);
         },
         [] {
             auto param = std::make_unique<Korrin::GFeedParam>();
             param->ownerId = kFarm;
             param->first = kGrassGoods;
             param->second = 10;
             return std::unique_ptr<Korrin::IParam>(std::move(param));
         },
         kStatusTroughFull, &str_crib_full_tip},
        {"a harvest of an emptied trough", kCmdReapProduct, kPlayerId, true,
         [](World& w) { w.setProduct(kPlayerId, kEggGoods, 3); },
         [] {
             auto param = std::make_unique<Korrin::GReapProductParam>();
             param->value = World::kTroughId;
             return std::unique_ptr<Korrin::IParam>(std::move(param));
         },
         kStatusProductGone, &str_operator_failed},
        {"a catch of a caught animal", kCmdCatchAnimal, kPlayerId, true,
         [](World& w) { w.saveAnimal(kPlayerId, animalAt(6, kAnimalGoods, kStageMature, false)); },
         [] { return catchOf(6); }, kStatusAnimalGone, &str_operator_failed},
        {"an animal placed on the last land, filled meanwhile", kCmdAddPet, kPlayerId, false,
         [](World& w) {
             // Lands count from 1, so the loop includes lands() itself. It also refills the lands
             // that earlier rows emptied.
             for (uint32_t land = 1; land <= w.pen(kPlayerId).lands(); ++land)
                 w.saveAnimal(kPlayerId, animalAt(land, kAnimalGoods, 1, false));
             // The player does hold the animal to be placed, which leaves the full pen as the
             // reason for the refusal.
             w.changeHeld(kPlayerId, DevServer::Place::Bag, kAnimalGoods, 1);
         },
         [] {
             auto param = std::make_unique<Korrin::GAddPetParam>();
             param->first = kAnimalGoods;
             param->second = 7;
             return std::unique_ptr<Korrin::IParam>(std::move(param));
         },
         kStatusPenFull, &str_feed_animal_failed_tip},
        {"a prop on an animal caught meanwhile", kCmdUseProps, kPlayerId, false,
         [](World& w) {
             // The row before filled all of this player's lands, so land 2 holds an animal until
             // this save empties it.
             Animal gone;
             gone.id = 2;
             w.saveAnimal(kPlayerId, gone);
         },
         [] {
             auto param = std::make_unique<Korrin::UsePropsParam>();
             param->userId = kPlayerId;
             param->first = 2;
             // Looked up in the catalog so that the kind agrees with the goods sent in third. The
             // result is used unchecked: kPropsGoods must be in the catalog.
             param->second = findGoods(kPropsGoods)->useKind;
             param->third = kPropsGoods;
             return std::unique_ptr<Korrin::IParam>(std::move(param));
         },
         kStatusPropUnusable, &str_useProps_error},
    };
    // One client serves all rows. It must stay logged in when as(c.other) makes a second client
    // for the same player, as the harvest and catch rows do.
    RawClient me = as(kPlayerId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        change(c.meanwhile);
        if (c.otherSendsTheSame) {
            RawClient other = as(c.other);
            const std::unique_ptr<Korrin::IParam> first = c.request();
            // If the first act fails, the view was never made stale and the row proves nothing.
            // The assertion ends the whole test, while the expectations below let the next rows
            // run.
            ASSERT_EQ(answer(other, *first).errorCode, kStatusSuccess) << lines.back();
        }
        const std::unique_ptr<Korrin::IParam> stale = c.request();
        const uint32_t status = answer(me, *stale).errorCode;
        EXPECT_EQ(status, c.status) << lines.back();
        // The handler gets the status the service really gave, not the one the row expects, so the
        // player's text is checked for the true answer.
        const std::string shown = shownFor(c.act, status);
        EXPECT_EQ(shown, *c.text) << "status " << status;
        // Not implied by the line above: it also fails if the expected entry of the text table
        // itself held the network error text.
        EXPECT_NE(shown, str_network_error);
    }
}

}  // namespace
