// The small game dialogs and the friend search driven by scripted input:
// every limit, refusal text and order of the number entry, feedback, leave
// message, nickname, payment password and friend search; a refusal keeps
// the panel with the input as typed; closing the window cancels what is
// open; two requests open two panels. The suggestions reader, also on every
// cut of a good file.
#include "app/game_dialog_panels.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/ui/skin_label.h"
#include "app/ui/skin_text.h"
#include "client/game/user_input.h"
#include "tests/app/dialog_script.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/wait.h"

using DialogTest::Script;
using DialogTest::Worker;

namespace {

// What the dialogs asked of the game.
class FakePort : public GameDialogPort {
public:
    // Seven here and twelve below are the defaults. The number test swaps the id per row but
    // leaves the value, which is why each dialog starts out showing "12".
    int inputCtrlId() override { return ctrlId; }
    int inputCtrlValue() override { return value; }
    void procEnterNum(int n) override { numbers.push_back(n); }
    bool feedback(const std::string& content, const std::string& contact, std::string& whyNot) override {
        // The feedback test polls this list while its worker is still running, so both sides take
        // the lock. The other lists are read only after the worker has finished and need none.
        std::lock_guard<std::mutex> hold(lock);
        feedbacks.emplace_back(content, contact);
        // Answers are used up from the front, and an empty queue means accepted. With {false,
        // true} the first send fails, the second succeeds, and further ones would succeed too.
        const bool ok = feedbackResults.empty() ? true : feedbackResults.front();
        if (!feedbackResults.empty()) feedbackResults.erase(feedbackResults.begin());
        // Written on success as well, so a reason left from an earlier refusal cannot linger in
        // the caller's string.
        whyNot = ok ? std::string() : Gbk("反馈没有送出：测试");
        return ok;
    }
    void leaveMessageIds(uint64_t& target, uint64_t& reply) override {
        // Two different values, so a dialog that swapped target and reply would fail the check on
        // the recorded message.
        target = 77;
        reply = 5;
    }
    bool sendMsg(uint64_t target, const std::string& title, const std::string& text, uint64_t reply) override {
        // Recorded before the result is returned, so a refused message still counts in the list.
        messages.push_back({target, title, text, reply});
        return sendResult;
    }
    bool modifyNickName(const std::string& name) override {
        names.push_back(name);
        return true;
    }
    void saveBuyPwd(const std::string& password) override { passwords.push_back(password); }

