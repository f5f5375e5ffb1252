// tests/client/ui/personal/personal_test_support.h
// What the personal panel's tests share: reply payloads of the farm log
// (5015), the notices (7002) and the leave messages (5010) as the loopback
// game server sends them; stand-ins for the upper HUD views the panel
// switches (the HUD's own builders are not run here); and a bench that
// builds the panel with the dialogs, toasts, loading effect and tool bars,
// runs frames with the finished-request dispatcher, and answers each
// command with the payload the test scripts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/personal/personal_panel.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/ui_ids.h"
#include "protocol/byte_writer.h"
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
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

namespace personal_test {

constexpr uint64_t kMe = 0x0000000100000002ull;
// Both ids have upper and lower halves that are nonzero and different, so an id cut to 32 bits or
// with its halves swapped does not match.
constexpr uint64_t kFriend = 0x0000000700000009ull;

using TestSupport::be32;
using TestSupport::be64;
using TestSupport::lengthText;

// The first three fields have no default and come first, so a test can write a record as three
// values and leave the rest to the samples.
struct Log {
    uint64_t author;
    uint32_t kind;
    std::string nickname;  // UTF-8
    std::string target = "milk";
    uint32_t count = 3;
    // Month, day and hour are not padded, and a further number follows the seconds, unlike the
    // time in a notice.
    std::string time = "2020-3-5 8:09:10 0";
};

// A record count comes first, then the records back to back in one field order. The numbers take
// 28 bytes of a record, and the text fields have the widths 20, 30, 30 and 150.
inline std::string logPayload(const std::vector<Log>& logs) {
    std::string out = be32(static_cast<uint32_t>(logs.size()));
    for (const Log& l : logs) {
        Korrin::ByteWriter w;
        w.u64be(l.author);
        w.u32be(l.kind);
        // Fields that no test chooses are still written, because leaving one out would shift
        // everything behind it.
        w.u64be(0);
        w.string(TestSupport::fixedField("", 20));
        w.u32be(l.count);
        w.string(TestSupport::fixedField(l.target, 30));
        w.u32be(40006);
        w.string(TestSupport::fixedField(l.time, 30));
        w.string(TestSupport::fixedField(l.nickname, 150));
        out += w.take();
    }
    return out;
}

struct Notice {
    uint64_t id;
    std::string title;
    std::string content;
};

inline std::string noticePayload(const std::vector<Notice>& notices) {
    // This word is zero however many notices follow. The payload holds no count, so the number of
    // records shows only in its length.
    std::string out = be32(0);
    for (const Notice& n : notices) {
        Korrin::ByteWriter w;
        w.u64be(n.id);
        w.string(TestSupport::fixedField(n.title, 150));
        w.string(TestSupport::fixedField("2026-12-12 08:30:00", 20));
        // The content can have any length and closes the record, after the two fields of fixed
        // width.
        out += w.take() + lengthText(n.content);
    }
    return out;
}

struct Message {
    uint64_t id;
    uint64_t sender;
    uint32_t statue;
    std::string text;      // UTF-8
    std::string line;      // the shown line; "%s" is the author
    std::string nickname;  // UTF-8
    std::string time = "2026-12-12 10:00";
};

inline std::string messagePayload(uint32_t total, const std::vector<Message>& messages) {
    // The total and the number of records sent are separate, so a test can act as one page of a
    // longer list: a total of 7 with two messages writes 7, then 2.
    std::string out = be32(total) + be32(static_cast<uint32_t>(messages.size()));
    for (const Message& m : messages) {
        out += be64(m.id) + be64(m.sender) + be32(m.statue) + lengthText(m.text) + lengthText(m.line) +
               lengthText(m.nickname);
        Korrin::ByteWriter t;
        t.string(TestSupport::fixedField("", 20));
        t.u32be(0);
        t.u64be(0);
        t.u32be(0);
        t.string(TestSupport::fixedField(m.time, 20));
        out += t.take();
    }
    return out;
}

// The panel's bench over the loopback server.
class PersonalBench : public TestSupport::UiNetFixture {
protected:
    explicit PersonalBench(bool withGL = false) : UiNetFixture(withGL) {}

