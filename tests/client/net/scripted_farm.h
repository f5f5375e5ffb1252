// tests/client/net/scripted_farm.h
// A farm loaded from the loopback game server for the action and trade
// reply tests: login, layout and animals as tests/support/farm_server.h
// serves them, and whatever reply a test scripts for any other command. The
// finished-request records are taken (and freed) by the test.
#pragma once

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/animal_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class ScriptedFarm : public ::testing::Test {
public:
    static constexpr uint64_t kUser = 4242;
    static constexpr int kPropsGoods = 30001;
    static constexpr int kGrassGoods = 40006;
    static constexpr int kSecondPropsGoods = 30002;
    static constexpr int kOrnamentGoods = 50001;
    static constexpr int kSecondProductGoods = 7002;

    static FileWriters::IniConfig config() {
        FileWriters::IniConfig c = farmConfigWithKeys();
        // The pen that grass is fed into has key 0.
        for (FileWriters::IniModel& m : c.models)
            if (m.id == FarmModel::kPen) m.cribKey = 0;
        FileWriters::IniStorageIcon icon;
        icon.goodsType = 53;
        icon.goodsId = kFarmProductGoods;
        icon.picDir = "store";
        icon.picFile = "egg.png";
        c.storageIcons.push_back(icon);
        FileWriters::IniGoods props;
        props.goodsId = kPropsGoods;
        props.propsValue = FarmModel::kProps;
        c.goodsProps.push_back(props);
        props.goodsId = kSecondPropsGoods;
        props.picFile = "p2.png";
        c.goodsProps.push_back(props);
        FileWriters::IniGoods animalGoods;
        animalGoods.goodsId = kFarmAnimalType;
        animalGoods.picDir = "animals";
        animalGoods.picFile = "cow.png";
        c.goodsAnimals.push_back(animalGoods);
        FileWriters::IniGoods ornament;
        ornament.goodsId = kOrnamentGoods;
        ornament.picFile = "tree.png";
        c.goodsOrnaments.push_back(ornament);
        icon.goodsId = kSecondProductGoods;
        icon.picFile = "milk.png";
        c.storageIcons.push_back(icon);
        return c;
    }

    ScriptedFarm()
        : world(config()),
          farm(farmResponder(kUser, standardFarm(), standardPets(6))),
          server([this](const GameRequest& r) {
              std::lock_guard<std::mutex> guard(lock);
              const auto found = scripted.find(r.command);
              if (found == scripted.end()) return farm(r);
              return ReplyScript{{GameTestServer::contentLengthReply(
                                     GameTestServer::replyBody(r, found->second.first, found->second.second))},
                                 0, false, 0};
          }) {}

    void SetUp() override {
        ASSERT_TRUE(world.ok());
        Korrin::setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        protocol = Korrin::GFarmProtocol::getInstance();
        // Each request comes a second after the last: no throttle refuses.
        protocol->setTickSource([this] { return tick += 1000; });
        ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
        ASSERT_TRUE(protocol->setProxy("127.0.0.1", server.port()));
        char password[] = "secret";
        CaptureStdout quiet;
        ASSERT_TRUE(protocol->PcUserLogin(password, "acc", "ch", true));
        input = G_WinUserInput::getInstance();
        input->mFarmerID = kUser;
        ASSERT_TRUE(protocol->getMeadowConfig(kUser, true));
        ASSERT_TRUE(protocol->getPetsInfo(kUser, true));
        game = CGameDataOcean::getInstance();
        me = game->getPersonalInforPool()->getMyPersonalInfor();
        // The unit text rides in the icon's first bytes after its ids.
        Storage_Icon_INFOR* egg = game->getGoodsConfigPool()->getStorageIconInfor(53, kFarmProductGoods);
        ASSERT_NE(egg, nullptr);
        std::memcpy(egg->unread1, "pc", 3);
        net = NetToGameInterface::getInstance();
        dropRecords();
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();
        dropRecords();
        delete NetToGameInterface::existingInstance();
        Korrin::setNetTimeouts(30000, 30000);
    }

    void script(uint32_t command, uint32_t code, const std::string& payload) {
        std::lock_guard<std::mutex> guard(lock);
        scripted[command] = {code, payload};
    }

    // The finished-request records, handed over and freed: their texts.
    // Farm refreshes that actions ask for in the background (1009, 1013)
    // may land at any time and are left out.
    struct Posted {
        int act, status, value, reserved;
        bool hasText;
        std::string text, extraText;
        int number = 0;  // the int payload of an opened magic box
    };
    std::vector<Posted> takeRecords() {
        std::vector<Posted> out;
        Korrin::EngineLockGuard guard;
        for (NET_RET_INFO& info : input->mNetRetInfos) {
            Posted p{info.act, info.status, info.value, info.reserved, info.payload != nullptr, "", ""};
            if (info.act == kCmdSplitPresent) {
                auto* number = static_cast<int*>(info.payload);
                auto* extra = static_cast<std::string*>(info.extra);
                if (number) p.number = *number;
                if (extra) p.extraText = *extra;
                delete number;
                delete extra;
                out.push_back(p);
                continue;
            }
            auto* text = static_cast<std::string*>(info.payload);
            if (text) p.text = *text;
            delete text;
            if (info.act == kCmdReapAll) {
                auto* extra = static_cast<std::string*>(info.extra);
                if (extra) p.extraText = *extra;
                delete extra;
            }
            if (info.act != kCmdPetsInfo && info.act != kCmdFetchBucketInfo) out.push_back(p);
        }
        input->mNetRetInfos.clear();
        return out;
    }
    void dropRecords() {
        if (G_WinUserInput* in = G_WinUserInput::getInstance()) {
            input = in;
            takeRecords();
        }
    }
    // Waits until the server has seen `count` requests of `command`.
    int requestsOf(uint32_t command, int atLeast) {
        int seen = 0;
        server.waitForReceived([&](const std::vector<GameRequest>& all) {
            seen = 0;
            for (const GameRequest& r : all) seen += r.command == command;
            return seen >= atLeast;
        });
        return seen;
    }
    CBaseAnimal* animal(int id) { return game->getAnimalPool()->getBaseAnimal(id); }
    CBaseLookum* trough() { return game->getSceneStatusPool()->getLookum(kFarmTroughKind); }

    FarmWorld world;
    std::atomic<uint64_t> tick{1000000};
    std::mutex lock;
    std::map<uint32_t, std::pair<uint32_t, std::string>> scripted;
    // The server answers from `farm` until it stops: it is made after and
    // destroyed before the responder.
    GameTestServer::Responder farm;
    GameTestServer server;
    Korrin::GFarmProtocol* protocol = nullptr;
    G_WinUserInput* input = nullptr;
    CGameDataOcean* game = nullptr;
    PERSONALINFOR* me = nullptr;
    NetToGameInterface* net = nullptr;
};


}  // namespace TestSupport
