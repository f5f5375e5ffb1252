/*
 * Drives FrameDriver one frame at a time against a host that writes each call into a list, then
 * compares the whole list, so a call that is missing, extra or out of order fails. Time comes from
 * a scripted clock and sleeps are only recorded, which makes each step and sleep exact. A frame
 * reads the clock, acts on the driver's state or on the farm's request word, and then normally
 * swaps and sleeps. The modal calls can run further frames from inside a frame, as a real message
 * loop would. The later tests set the driver's pacer to check when pictures are drawn.
 */
#include "app/frame_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records every call in order; the clock answers from a queue (the last value
// repeats), the update screen and the farm answer what the test set.
class RecordingHost : public FrameHost {
public:
    std::vector<std::string> calls;
    // Must hold at least one value, since nowMs reads the front without a check. With the default
    // single value each read gives 1000, so the step is 0 and the sleep the full 25 ms.
    std::deque<uint64_t> clock = {1000};
    int updateResult = 0;
    std::vector<RestartRecord> restarts;
    // Stays pending until resetRequestWord clears it, so each frame run before then gets the same
    // request again.
    int word = 0;           // the request word gameRun returns
    int wordSeenBySteps = -99;
    bool chooserRunning = false;
    bool updaterStarts = true;
    // Called from showMessageBox and runFriendSearch, so frames started here are nested in the
    // frame that opened the modal.
    std::function<void()> insideModal;  // frames the modal loops run
    std::vector<int> pictureSteps;      // each picture's animation step

    // Takes a value off the queue only while another one follows: {500, 507, 519} answers 500,
    // 507, 519, 519 and so on.
    uint64_t nowMs() override {
        const uint64_t t = clock.front();
        if (clock.size() > 1) clock.pop_front();
        return t;
    }
    void sleepMs(int ms) override { calls.push_back("sleep " + std::to_string(ms)); }
    void swapBuffers() override { calls.push_back("swap"); }
    void postClose() override { calls.push_back("close"); }
    int renderUpdateUI(double dt) override {
        calls.push_back("update " + std::to_string(static_cast<int>(dt)));
        return updateResult;
    }
    std::vector<RestartRecord> restartList() override { return restarts; }
    void deleteUpdater() override { calls.push_back("deleteUpdater"); }
    void releaseEngineData() override { calls.push_back("release"); }
    void startLoginThread() override { calls.push_back("login"); }
    void enterGame() override { calls.push_back("enterGame"); }
    // A pending word is returned before anything else, and the farm does not step on that frame.
    // The picture step is noted only when drawing is asked for, so the size of pictureSteps is the
    // number of pictures.
    int gameRun(double dt, bool draw, double pictureDt) override {
        if (word != 0) {
            calls.push_back("run " + std::to_string(word));
            return word;
        }
        calls.push_back("step " + std::to_string(static_cast<int>(dt)) +
                        (draw ? "" : " (no picture)"));
        if (draw) pictureSteps.push_back(static_cast<int>(pictureDt));
        return 0;
    }
    void resetRequestWord() override {
        calls.push_back("reset");
        word = 0;
    }
    void showMessageBox(const std::u16string& text, const std::u16string& caption) override {
        // Both the text and the caption have to match for "quit"; a change in either shows up as
        // "box other".
        calls.push_back(std::string("box ") + (text == u"游戏退出" && caption == u"提示" ? "quit" : "other"));
        if (insideModal) insideModal();
    }
    bool startUpdater(const std::string& argument) override {
        calls.push_back("updater " + argument);
        return updaterStarts;
    }
    void writeSettingNumber(const char* name, uint32_t value) override {
        calls.push_back(std::string("setting ") + name + "=" + std::to_string(value));
    }
    void startGameDialogThread(int code) override { calls.push_back("dialogThread " + std::to_string(code)); }
    void startNumberEntryThread(int limit) override { calls.push_back("numberThread " + std::to_string(limit)); }
    void startPayPasswordThread() override { calls.push_back("payThread"); }
    void runFriendSearch() override {
        calls.push_back("friendSearch");
        if (insideModal) insideModal();
    }
    void chooseContactsFile() override { calls.push_back("chooser"); }
    bool contactsChooserRunning() override { return chooserRunning; }
    void importContactsFile() override { calls.push_back("chooserPoll"); }
};