    // The base fixture comes first, since the control is built from its gui, input and protocol.
    // The player and the shown farm get the same id, which makes the own farm the starting point
    // of each test.
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
        me()->userID = kMe;
        input->mFarmerID = kMe;
        {
            TestSupport::CaptureStdout quiet;
            buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                         FarmUIBuilders::lowerOwn, FarmUIBuilders::lowerFriend, FarmUIBuilders::lowerExtends,
                         FarmUIBuilders::personalInfo});
            addHudStandIns();
        }
        layout();
        // Empty lists unless a test scripts others.
        answer(kCmdGetLogInfo, be32(0));
        answer(kCmdGetSysNoty, be32(0));
        // Two zero words are needed here, the total and the count, where the other two replies
        // take one.
        answer(kCmdGetMsg, be32(0) + be32(0));
        // Runs on the server's thread. The payload and code are copied under the lock and the
        // reply is built after it is released. A command without a script gets an empty payload
        // and the code 10000.
        responder = [this](const TestSupport::GameRequest& r) {
            std::string payload;
            uint32_t code = 10000u;
            {
                std::lock_guard<std::mutex> hold(mAnswersLock);
                const auto found = mPayloads.find(r.command);
                if (found != mPayloads.end()) payload = found->second;
                const auto coded = mCodes.find(r.command);
                if (coded != mCodes.end()) code = coded->second;
            }
            return TestSupport::ReplyScript{{TestSupport::GameTestServer::contentLengthReply(
                                                TestSupport::GameTestServer::replyBody(r, code, payload))},
                                            0, false, 0};
        };
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();  // no reply is applied after this
        delete LogSearchManager::getInstance(CPersonalInforPool::getInstance());
        delete NetToGameInterface::existingInstance();
        // The control was given the gui and input, so it goes before the base fixture is torn
        // down.
        delete control;
        UiNetFixture::TearDown();
    }

    // The upper HUD as far as the panel and the way home touch it.
    void addHudStandIns() {
        using P = Korrin::G_RelativeLayoutParams;
        Korrin::G_RelativeLayout* top = CFarmUI::getInstance()->getRootView();
        int x = 0;
        const auto add = [&](int id, Korrin::G_View* v) {
            // Each view is 20 wide and the next starts 25 further on, at 0, 25, 50 and so forth.
            // The gaps keep the views apart, so a click lands on one of them.
            top->addView(v, new P(20, 20, x, 0));
            x += 25;
            gui->registerView(id, v);
        };
        for (int id : {kRightBarId, kRightBarFoldedId, kFriendStripIdForTests, kStorageButtonId,
                       kHomeButtonIdForTests, kAvatarViewId, kNewsBlinkId, kLeaveMessageButtonId, kNewMessageIconId,
                       kPrizeIconId, kPresentButtonId})
            add(id, new Korrin::G_View());
        // These are text views because text() casts to that type without a check.
        for (int id : {kFarmNameId, kLevelViewId, kMoneyViewId, kPresentGivenOrnamentId}) add(id, new Korrin::G_TextView());
        add(kExperienceBarId, new Korrin::G_ProgressBar());
        farmInfo = new Korrin::G_Button();
        farmInfo->addMouseListener(new FarmInfoListener(gui, farm));
        add(kFarmInfoButtonId, farmInfo);
        // The start is the own farm with the right bar unfolded, so the folded bar and the way
        // home are hidden.
        gui->getViewById(kRightBarFoldedId)->setVisible(false);
        gui->getViewById(kHomeButtonIdForTests)->setVisible(false);
    }

    // Frames (events, then the dispatcher) until `done`.
    bool framesUntil(const std::function<bool()>& done) {
        return TestSupport::waitUntil([&] {
            // The lock is held for one pass only and let go between passes, which gives other
            // threads their turn to add results.
            Korrin::EngineLockGuard lock;
            events->processEvent();
            control->processRusult();
            return done();
        });
    }
    // Frames until `count` records of `act` have been handled.
    bool untilHandled(int act, int count = 1) {
        int seen = 0;
        return TestSupport::waitUntil([&] {
            Korrin::EngineLockGuard lock;
            events->processEvent();
            // Records are counted before the dispatcher runs, because it takes them off the list;
            // afterwards there would be nothing to count. The sum is kept across passes, so two
            // replies arriving in different frames still reach a count of 2.
            for (const NET_RET_INFO& r : input->mNetRetInfos)
                if (r.act == act) ++seen;
            TestSupport::CaptureStdout quiet;
            control->processRusult();
            // Checked after dispatching, so true means that the effects of the counted records are
            // already in place.
            return seen >= count;
        });
    }
    // The requests a click sent, once `count` of them have come.
    std::vector<TestSupport::GameRequest> sentBy(Korrin::G_View* v, std::size_t count) {
        // Marks where the list of received requests ends before the click, so earlier requests are
        // not returned.
        const std::size_t before = server->received().size();
        {
            TestSupport::CaptureStdout quiet;
            click(v);
        }
        return requestsAfter(before, count);
    }

    PERSONALINFOR* me() { return CPersonalInforPool::getInstance()->getMyPersonalInfor(); }
    CPersonalInforPool* pool() { return CPersonalInforPool::getInstance(); }
    LogSearchManager* marks() { return LogSearchManager::getInstance(CPersonalInforPool::getInstance()); }
    // The cast is unchecked, so the id must belong to a text view or a class derived from it.
    Korrin::G_TextView* text(int id) { return static_cast<Korrin::G_TextView*>(view(id)); }
    bool shown(int id) { return view(id)->isVisible(); }
    int state(int id) { return static_cast<int>(view(id)->getState()); }

    static constexpr int kFriendStripIdForTests = 9;
    static constexpr int kHomeButtonIdForTests = 11;

    NetUIControl* control = nullptr;
    Korrin::G_Button* farmInfo = nullptr;
    // What the server answers to a command, and with which ErrorCode; the
    // server's thread reads both.
    void answer(uint32_t command, const std::string& payload) {
        std::lock_guard<std::mutex> hold(mAnswersLock);
        mPayloads[command] = payload;
    }
    // Kept apart from the payload, so a test can change the code of a reply and leave its scripted
    // content as it is.
    void answerCode(uint32_t command, uint32_t code) {
        std::lock_guard<std::mutex> hold(mAnswersLock);
        mCodes[command] = code;
    }

private:
    std::mutex mAnswersLock;
    std::map<uint32_t, std::string> mPayloads;
    std::map<uint32_t, uint32_t> mCodes;
};

}  // namespace personal_test
