/*
 * Runs the client's whole round trip in one process: a click queues a request, the loopback server
 * answers it, the reply side applies the answer on the protocol's thread, and the dispatcher shows
 * it. Replies are made up from the two totals, with friendRecord writing the bytes and
 * requestedPage reading the page asked for. The test thread and the reply thread share the input's
 * record list, so the waiting helpers take the engine lock for each frame and let it go between
 * frames. TearDown has to stop the protocol before it removes what replies are applied to.
 */
#include "tests/client/ui/social/social_fixture.h"

#include <chrono>
#include <thread>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_visit.h"
#include "client/ui/social/signal_icons.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/wait.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::fixedField;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace SocialTest {

namespace {

constexpr int kNameField = 150;

// Views of panels built elsewhere that the strip and the visit reach.
void standIns(CFarmUI* ui) {
    // Has the same form as the real builders, so SetUp can pass it to buildFarmUI at the end of
    // their list.
    G_GUIManager* gui = ui->getGUIManager();
    G_RelativeLayout* root = ui->getRootView();
    auto add = [&](int id, G_View* v, int w, int h, int x, int y) {
        root->addView(v, new G_RelativeLayoutParams(w, h, x, y));
        gui->registerView(id, v);
        v->setVisible(false);
    };
    add(kSetAvatarButtonId, new G_Button(), 40, 20, 0, 500);
    add(kMoreFriendsEntryId, new G_RelativeLayout(), 100, 100, 350, 250);
}

}  // namespace

uint64_t friendId(int n) { return kFirstFriendId + static_cast<uint64_t>(n); }

std::string friendRecord(int n) {
    // The three low bits of n become three separate words, so eight friends in a row cover every
    // mix of marks. Friend 5 is 4 + 1: hurry 1, cure 0, steal 1, with experience 25, level 15 and
    // money 305.
    const uint32_t flags = static_cast<uint32_t>(n % 8);
    // values: experience at [0], level at [1], statue at [2], hurry, cure
    // and steal marks at [3], [4], [5], money at [6].
    const uint32_t values[7] = {20u + n, 10u + n, 2, (flags & 4) ? 1u : 0u, (flags & 2) ? 1u : 0u,
                                (flags & 1) ? 1u : 0u, 300u + n};
    std::string out = be64(friendId(n));
    for (uint32_t v : values) out += be32(v);
    return out + fixedField("1", 20) + fixedField("", kNameField) + fixedField("f" + std::to_string(n), kNameField);
}

// Joins bytes 32 to 35 with the highest first: 0, 0, 1, 2 gives 258. The casts to uint8_t come
// before the shifts because char may be signed, and a byte of 128 or more would then spill ones
// into the higher bits. The body needs at least 36 bytes.
uint32_t requestedPage(const std::string& body) {
    const std::string w = body.substr(32, 4);
    return (uint32_t(uint8_t(w[0])) << 24) | (uint32_t(uint8_t(w[1])) << 16) | (uint32_t(uint8_t(w[2])) << 8) |
           uint8_t(w[3]);
}

// Reads the word after the page in the same way, so the body needs at least 40 bytes.
uint32_t requestedSize(const std::string& body) {
    const std::string w = body.substr(36, 4);
    return (uint32_t(uint8_t(w[0])) << 24) | (uint32_t(uint8_t(w[1])) << 16) | (uint32_t(uint8_t(w[2])) << 8) |
           uint8_t(w[3]);
}