using Calls = std::vector<std::string>;

TEST(GameFrame, FirstFrameReadsTheClockTwiceForItsStartAndOnceForNow) {
    RecordingHost host;
    // 500 and 507 are the two reads for the start, and the later one counts: the step is 519 - 507
    // = 12, and the sleep 25 - 12 = 13.
    host.clock = {500, 507, 519};
    FrameDriver driver(host);
    driver.setState(LoggingIn);
    driver.GameFrame();
    EXPECT_EQ(driver.dt(), 12.0);
    EXPECT_EQ(driver.now(), 519.0);
    EXPECT_EQ(driver.previous(), 519.0);
    EXPECT_EQ(host.calls, (Calls{"swap", "sleep 13"}));
}

TEST(GameFrame, SleepsTwentyFiveMillisecondsMinusTheStep) {
    const struct {
        uint64_t step;
        const char* sleep;  // null: no sleep
    } cases[] = {{30, nullptr}, {25, nullptr}, {10, "sleep 15"}, {24, "sleep 1"}, {0, "sleep 25"}, {1, "sleep 24"}};
    for (const auto& c : cases) {
        RecordingHost host;
        // The first frame uses up the three equal values, so its step is 0. The second reads only
        // the last value, which makes its step exactly c.step. A step of 24 still sleeps 1 ms; at
        // 25 and above there is no sleep call at all, not a sleep of 0.
        host.clock = {1000, 1000, 1000, 1000 + c.step};
        FrameDriver driver(host);
        driver.setState(LoggingIn);
        driver.GameFrame();  // dt 0
        host.calls.clear();
        driver.GameFrame();
        Calls expected = {"swap"};
        if (c.sleep) expected.push_back(c.sleep);
        EXPECT_EQ(host.calls, expected) << c.step;
        EXPECT_EQ(driver.dt(), static_cast<double>(c.step));
    }
}

TEST(GameFrame, UpdateResultOneLeavesTheUpdateScreenWithoutSwapOrSleep) {
    RecordingHost host;
    // The first frame reads 100, 100 and 110, a step of 10, and leaves early with the previous
    // time still at 100. The second reads 120, so its step is 20 and its sleep 5; the 10 ms of the
    // frame that was cut short are not lost.
    host.clock = {100, 100, 110, 120};
    host.updateResult = 1;
    FrameDriver driver(host);
    driver.GameFrame();
    EXPECT_EQ(host.calls, (Calls{"update 10", "deleteUpdater", "release", "login"}));
    EXPECT_EQ(driver.state(), LoggingIn);
    EXPECT_EQ(driver.previous(), 100.0);  // kept: the next step spans two ticks
    host.calls.clear();
    driver.GameFrame();
    EXPECT_EQ(driver.dt(), 20.0);
    EXPECT_EQ(host.calls, (Calls{"swap", "sleep 5"}));
}