    struct Message {
        uint64_t target;
        std::string title;
        std::string text;
        uint64_t reply;
    };
    std::mutex lock;
    int ctrlId = 7;
    int value = 12;
    std::vector<int> numbers;
    std::vector<std::pair<std::string, std::string>> feedbacks;
    std::vector<bool> feedbackResults;
    std::vector<Message> messages;
    bool sendResult = true;
    std::vector<std::string> names;
    std::vector<std::string> passwords;
};

// Member order matters: members are built from top to bottom and destroyed in reverse. The script
// needs the directory's path and the panels keep working with the port, so each must come after
// what it uses.
class GameDialogPanelsTest : public ::testing::Test {
protected:
    SkinTest::Fonts fonts;
    SkinTest::ProgramDir dir;
    TestSupport::CaptureStdout quiet;
    Script script{dir.path()};
    FakePort port;
    SkinDialogPanels panels{port};
};

// The leave message dialog is expected to refuse an overlong text with this same sentence.
const std::string kRange = Gbk("输入超出限制范围！");
const std::string kFifty = Gbk("请输入50的整数倍");

// The count is of copies, not bytes: a two-byte GBK character repeated 2049 times gives 4098
// bytes. Zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST_F(GameDialogPanelsTest, NumberEntryLimitsMultiplesAndRange) {
    // The upper bound depends on the control as well as the limit: control 69 turns 100 into 99
    // but leaves 1050 alone. At limit 1050, control 7 refuses 75 as no multiple of 50 while
    // control 5005 takes it. 4294967346 is 2^32 + 50, so a reader that wrapped at 32 bits would
    // see 50 and wrongly accept it.
    const struct {
        int limit;
        int ctrlId;
        std::string typed;
        std::string refusal;  // "" when accepted
        int number;
        const char* range;
    } cases[] = {
        {100, 7, "0", kRange, 0, " 1 ~ 100"},
        {100, 7, "101", kRange, 0, " 1 ~ 100"},
        {100, 7, "", kRange, 0, " 1 ~ 100"},
        {100, 7, "100", "", 100, " 1 ~ 100"},
        {100, 69, "100", kRange, 0, " 1 ~ 99"},
        {100, 69, "99", "", 99, " 1 ~ 99"},
        {1050, 69, "1050", "", 1050, " 1 ~ 1050"},
        {1050, 7, "75", kFifty, 0, " 1 ~ 1050"},
        {1050, 5005, "75", "", 75, " 1 ~ 1050"},
        {1050, 7, "1000", "", 1000, " 1 ~ 1050"},
        {1050, 7, "1050", "", 1050, " 1 ~ 1050"},
        {1050, 7, "1100", kRange, 0, " 1 ~ 1050"},
        // Read as saturated: out of range, never wrapped round.
        {1050, 7, "99999999999999999999999999", kRange, 0, " 1 ~ 1050"},
        {100, 7, "4294967346", kRange, 0, " 1 ~ 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + " of " + std::to_string(c.limit) + " for " + std::to_string(c.ctrlId));
        port.ctrlId = c.ctrlId;
        // One port serves all the rows, so a number accepted in an earlier row must not be left
        // for this one.
        port.numbers.clear();
        // The call returns only when the dialog ends, so it runs on a worker while this thread
        // plays the user. The lambda refers to the row, hence both branches below finish the
        // worker before the loop moves on.
        Worker worker([&] { panels.runNumberEntry(c.limit); });
        CDlgEnterNum* dialog = script.waitFor<CDlgEnterNum>();
        ASSERT_NE(dialog, nullptr);
        // The spinner's value, selected, so typing replaces it.
        EXPECT_EQ(dialog->edit()->text(), "12");
        EXPECT_EQ(dialog->edit()->entry().selectionEnd() - dialog->edit()->entry().selectionStart(), 2);
        EXPECT_EQ(dialog->bands().at(1).text, c.range);
        // Typing an empty string would leave the selected "12" in place, so the empty row deletes
        // the selection instead. In the other rows the added "x" must be dropped by the field, as
        // the next check shows.
        if (c.typed.empty()) script.key(kKeyDelete);
        else script.type(c.typed + "x");  // digits only
        EXPECT_EQ(dialog->edit()->text(), c.typed);
        script.key(kKeyReturn);
        if (c.refusal.empty()) {
            ASSERT_TRUE(worker.finish(script));
            EXPECT_EQ(port.numbers, std::vector<int>{c.number});
            EXPECT_TRUE(script.takeBoxes().empty());
        } else {
            // Each takeBoxes call is expected to give only the boxes shown since the previous
            // call, so exactly one refusal must have appeared here.
            EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{c.refusal});
            // Still open, as typed; Cancel ends it without a number.
            ASSERT_EQ(script.layer.openPanels().back(), dialog);
            EXPECT_EQ(dialog->edit()->text(), c.typed);
            script.click(dialog, dialog->cancelButton());
            ASSERT_TRUE(worker.finish(script));
            EXPECT_TRUE(port.numbers.empty());
        }
    }
}

TEST_F(GameDialogPanelsTest, NumberEntryLabelHoldsItsWholeTextBesideTheField) {
    Worker worker([&] { panels.runNumberEntry(100); });
    CDlgEnterNum* dialog = script.waitFor<CDlgEnterNum>();
    ASSERT_NE(dialog, nullptr);
    const std::string text = Gbk("请输入数字：");
    const SkinControl* label = nullptr;
    // The label is looked up by type and text together, so another kind of control carrying the
    // same words would not be taken for it.
    for (const auto& c : dialog->controls())
        if (dynamic_cast<const SkinLabel*>(c.get()) && c->windowText() == text) label = c.get();
    ASSERT_NE(label, nullptr);
    // Drawn whole in the font labels use, inside the panel and left of the field.
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    ASSERT_TRUE(font.usable());
    EXPECT_GE(label->rect().width(), font.measure(text));
    // Shortening to the label's width must return the text unchanged. This checks the drawing rule
    // itself, beside the plain comparison of widths above.
    EXPECT_EQ(Skin::ellipsizeWord(text, label->rect().width(), font), text);
    EXPECT_GE(label->rect().left, 0);
    EXPECT_LE(label->rect().right, dialog->edit()->rect().left);
    script.key(kKeyEscape);
    ASSERT_TRUE(worker.finish(script));
}