void SocialFixture::SetUp() {
    UiNetFixture::SetUp();
    // Holds the fixture and not copies of the totals, so a test may change friendsTotal or
    // knowMeTotal after SetUp and the next reply follows.
    responder = [this](const GameRequest& r) {
        std::string payload;
        if (r.command == kCmdFetchFriendsInfo || r.command == kCmdGetSomeOneKnowMe) {
            const std::string body = r.packet.substr(20);
            const int total = r.command == kCmdFetchFriendsInfo ? friendsTotal : knowMeTotal;
            // Pages count from 1 and hold six friends. With a total of 8, page 2 starts at friend
            // 6 and carries friends 6 and 7. A page of 0 would start at -6, which the loop's first
            // test turns into no records at all.
            const int first = (static_cast<int>(requestedPage(body)) - 1) * 6;
            payload = be32(static_cast<uint32_t>(total));
            for (int n = first; n >= 0 && n < total && n < first + 6; ++n) payload += friendRecord(n);
        }
        // Other commands are answered with success and an empty payload.
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload))}, 0,
                           false, 0};
    };
    {
        TestSupport::CaptureStdout quiet;
        auto* statue = new STATUE();
        // The same id that friendRecord gives every friend, so the strip finds a picture for each
        // head.
        statue->id = 2;
        statue->iconFile = "icon_bg.png";
        statue->pictureDir = "./resource/TUIRes.vxt";
        StatuesPool::getInstance()->put(statue);
    }
    PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    me->userID = kMyId;
    me->level = 5;
    me->money = 1000;
    me->totalExp = 50;
    me->nickname = "me";
    input->mFarmerID = kMyId;
    buildFarmUI({FarmUIBuilders::leftUpper, FarmUIBuilders::rightUpper, FarmUIBuilders::rightUpperExtends,
                 FarmUIBuilders::friendList, FarmUIBuilders::lowerOwn, FarmUIBuilders::lowerFriend,
                 FarmUIBuilders::lowerExtends, FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect,
                 FarmUIBuilders::dialogs, FarmUIBuilders::signal, standIns});
    NetToGameInterface::getInstance();  // the reply side, over this test's user input
    control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
}

void SocialFixture::TearDown() {
    GFarmProtocol::destroyInstance();  // no reply is applied after this
    delete NetToGameInterface::existingInstance();
    delete control;
    // The pool outlives the test, so the statue put in by SetUp is released here and does not
    // reach the next one.
    StatuesPool::getInstance()->release();
    UiNetFixture::TearDown();
}

bool SocialFixture::framesUntil(const std::function<bool()>& done) {
    return TestSupport::waitUntil([&] {
        // Taken anew in each round: held over the whole wait, it would keep the reply thread from
        // ever applying the reply.
        EngineLockGuard lock;
        events->processEvent();
        control->processRusult();
        return done();
    });
}

bool SocialFixture::clickAndWaitForReply(G_View* target, int act) {
    click(target);
    return framesUntilReply(act);
}

bool SocialFixture::framesUntilReply(int act) {
    // The record is in the list once the reply is applied; the same frame
    // shows it.
    return TestSupport::waitUntil([&] {
        EngineLockGuard lock;
        events->processEvent();
        // The list is searched before the dispatcher handles it, so a record cannot be dealt with
        // unseen.
        bool arrived = false;
        for (const NET_RET_INFO& r : input->mNetRetInfos)
            if (r.act == act) arrived = true;
        control->processRusult();
        return arrived;
    });
}

// If 4 requests had arrived, the probe should be the fifth; had a click queued a page request,
// that would be the fifth and the result false. The probe is itself a request, so a later check
// needs a new count.
bool SocialFixture::nothingSentSince(std::size_t before) {
    EXPECT_TRUE(protocol->getBucketInfo(kMyId, false));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    return got.size() == 1 && got[0].command == kCmdFetchBucketInfo;
}

void SocialFixture::locked(const std::function<void()>& change) {
    EngineLockGuard lock;
    change();
}

// Looks only at what has arrived by now and does not wait. A count past the end gives an empty
// list.
std::vector<GameRequest> SocialFixture::requestsOf(uint32_t command, std::size_t before) {
    std::vector<GameRequest> out;
    const std::vector<GameRequest> all = server->received();
    for (std::size_t i = before; i < all.size(); ++i)
        if (all[i].command == command) out.push_back(all[i]);
    return out;
}

}  // namespace SocialTest