TEST(GameFrame, UpdateResultsCloseStartTheUpdaterOrDoNothing) {
    // Result 2 only closes, even with records waiting. Result 3 starts the updater first if there
    // is a usable list, and closes in either case. Any other result here just keeps the update
    // screen going. Unlike result 1, all of these still swap and sleep, and the state stays
    // Updating.
    const struct {
        int result;
        std::vector<RestartRecord> restarts;
        Calls expected;
    } cases[] = {
        {2, {{"t1", "d1"}}, {"update 0", "close", "swap", "sleep 25"}},
        {3, {}, {"update 0", "close", "swap", "sleep 25"}},  // nothing to replace: no updater
        {3, {{"t1", "d1"}}, {"update 0", "updater t1,d1,", "close", "swap", "sleep 25"}},
        {3, {{"t1", "d1"}, {"t2", "d2"}, {"t3", "d3"}},
         {"update 0", "updater t1,d1,t2,d2,t3,d3,", "close", "swap", "sleep 25"}},
        // GBK paths reach the updater as UTF-8.
        {3, {{"cache/\xc4\xc1\xb3\xa1.tmp", "\xc4\xc1\xb3\xa1.exe"}},
         {"update 0", "updater cache/\xe7\x89\xa7\xe5\x9c\xba.tmp,\xe7\x89\xa7\xe5\x9c\xba.exe,", "close", "swap",
          "sleep 25"}},
        // A path that is no GBK text is not handed over; the client still closes.
        {3, {{"t\x81", "d"}}, {"update 0", "close", "swap", "sleep 25"}},
        // A comma or control byte would split or break the list: nothing is handed over.
        {3, {{"t1", "d1"}, {".\\cache\\evil", "b,cache/x,/abs/evil"}}, {"update 0", "close", "swap", "sleep 25"}},
        {3, {{"t,1", "d1"}}, {"update 0", "close", "swap", "sleep 25"}},
        {3, {{"t1", "d\n1"}}, {"update 0", "close", "swap", "sleep 25"}},
        {0, {}, {"update 0", "swap", "sleep 25"}},
        {4, {}, {"update 0", "swap", "sleep 25"}},
        {-1, {}, {"update 0", "swap", "sleep 25"}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.updateResult = c.result;
        host.restarts = c.restarts;
        FrameDriver driver(host);
        driver.GameFrame();
        EXPECT_EQ(host.calls, c.expected) << c.result;
        EXPECT_EQ(driver.state(), Updating);
    }
}

TEST(GameFrame, EveryStateOnItsFrame) {
    // Skipping the update makes the same three calls as update result 1, but this frame does swap
    // and sleep. The frame that enters the game does not step the farm yet; that begins with the
    // next one. An unknown state such as 9 is left as it is and only paced.
    const struct {
        int state;
        Calls expected;
        int after;
    } cases[] = {
        {SkipUpdate, {"deleteUpdater", "release", "login", "swap", "sleep 25"}, LoggingIn},
        {LoggingIn, {"swap", "sleep 25"}, LoggingIn},
        {LoggedIn, {"enterGame", "swap", "sleep 25"}, InGame},
        {InGame, {"step 0", "swap", "sleep 25"}, InGame},
        {9, {"swap", "sleep 25"}, 9},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        FrameDriver driver(host);
        driver.setState(c.state);
        driver.GameFrame();
        EXPECT_EQ(host.calls, c.expected) << c.state;
        EXPECT_EQ(driver.state(), c.after) << c.state;
    }
}

TEST(GameFrame, EachRequestIsResetBeforeItsAction) {
    // The word has to be cleared before the action because some actions run frames of their own,
    // which would otherwise find the same request and start it again. An unknown code is not
    // cleared, so gameRun goes on returning it.
    const struct {
        int code;
        Calls actions;  // between the farm frame and the swap
        int wordAfter;
    } cases[] = {
        {Relogin, {"reset", "setting autologin=0", "updater -NOUPDATE", "close"}, 0},
        {OpenFeedback, {"reset", "dialogThread 4"}, 0},
        {OpenNickname, {"reset", "dialogThread 5"}, 0},
        {OpenLeaveMessage, {"reset", "dialogThread 6"}, 0},
        {OpenPayPassword, {"reset", "payThread"}, 0},
        {EnterNumber, {"reset", "numberThread 100"}, 0},
        {EnterLargeNumber, {"reset", "numberThread 1050"}, 0},
        {FindFriend, {"reset", "friendSearch"}, 0},
        {ImportContacts, {"reset", "chooser"}, 0},
        {7, {}, 7},  // not a request of the program: left pending
        {-3, {}, -3},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.word = c.code;
        FrameDriver driver(host);
        driver.setState(InGame);
        driver.GameFrame();
        Calls expected = {"run " + std::to_string(c.code)};
        expected.insert(expected.end(), c.actions.begin(), c.actions.end());
        expected.push_back("swap");
        expected.push_back("sleep 25");
        EXPECT_EQ(host.calls, expected) << c.code;
        EXPECT_EQ(host.word, c.wordAfter) << c.code;
    }
}

TEST(GameFrame, TheContactsChooserIsPolledOnFramesWithoutAKnownRequest) {
    // 0 is no request and 7 is a code the driver does not know; neither may stop the polling.
    for (int word : {0, 7}) {
        RecordingHost host;
        host.word = word;
        host.chooserRunning = true;
        FrameDriver driver(host);
        driver.setState(InGame);
        driver.GameFrame();
        // Index 0 holds the farm's own entry, "step 0" or "run 7", so the poll has to come
        // straight after it and before the swap.
        EXPECT_EQ(host.calls[1], "chooserPoll") << word;
    }
    RecordingHost busy;
    busy.word = FindFriend;
    busy.chooserRunning = true;
    FrameDriver driver(busy);
    driver.setState(InGame);
    driver.GameFrame();
    // A known request takes the place of the poll on its frame, though the chooser is still
    // running.
    EXPECT_EQ(busy.calls, (Calls{"run 17", "reset", "friendSearch", "swap", "sleep 25"}));
}

TEST(GameFrame, OneQuitShowsOneBoxAndClosesOnceWhileTheWordStaysMinusOne) {
    RecordingHost host;
    host.word = QuitGame;
    FrameDriver driver(host);
    driver.setState(InGame);
    // The box's own loop keeps running frames: they see -1 and must not open
    // another box.
    host.insideModal = [&] {
        // This hook does not disarm itself, so a second box would call it again and nest without
        // end; the test depends on the driver remembering that the box is already open.
        driver.GameFrame();
        driver.GameFrame();
    };
    driver.GameFrame();
    // The outer frame gives the first "run -1" and the box. Each of the two nested frames then
    // adds run, swap and sleep, and only after them does the outer frame close, swap and sleep.
    EXPECT_EQ(host.calls, (Calls{"run -1", "box quit", "run -1", "swap", "sleep 25", "run -1", "swap", "sleep 25",
                                 "close", "swap", "sleep 25"}));
    EXPECT_EQ(host.word, QuitGame);
    // The quit word is never reset, so a later frame still receives -1; it must neither ask nor
    // close a second time.
    host.calls.clear();
    driver.GameFrame();
    EXPECT_EQ(host.calls, (Calls{"run -1", "swap", "sleep 25"}));
}

TEST(GameFrame, FramesInsideTheFriendSearchStepTheFarmInsteadOfSearchingAgain) {
    RecordingHost host;
    host.word = FindFriend;
    FrameDriver driver(host);
    driver.setState(InGame);
    host.insideModal = [&] {
        host.insideModal = nullptr;
        driver.GameFrame();
    };
    driver.GameFrame();
    // The word was reset before the search opened, so the nested frame gets 0 and steps the farm.
    // The first swap and sleep belong to that nested frame, the last pair to the outer one.
    EXPECT_EQ(host.calls,
              (Calls{"run 17", "reset", "friendSearch", "step 0", "swap", "sleep 25", "swap", "sleep 25"}));
}

// What a played, idle, background or hidden farm draws: the step runs at
// every frame (every 25 ms here), the pictures as the window is seen.
TEST(GameFrame, TheFarmStepsAtEveryFrameAndDrawsAsTheWindowIsSeen) {
    constexpr uint64_t kStart = 100000;
    constexpr int kFrameMs = 25;
    constexpr int kFrames = 400;  // 10 s
    // Idle counts add two stretches: 3 s at 25 ms make 120 pictures, then the remaining 7 s make
    // 70 at one per 100 ms or 28 at one per 250 ms. Hidden stays at 0 although input keeps
    // arriving, so input alone must not bring pictures back.
    const struct {
        const char* what;
        bool shown;
        bool focused;
        int inputEveryMs;  // 0: none after the start
        int pictures;      // drawn in the 10 s
    } cases[] = {
        // At every frame while played.
        {"played", true, true, 100, kFrames},
        {"played without the focus", true, false, 100, kFrames},
        // After 3 s at full rate: one every 100 ms focused, every 250 ms not.
        {"idle with the focus", true, true, 0, 120 + 70},
        {"idle in the background", true, false, 0, 120 + 28},
        // None at all, minimised or covered.
        {"hidden", false, true, 100, 0},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.clock = {kStart};
        FrameDriver driver(host);
        driver.setState(InGame);
        driver.pacer().setShown(c.shown, kStart);
        driver.pacer().setFocused(c.focused, kStart);
        for (int i = 0; i < kFrames; ++i) {
            const uint64_t now = kStart + static_cast<uint64_t>(i * kFrameMs);
            // With 100 the pacer is woken on frames 0, 4, 8 and so on, far more often than the 3 s
            // after which it slows down. With 0 it is never woken here, and the full rate comes
            // from the start alone.
            if (c.inputEveryMs && (i * kFrameMs) % c.inputEveryMs == 0) driver.pacer().wake(now);
            // A single value, so each clock read within the frame agrees, and time moves only by
            // the loop's 25 ms.
            host.clock = {now};
            driver.GameFrame();
        }
        int steps = 0, swaps = 0;
        for (const std::string& call : host.calls) {
            // Tests for the prefix at position 0, so steps with and without a picture both count;
            // the comparison adds 0 or 1.
            steps += call.rfind("step ", 0) == 0;
            swaps += call == "swap";
        }
        // The farm has to step on all 400 frames however few pictures are drawn, or a hidden farm
        // would stand still.
        EXPECT_EQ(steps, kFrames) << c.what;
        EXPECT_EQ(swaps, c.pictures) << c.what;
        EXPECT_EQ(static_cast<int>(host.pictureSteps.size()), c.pictures) << c.what;
    }
}

TEST(GameFrame, APictureAdvancesItsAnimationsByTheTimeSinceTheLastOne) {
    RecordingHost host;
    host.clock = {1000};
    FrameDriver driver(host);
    driver.setState(InGame);
    driver.GameFrame();  // the first picture
    // The whole full-rate stretch passes before the window is hidden, so the pacer is already idle
    // when it is shown again.
    const uint64_t hiddenAt = 1000 + PicturePacer::kActiveMs;
    driver.pacer().setShown(false, hiddenAt);
    // The last two times are 25 and 5000 ms after hiding, so the final step is 4975: the farm's
    // own step still runs from frame to frame while no picture is drawn.
    for (uint64_t t : {hiddenAt, hiddenAt + 25, hiddenAt + 5000}) {
        host.clock = {t};
        driver.GameFrame();
    }
    EXPECT_EQ(host.calls.back(), "step 4975 (no picture)");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "swap"), 1);
    // Shown again: a picture at the very next frame, with every hidden
    // millisecond in its animations (a toast that ran out is gone).
    const uint64_t shownAt = hiddenAt + 6000;
    driver.pacer().setShown(true, shownAt);
    host.clock = {shownAt};
    driver.GameFrame();
    // The first picture was at 1000 and this one is at 1000 + kActiveMs + 6000, which gives 9000
    // with kActiveMs at 3000. The picture step therefore covers the time since the last drawn
    // picture, not since the last frame.
    EXPECT_EQ(host.pictureSteps, (std::vector<int>{0, 9000}));
    // A window hidden for a day advances its animations by a minute at most.
    driver.pacer().setShown(false, shownAt);
    // 86400000 ms is one day. The hidden frame takes that day as the farm's step; the frame after
    // it, at the same clock time, draws, and its animation step is held to 60000.
    host.clock = {shownAt + 86400000};
    driver.GameFrame();
    driver.pacer().setShown(true, shownAt + 86400000);
    driver.GameFrame();
    EXPECT_EQ(host.pictureSteps.back(), 60000);
}

TEST(HandOverText, RecordsJoinedWithATrailingComma) {
    // Each path is followed by its own comma, the last one included, so n records give 2n commas,
    // and no records give an empty text instead of a lone comma.
    EXPECT_EQ(buildHandOverText({}), "");
    EXPECT_EQ(buildHandOverText({{"a", "b"}}), "a,b,");
    EXPECT_EQ(buildHandOverText({{"t1", "d1"}, {"t2", "d2"}, {"t3", "d3"}}), "t1,d1,t2,d2,t3,d3,");
}

}  // namespace