TEST_F(GameDialogPanelsTest, FeedbackLimitsAndAFailedSendSaysWhyAndShowsThePanelAgain) {
    // The first send is refused and the second accepted, so one run covers both the way back to
    // the panel and the normal end.
    port.feedbackResults = {false, true};
    Worker worker([&] { panels.runGameDialog(OpenFeedback); });
    DlgFeedBack* dialog = script.waitFor<DlgFeedBack>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->bands().at(0).text, Gbk("反馈信息"));
    // Empty content first.
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("请先输入反馈内容")});
    // 2049 characters, then 2048 (Chinese: two bytes each).
    script.type(repeat(Gbk("中"), 2049));
    script.click(dialog, dialog->okButton());
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("内容过长，请保持在2000字以内。")});
    // Focus is put back on the content so that Backspace removes one of its characters, 2049
    // becoming 2048. That is 4096 bytes in GBK, so the limit must count characters and not bytes.
    script.layer.openPanels().back()->setFocus(dialog->content());
    script.key(kKeyBackspace);
    EXPECT_EQ(dialog->content()->entry().charCount(), 2048);
    // The contact: 201 refused, 200 taken; Tab reaches it.
    script.key(kKeyTab);
    // Fatal on purpose: if Tab had not moved the focus, the 201 letters would land in the content
    // and the later checks would mislead.
    ASSERT_EQ(dialog->focus(), dialog->contact());
    script.type(repeat("m", 201));
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("联系方式过长，请保持在200字以内。")});
    // The focus must still be on the contact after the refusal: this one key brings it from 201 to
    // 200 characters, and the Return after it sends.
    script.key(kKeyBackspace);
    script.key(kKeyReturn);
    // The server did not take it: the player reads why, then the panel
    // again, as typed.
    DlgFeedBack* again = nullptr;
    // Waits for both signs: one recorded send and a panel open again. The pump runs before the
    // lock is taken, and the lock is dropped after each round, because feedback() needs the same
    // mutex and would otherwise be held up.
    TestSupport::waitUntil([&] {
        script.pump();
        std::lock_guard<std::mutex> hold(port.lock);
        if (port.feedbacks.size() == 1 && !script.layer.openPanels().empty())
            again = dynamic_cast<DlgFeedBack*>(script.layer.openPanels().back());
        return again != nullptr;
    });
    // The very same panel object must come back, not a fresh one filled in again.
    ASSERT_EQ(again, dialog);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("反馈没有送出：测试")});
    EXPECT_EQ(dialog->contact()->text(), repeat("m", 200));
    script.key(kKeyReturn);
    ASSERT_TRUE(worker.finish(script));
    ASSERT_EQ(port.feedbacks.size(), 2u);
    // The panel was typed into in GBK but the port must receive UTF-8, where this character takes
    // three bytes: 2048 characters arrive as 6144 bytes.
    EXPECT_EQ(port.feedbacks[1].first, repeat("\xE4\xB8\xAD", 2048));
    EXPECT_EQ(port.feedbacks[1].second, repeat("m", 200));
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("反馈成功")});
}

TEST_F(GameDialogPanelsTest, LeaveMessageCounterSuggestionsAndLimit) {
    // Written before the dialog starts, so the file is there when the list is filled. The element
    // holding only another element gives no row, which leaves the prompt row plus two suggestions:
    // three in all.
    dir.dir.write("SuggetsMsg.xml", Gbk("<msgs><m>你好</m><skip><b/></skip><m>明天见</m></msgs>"));
    Worker worker([&] { panels.runGameDialog(OpenLeaveMessage); });
    DlgLiuyan* dialog = script.waitFor<DlgLiuyan>();
    ASSERT_NE(dialog, nullptr);
    ComboBoxEx* list = dialog->list();
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->item(0), Gbk("---点击选择常用留言---"));
    EXPECT_EQ(list->item(1), Gbk("你好"));
    EXPECT_EQ(list->item(2), Gbk("明天见"));
    EXPECT_EQ(list->GetCurSel(), 0);
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("请输入留言内容!")});
    // Picking rows from the dropped list: the first adds nothing.
    auto pick = [&](int row) {
        script.click(dialog, list);
        ASSERT_TRUE(list->dropped());
        script.now += 1000;
        const int x = dialog->x() + list->rect().left + 10;
        const int y = dialog->y() + list->rect().top + 22 + row * ComboBoxEx::kRowHeight + 5;
        script.layer.mouseDown(x, y, script.now);
        script.layer.mouseUp(x, y);
    };
    pick(2);
    EXPECT_EQ(dialog->edit()->text(), Gbk("明天见"));
    // The limit is 50 characters and the picked text has three, so 47 are left.
    EXPECT_EQ(dialog->counter()->windowText(), Gbk("您还可以输入的字符数为：47"));
    pick(0);
    EXPECT_EQ(dialog->edit()->text(), Gbk("明天见"));
    dialog->setFocus(dialog->edit());
    script.type(repeat("a", 48));
    // 3 + 48 = 51, one too many. The field still takes the text and the counter goes below zero;
    // only OK refuses it. One Backspace then gives exactly 50, which is accepted.
    EXPECT_EQ(dialog->counter()->windowText(), Gbk("您还可以输入的字符数为：-1"));
    EXPECT_EQ(dialog->counter()->textColour(), 0xFFFF0000u);
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{kRange});
    script.key(kKeyBackspace);
    EXPECT_EQ(dialog->length(), 50);
    script.key(kKeyReturn);
    ASSERT_TRUE(worker.finish(script));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].target, 77u);
    EXPECT_EQ(port.messages[0].reply, 5u);
    EXPECT_EQ(port.messages[0].title, "");
    // Sent as UTF-8: nine bytes for the three Chinese characters, then the 47 letters left after
    // the Backspace.
    EXPECT_EQ(port.messages[0].text, "\xE6\x98\x8E\xE5\xA4\xA9\xE8\xA7\x81" + repeat("a", 47));
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("留言成功")});

    // A message the server refuses closes the panel without a notice.
    port.sendResult = false;
    Worker second([&] { panels.runGameDialog(OpenLeaveMessage); });
    ASSERT_NE(script.waitFor<DlgLiuyan>(), nullptr);
    script.type("x");
    script.key(kKeyReturn);
    ASSERT_TRUE(second.finish(script));
    EXPECT_EQ(port.messages.size(), 2u);
    EXPECT_TRUE(script.takeBoxes().empty());
}

TEST_F(GameDialogPanelsTest, NicknameAndPayPassword) {
    Worker worker([&] { panels.runGameDialog(OpenNickname); });
    CDLGNickNameMDF* dialog = script.waitFor<CDLGNickNameMDF>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->okButton()->caption(), Gbk("确定修改"));
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("请输入昵称")});
    // Two Chinese characters and seven letters make nine, one over the limit of eight. After the
    // Backspace the name is eight characters but ten bytes in GBK, so characters are what counts.
    script.type(Gbk("农场") + "abcdefg");
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("昵称起的长度过长，请保持在8个字以内。")});
    script.key(kKeyBackspace);
    script.key(kKeyReturn);
    ASSERT_TRUE(worker.finish(script));
    // The literal is split before "abcdef" because a hex escape takes in every hex digit that
    // follows: unsplit, the letters would become part of \xBA.
    EXPECT_EQ(port.names, std::vector<std::string>{"\xE5\x86\x9C\xE5\x9C\xBA" "abcdef"});

    // The payment password is sent as typed, masked on the panel, empty too.
    for (const std::string& typed : {std::string("pw1"), std::string()}) {
        port.passwords.clear();
        Worker pay([&] { panels.runPayPassword(); });
        CDlgEnterPalPwd* pwd = script.waitFor<CDlgEnterPalPwd>();
        ASSERT_NE(pwd, nullptr);
        script.type(typed);
        // One star for each typed byte, and nothing at all for the empty password.
        EXPECT_EQ(pwd->edit()->entry().shown(), std::string(typed.size(), '*'));
        script.key(kKeyReturn);
        ASSERT_TRUE(pay.finish(script));
        EXPECT_EQ(port.passwords, std::vector<std::string>{typed});
    }
    // Cancel sends nothing.
    port.passwords.clear();
    Worker cancelled([&] { panels.runPayPassword(); });
    ASSERT_NE(script.waitFor<CDlgEnterPalPwd>(), nullptr);
    script.type("zz");
    script.key(kKeyEscape);
    ASSERT_TRUE(cancelled.finish(script));
    EXPECT_TRUE(port.passwords.empty());
}

TEST_F(GameDialogPanelsTest, FriendSearchIgnoresAnEmptyKeyAndTakesThirtyTwoCharacters) {
    int step = 0;
    CFriendFindingDlg* seen = nullptr;
    // No worker here: the search runs on the test's own thread, and this hook acts as the user
    // from inside it. The step advances only on frames where the search panel is on top, one
    // action per frame, so step 1 can check that the Return of step 0 did not end the panel.
    script.onFrame = [&] {
        auto* dialog = dynamic_cast<CFriendFindingDlg*>(script.layer.openPanels().back());
        if (!dialog) return;
        seen = dialog;
        switch (step++) {
        case 0:
            // The hint in red-orange at (20, 80) over the panel.
            EXPECT_EQ(dialog->surface().pixel(CFriendFindingDlg::kHintX, CFriendFindingDlg::kHintY),
                      CFriendFindingDlg::kHintColour);
            EXPECT_EQ(dialog->surface().pixel(5, 5), SkinTest::kPanelColour);
            script.key(kKeyReturn);  // empty: nothing
            break;
        case 1:
            EXPECT_FALSE(dialog->ended());
            // 30 + 3 = 33 characters typed into a field that holds 32, so the final "c" is dropped
            // and the key ends in "ab".
            script.type(repeat(Gbk("好"), 30) + "abc");
            EXPECT_EQ(dialog->edit()->entry().charCount(), 32);
            script.click(dialog, dialog->control(CFriendFindingDlg::kOkId));
            break;
        default:
            break;
        }
    };
    std::u16string key;
    EXPECT_TRUE(panels.runFriendSearch(key));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(key, std::u16string(30, u'好') + u"ab");
    EXPECT_TRUE(script.takeBoxes().empty());

    // Cancel: no key.
    script.onFrame = [&] { script.key(kKeyEscape); };
    // The first search left its key here; without clearing, the check that Cancel gives none would
    // fail.
    key.clear();
    EXPECT_FALSE(panels.runFriendSearch(key));
    EXPECT_TRUE(key.empty());
}

TEST_F(GameDialogPanelsTest, TwoRequestsOpenTwoPanelsAndClosingTheWindowCancelsBoth) {
    DialogThreads threads(panels);
    threads.GameDialogThread(OpenNickname);
    threads.GameDialogThread(OpenNickname);
    TestSupport::waitUntil([&] {
        if (script.layer.openPanels().size() >= 2) return true;
        script.pump();
        return false;
    });
    ASSERT_EQ(script.layer.openPanels().size(), 2u);
    script.type("half");
    // Neither dialog was answered, and joinAll waits for both threads, so it can return only if
    // losing the window ends both panels. The half-typed name must not reach the port.
    script.layer.detachWindow();
    threads.joinAll();
    EXPECT_TRUE(port.names.empty());
}

TEST_F(GameDialogPanelsTest, ClosingTheWindowWhileARefusalShowsCancelsTheDialog) {
    Worker worker([&] { panels.runGameDialog(OpenNickname); });
    ASSERT_NE(script.waitFor<CDLGNickNameMDF>(), nullptr);
    // An empty name: the refusal box opens inside the OK handler, and the
    // window closes under it; the dialog ends as cancelled.
    script.closeOnBox = true;
    script.key(kKeyReturn);
    EXPECT_EQ(script.takeBoxes(), std::vector<std::string>{Gbk("请输入昵称")});
    ASSERT_TRUE(worker.finish(script));
    EXPECT_TRUE(port.names.empty());
}

TEST(Suggestions, ReaderTakesTextChildrenAndEveryCutOfAGoodFileGivesNone) {
    TestSupport::CaptureStdout quiet;
    const std::string good = Gbk("<?xml version=\"1.0\"?><list><a>你好</a><b><c/></b><d/><e>再见</e></list>");
    // An element counts only if it holds text: the one wrapping another element and the empty one
    // both give nothing.
    EXPECT_EQ(ParseSuggestions(good), (std::vector<std::string>{Gbk("你好"), Gbk("再见")}));
    // A file that says UTF-8 is turned into the panels' GBK.
    EXPECT_EQ(ParseSuggestions("<?xml version=\"1.0\" encoding=\"UTF-8\"?><l><a>\xE4\xBD\xA0</a></l>"),
              std::vector<std::string>{Gbk("你")});
    // Starts at the empty input and stops one byte short of the whole file. Even with only the
    // last ">" missing the result must be empty, never the suggestions read so far.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_TRUE(ParseSuggestions(good.substr(0, cut)).empty()) << "cut at " << cut;
    }
    EXPECT_TRUE(ReadSuggestions("/nonexistent/SuggetsMsg.xml").empty());
}
