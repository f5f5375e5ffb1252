// The demo played through as a new player would, on a private X server with
// the development server's world answering: the real program with the drawn
// art the run command gives a player, real X clicks and keys. Every step
// waits for what the player sees change or for the server's log line of the
// command it sends, and keeps a screenshot of the panel (demo_play.h). At
// the end the program's log has no reply it could not decode and the
// server's log holds every command the play used.
#include "tests/tools/dev/demo_play.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/contacts_writers.h"
#include "tests/support/test_publisher.h"

using DemoRequests::holdsNumber;
using DemoRequests::shownTexts;

namespace {

using namespace DemoPlayThrough;

// The plays: a new player's, in named steps, and an update's.
class DemoPlay : public Play {
public:
    // A new player's steps, in play order; the test's table names them.
    void startLoggedIn();
    void enterFarm();
    void receivePresent();
    void harvest();
    void feed();
    void sellAll();
    void buyAndPlaceCow();
    void useBagProps();
    void hurry();
    void upgradePen();
    void visitFriend();
    void stealDrugCure();
    void leaveMessage();
    void goHome();
    void personalPanel();
    void rankings();
    void findFriends();
    void changeNickname();
    void expertPrivileges();
    void purchaseLog();
    void ornaments();
    void lookTool();
    void beginnerTour();
    void importContacts();
    void everyReplyApplied();

protected:
    // The goods windows laid out from the art the run wrote.
    std::optional<Layout> layout;
};

void DemoPlay::startLoggedIn() {
    // The contacts chooser's file selection (first on the PATH the program
    // and its chooser inherit) picks the test's contacts file: one contact
    // who plays, one who does not.
    const std::string contacts =
        dir.write("contacts.csv", TestSupport::csvHeaderLine() + "\r\n" +
                                      TestSupport::csvContactLine("Mu", "Li", "", kContactEmail) + "\r\n" +
                                      TestSupport::csvContactLine("Tian", "Zhao", "13700000001", "") + "\r\n");
    const std::string zenity = dir.write("bin/zenity", "#!/bin/sh\nprintf '%s\\n' '" + contacts + "'\n");
    ASSERT_EQ(::chmod(zenity.c_str(), 0755), 0);
    ASSERT_EQ(::setenv("PATH", (dir.file("bin") + ":" + oldPath).c_str(), 1), 0);
    // The world clock runs at real time, so the friend's young animal is
    // still young when the play reaches it.
    ASSERT_TRUE(DemoRun::start(demo, server, dir, word, "auto", "drawn", "--speed 1"));
    window = client->findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
    ASSERT_NE(window, 0u) << demo->output();
    ASSERT_TRUE(XClient::waitFor([&] { return client->isViewable(window); }, XClient::kWaitMs));
    // The run command has written the art by now.
    layout.emplace(std::string(ZORVO_BUILD_DIR) + "/app/resource/TUIRes.vxt");
    ASSERT_TRUE(layout->ok()) << "the interface pack names the goods windows' pictures";
}

void DemoPlay::enterFarm() {
    // Logged in from the remembered account; the farm, then the day's
    // encouragement over it.
    ASSERT_TRUE(programSaid("EnterGame: entered the farm")) << demo->output();
    ASSERT_TRUE(served(kCmdPcUserLogin, 0, "login demo"));
    ASSERT_TRUE(served(kCmdFarmConfig, 0, "farm 10001"));
    ASSERT_TRUE(served(kCmdGetUserNotify, 0)) << DemoRun::serverLog();
    // The encouragement, when the world has new words for the player's
    // level: decoded, then shown on a following frame; its area holds still
    // once it stands over the farm.
    if (DemoRun::serverLog().find("command 7009 player 10001: ok (encouragement)") != std::string::npos) {
        ASSERT_TRUE(programSaid("act = 7009, Ret = 0, ErrorCode = 10000")) << demo->output();
        ASSERT_TRUE(settled(kEncouragement)) << "the encouragement panel stands still";
        shot("encouragement");
        ASSERT_TRUE(clickChanges(kEncouragementOk));
    }
    ASSERT_TRUE(XClient::waitFor([&] { return blackShare(client->grab(window), kGround) < 0.5; }, XClient::kWaitMs))
        << "the farm is drawn";
    shot("farm");
}

void DemoPlay::receivePresent() {
    // A present waited at login: the blinking prize icon hands it over and
    // the prize panel says what came, until its exit button closes it.
    {
        const XImageRgba before = client->grab(window);
        ASSERT_TRUE(clickServed(kPrizeIcon, kCmdReceivePresent, "received"));
        ASSERT_TRUE(changedFrom(before, kPrizePanel)) << "the prize panel opens";
    }
    ASSERT_TRUE(settled(kPrizePanel)) << "the prize panel stands open";
    shot("prize");
    ASSERT_TRUE(clickChanges(kPrizeExit, kPrizePanel));
}

void DemoPlay::harvest() {
    // Harvest: the harvest tool, its button, the tool put back.
    const XImageRgba toolsReleased = client->grab(window);
    ASSERT_TRUE(clickChanges(kOwnHarvest, Area{200, kBand + 230, 600, kBand + 320}));
    shot("harvest_tool");
    {
        const std::size_t from = mark();
        client->click(window, kActionLeft.x, kActionLeft.y);
        ASSERT_TRUE(XClient::waitFor([&] {
            const std::string log = DemoRun::serverLog().substr(from);
            return log.find("command 1012 player 10001: ok") != std::string::npos ||
                   log.find("command 2016 player 10001: ok") != std::string::npos;
        }, XClient::kWaitMs)) << DemoRun::serverLog().substr(from);
        const int harvest = DemoRun::serverLog().find("command 1012 player 10001: ok", from) != std::string::npos ? 1012 : 2016;
        used.insert(harvest);
        ASSERT_TRUE(applied(harvest));
    }
    shot("harvested");
    ASSERT_TRUE(putBack(kOwnHarvest, toolsReleased));
}

void DemoPlay::feed() {
    const Point bagFirst = layout->bagCell(0);
    // Feeding: the bag, which opens on its animals tab with the grass
    // first, the grass, the add-herbage panel's add button.
    ASSERT_TRUE(clickServed(kOwnBag, kCmdFetchPackage));
    ASSERT_TRUE(settled(kPanel)) << "the bag stands open";
    panelShot("bag");
    ASSERT_TRUE(clickShows(bagFirst, "添加牧草"));
    ASSERT_TRUE(settled(kPanel)) << "the add-herbage panel stands open";
    shot("add_herbage");
    ASSERT_TRUE(clickServed(layout->addHerbage(), kCmdFeed, "fed"));
    shot("fed");
    ASSERT_TRUE(clickChanges(layout->pageClose()));
}

void DemoPlay::sellAll() {
    // Selling everything from the storehouse. The sell-all button closes
    // the storehouse itself; the coins' animation plays over the farm, then
    // a toast tells the takings.
    ASSERT_TRUE(clickServed(kStorehouse, kCmdFetchStorageInfo));
    ASSERT_TRUE(settled(layout->storehouse())) << "the storehouse stands open";
    panelShot("storehouse", layout->storehouse());
    {
        const XImageRgba open = client->grab(window);
        const std::size_t said = demo->output().size();
        ASSERT_TRUE(clickServed(layout->sellAll(), kCmdSellAll, "sell all"));
        // Below the animation and the toast, the farm shows where the close
        // button was.
        ASSERT_TRUE(changedFrom(open, layout->buttonAt(layout->storehouseClose()))) << "the storehouse closes";
        ASSERT_TRUE(XClient::waitFor(
            [&] { return demo->output().find("shown: 销售商品成功，获取元宝:", said) != std::string::npos; },
            XClient::kWaitMs))
            << demo->output().substr(said);
    }
    shot("sold");
    // Opened again, empty; its close button closes it.
    ASSERT_TRUE(clickServed(kStorehouse, kCmdFetchStorageInfo, "storehouse: 0 goods"));
    ASSERT_TRUE(settled(layout->storehouse())) << "the empty storehouse stands open";
    shot("storehouse_empty");
    ASSERT_TRUE(clickChanges(layout->storehouseClose(), layout->storehouse()));
}

void DemoPlay::buyAndPlaceCow() {
    const Point bagFirst = layout->bagCell(0);
    // Buying a cow in the shop, then placing it from the bag.
    ASSERT_TRUE(clickChanges(kShop));
    shot("shop");
    // The cows follow the grass.
    ASSERT_TRUE(clickChanges(layout->shopCell(1)));
    shot("buy_cow");
    ASSERT_TRUE(clickServed(layout->buyWithCurrency(), kCmdPurchase, "purchase 40001"));
    shot("bought");
    ASSERT_TRUE(clickChanges(layout->pageClose()));
    ASSERT_TRUE(clickServed(kOwnBag, kCmdFetchPackage));
    ASSERT_TRUE(settled(kPanel)) << "the bag stands open";
    // The grass all fed, the cows lead the animals tab.
    ASSERT_TRUE(clickChanges(bagFirst, layout->question()));
    shot("breed_question");
    ASSERT_TRUE(clickServed(layout->questionYes(), kCmdAddPet, "place animal 40001"));
    shot("placed");
}

void DemoPlay::useBagProps() {
    const Point bagSecond = layout->bagCell(1), bagFourth = layout->bagCell(3);
    // The bag's props: the magic box and the present opened, then a prop
    // used on an animal.
    // The props tab fills the second row, which the animals tab leaves empty.
    ASSERT_TRUE(clickChanges(layout->tabButton(1), Area{bagFourth.x - 20, bagFourth.y - 20, bagFourth.x + 20, bagFourth.y + 20}));
    shot("bag_props");
    // The magic box (last on the page), then the present (second: the
    // grass the box gave goes to the animals tab; its only one gone, the
    // prop moves up to its place), then the prop.
    ASSERT_TRUE(clickChanges(bagFourth, layout->question()));
    shot("magic_box_question");
    ASSERT_TRUE(clickServed(layout->questionYes(), kCmdSplitPresent, "opened box 20002"));
    shot("magic_box_opened");
    ASSERT_TRUE(clickChanges(bagSecond, layout->question()));
    shot("present_question");
    ASSERT_TRUE(clickServed(layout->questionYes(), kCmdSplitPresent, "opened box 20001"));
    shot("present_opened");
    ASSERT_TRUE(clickChanges(bagSecond));
    shot("prop_mode");
    ASSERT_TRUE(clickServed(kActionRight, kCmdUseProps, "use prop 30001"));
    shot("prop_used");
    ASSERT_TRUE(clickChanges(kActionLeft, Area{540, kBand + 240, 600, kBand + 295}));
}

void DemoPlay::hurry() {
    // A hurry on an animal of the own farm, through the hurry tool and its
    // single button; whatever the answer, the checks at the end look at
    // what the player was shown.
    const XImageRgba hurryReleased = client->grab(window);
    ASSERT_TRUE(clickChanges(kOwnHurry, Area{200, kBand + 230, 600, kBand + 320}));
    shot("hurry_tool");
    {
        const std::size_t from = mark();
        client->click(window, kActionLeft.x, kActionLeft.y);
        ASSERT_TRUE(XClient::waitFor(
            [&] { return DemoRun::serverLog().find("command 2017 player 10001: ", from) != std::string::npos; }, 30000))
            << DemoRun::serverLog().substr(from);
        ASSERT_TRUE(programSaid("act Log: act = 2017")) << "the reply reached the game";
    }
    shot("hurried");
    ASSERT_TRUE(putBack(kOwnHurry, hurryReleased));
}

void DemoPlay::upgradePen() {
    // The pen upgrade: a toast says what an upgrade needs, or the upgrade's
    // question covers its dialog and is answered no (its second button).
    {
        const Area question = Layout::centred(layout->littlePanel, 80, 20);
        const XImageRgba before = client->grab(window);
        const std::size_t said = demo->output().size();
        bool asked = false;
        client->click(window, kOwnUpgrade.x, kOwnUpgrade.y);
        ASSERT_TRUE(XClient::waitFor([&] {
            const std::string shown = demo->output().substr(said);
            asked = shown.find("shown: 升级将花费") != std::string::npos;
            return asked || shown.find("shown: 扩建需要") != std::string::npos;
        }, XClient::kWaitMs)) << demo->output().substr(said);
        if (asked)
            ASSERT_TRUE(XClient::waitFor(
                [&] { return changedShare(before, client->grab(window), question) > 0.8; }, XClient::kWaitMs));
        shot("upgrade");
        if (asked) ASSERT_TRUE(clickChanges(layout->footButton(question, 180, 15), question));
    }
}

void DemoPlay::visitFriend() {
    // A friend from the strip, once the register search let the strip open.
    ASSERT_TRUE(served(kCmdRegisterInfoSearch, 0, "registered")) << DemoRun::serverLog();
    ASSERT_TRUE(openFriendStrip());
    shot("friend_strip");
    ASSERT_TRUE(clickServed(kFirstFriend, kCmdGetState, "farm state of 10002"));
    shot("friend_farm");
}

void DemoPlay::stealDrugCure() {
    // Stealing, drugging, then curing the drugged animal, each through its
    // tool and the action button, the tool put back after.
    // (Stealing has its button and steal-all; drugging and curing one
    // button, on the right.)
    const struct {
        Point tool, button;
        int command;
        const char* name;
    } acts[] = {{kFriendSteal, kActionLeft, 5003, "steal"},
                {kFriendDrug, kActionRight, 2019, "drug"},
                {kFriendCure, kActionRight, 2018, "cure"}};
    for (const auto& act : acts) {
        const XImageRgba released = client->grab(window);
        ASSERT_TRUE(clickChanges(act.tool, Area{200, kBand + 236, 600, kBand + 300}));
        shot(std::string(act.name) + "_tool");
        ASSERT_TRUE(clickServed(act.button, act.command)) << act.name;
        shot(act.name);
        ASSERT_TRUE(putBack(act.tool, released)) << act.name;
    }
}

void DemoPlay::leaveMessage() {
    // A leave message on the friend's farm.
    ASSERT_TRUE(clickChanges(kLeaveMessage));
    client->click(window, kMessageText.x, kMessageText.y);
    type("hello");
    shot("leave_message");
    // The common messages drop under the list; the first entry adds nothing.
    ASSERT_TRUE(clickChanges(kMessageList, kUnderMessageList));
    shot("common_messages");
    ASSERT_TRUE(clickChanges(kFirstCommonMessage, kUnderMessageList));
    ASSERT_TRUE(clickServed(kMessageOk, kCmdSendMsg, "message to 10002"));
    shot("message_left");
    ASSERT_TRUE(clickChanges(kMessageDone, Area{310, kBand + 190, 490, kBand + 290}));
}

void DemoPlay::goHome() {
    // Home.
    ASSERT_TRUE(clickServed(kHome, kCmdGetState, "farm state of 10001"));
    shot("home");
}

void DemoPlay::personalPanel() {
    // The personal panel: notices, the farm log, leave messages, the
    // personal page with the nickname and the statue, the results.
    // (It opens on the page that has news; the balance is asked each time.)
    const std::size_t opened = mark();
    ASSERT_TRUE(clickServed(kLeftBar, kCmdGetBalance));
    shot("personal_panel");
    // With news the panel opens on the notices page and asks for them
    // itself; its notice tab then asks nothing more.
    if (!answered(kCmdGetSysNoty, opened, "")) ASSERT_TRUE(clickUntilServed(kNoticeTab, kCmdGetSysNoty));
    panelShot("notices");
    ASSERT_TRUE(clickUntilServed(kLogTab, kCmdGetLogInfo, "farm log of 10001"));
    panelShot("farm_log");
    ASSERT_TRUE(clickUntilServed(kMessagesTab, kCmdGetMsg));
    panelShot("leave_messages");
    ASSERT_TRUE(clickUntilServed(kResultsTab, kCmdGetMyHistoryProduct));
    panelShot("results");
    // The personal page shows the head picture where the results page has
    // none.
    ASSERT_TRUE(clickChanges(kPersonalTab, Area{245, kBand + 190, 320, kBand + 270}));
    shot("personal");
    ASSERT_TRUE(clickChanges(kSetHead));
    shot("statue_choice");
    // The second statue (the demo player shows the first), previewed; the
    // change names it.
    client->click(window, kSecondStatue.x, kSecondStatue.y);
    const XImageRgba choosing = client->grab(window);
    ASSERT_TRUE(clickServed(kStatueOk, kCmdModyImage, "statue 2"));
    // The change closes the choice and the panel.
    ASSERT_TRUE(changedFrom(choosing, kPanel));
    shot("statue_chosen");
}

void DemoPlay::rankings() {
    // The rankings, every tab.
    ASSERT_TRUE(openFriendStrip());
    ASSERT_TRUE(clickServed(kRankingsButton, kCmdGetRank));
    panelShot("ranking_level");
    ASSERT_TRUE(clickUntilServed(kRankingTabs[1], kCmdGetRank, "ranking 2"));
    panelShot("ranking_money");
    ASSERT_TRUE(clickUntilServed(kRankingTabs[2], kCmdGetAnimalRank));
    panelShot("ranking_experts");
    ASSERT_TRUE(clickUntilServed(kRankingTabs[3], kCmdGetRank, "ranking 4"));
    panelShot("ranking_good_and_evil");
    ASSERT_TRUE(clickChanges(kRankingsClose));
}

void DemoPlay::findFriends() {
    // Finding friends: by key, then from the recommendations; one added
    // from each.
    ASSERT_TRUE(clickChanges(kFindButton));
    shot("find_friends");
    ASSERT_TRUE(clickChanges(kSearchButton, fieldOf(kSearchField)));
    client->click(window, kSearchField.x, kSearchField.y);
    type(kOtherAccount);
    shot("friend_search");
    ASSERT_TRUE(clickServed(kSearchOk, kCmdMoreFriends, kOtherAccount));
    ASSERT_TRUE(settled(kFindingPanel));
    shot("search_result");
    ASSERT_TRUE(clickServed(kSearchAdd, kCmdMakeFriend, "friends with 20004"));
    ASSERT_TRUE(clickChanges(kResultClose, kFindingButtons));
    ASSERT_TRUE(clickServed(kFarAndWide, kCmdMoreFriends, "recommended"));
    ASSERT_TRUE(settled(kFindingPanel));
    shot("recommended");
    ASSERT_TRUE(clickServed(kRecommendedAdd, kCmdMakeFriend, "friends with"));
    shot("recommended_added");
    ASSERT_TRUE(clickChanges(kResultClose, kFindingButtons));
}

void DemoPlay::changeNickname() {
    // The nickname, from the personal page again: long after the statue,
    // as the two changes share one send interval.
    ASSERT_TRUE(clickChanges(kFindClose));
    // The panel's own area: animals walking just outside it never settle.
    ASSERT_TRUE(clickServed(kLeftBar, kCmdGetBalance));
    ASSERT_TRUE(settled(kPersonalPanel));
    client->click(window, kPersonalTab.x, kPersonalTab.y);
    ASSERT_TRUE(settled(kPersonalPanel));
    shot("personal_again");
    ASSERT_TRUE(clickChanges(kNicknameLink, fieldOf(kNicknameField)));
    client->click(window, kNicknameField.x, kNicknameField.y);
    type("farmer");
    shot("nickname");
    ASSERT_TRUE(clickServed(kNicknameOk, kCmdModyNickName, "nickname changed"));
    shot("nickname_changed");
}

void DemoPlay::expertPrivileges() {
    // The expert privileges: the rankings' animal page, its expert button.
    ASSERT_TRUE(clickChanges(kPersonalClose));
    ASSERT_TRUE(openFriendStrip());
    ASSERT_TRUE(clickServed(kRankingsButton, kCmdGetRank));
    ASSERT_TRUE(settled(kPanel));
    ASSERT_TRUE(clickUntilServed(kRankingTabs[2], kCmdGetRank, "ranking 3"));
    panelShot("ranking_experts_again");
    ASSERT_TRUE(clickServed(kExpertButton, kCmdRankBonus, "expert tables"));
    ASSERT_TRUE(settled(kExpertPanel));
    shot("expert");
    ASSERT_TRUE(clickChanges(layout->pagedClose(), kExpertPanel));
    ASSERT_TRUE(clickChanges(kRankingsClose));
}

void DemoPlay::purchaseLog() {
    // The purchase log, from the personal page's link beside the balance:
    // the first page, then the second. The personal tab once the panel's
    // first list is drawn: that list's reply would hide the page again.
    ASSERT_TRUE(clickServed(kLeftBar, kCmdGetBalance));
    ASSERT_TRUE(settled(kPersonalPanel));
    client->click(window, kPersonalTab.x, kPersonalTab.y);
    ASSERT_TRUE(settled(kPersonalPanel));
    ASSERT_TRUE(clickServed(kPaidLogLink, kCmdBuyHistory, "purchase history page 1"));
    ASSERT_TRUE(settled(kPaidLogPanel));
    shot("purchase_log");
    ASSERT_TRUE(clickServed(kPaidLogNext, kCmdBuyHistory, "purchase history page 2"));
    ASSERT_TRUE(settled(kPaidLogPanel));
    shot("purchase_log_page_2");
    ASSERT_TRUE(clickChanges(layout->pagedClose(), kPaidLogPanel));
    ASSERT_TRUE(clickChanges(kPersonalClose));
}

void DemoPlay::ornaments() {
    // The shop's and the bag's third tabs: the ornaments, for the eye (a
    // page of parchment cells much like the first tab's).
    ASSERT_TRUE(clickChanges(kShop));
    client->click(window, layout->tabButton(2).x, layout->tabButton(2).y);
    panelShot("shop_ornaments");
    ASSERT_TRUE(clickChanges(layout->pageClose()));
    ASSERT_TRUE(clickServed(kOwnBag, kCmdFetchPackage));
    ASSERT_TRUE(settled(kPersonalPanel)) << "the bag stands open";
    client->click(window, layout->tabButton(2).x, layout->tabButton(2).y);
    panelShot("bag_ornaments");
    ASSERT_TRUE(clickChanges(layout->pageClose()));
}

void DemoPlay::lookTool() {
    // The look tool: the panel over the first animal, then closed.
    ASSERT_TRUE(clickChanges(kOwnLook, layout->lookPanel()));
    // Inside its rounded edge: the farm behind shows at the corners, and
    // the camera may still be gliding to the animal on a slow machine.
    const Area panel = layout->lookPanel();
    ASSERT_TRUE(settled({panel.x0 + 12, panel.y0 + 12, panel.x1 - 12, panel.y1 - 12}))
        << "the look panel stands still";
    shot("look_panel");
    ASSERT_TRUE(clickChanges(layout->lookClose(), layout->lookPanel()));
}

void DemoPlay::beginnerTour() {
    // The beginner tour from the personal page's help button: its steps up
    // to the shop's (the ninth, which says where a bought animal and the
    // grass wait), then skipped; the panel closed after it.
    ASSERT_TRUE(clickServed(kLeftBar, kCmdGetBalance));
    ASSERT_TRUE(settled(kPersonalPanel));
    client->click(window, kPersonalTab.x, kPersonalTab.y);
    ASSERT_TRUE(settled(kPersonalPanel));
    ASSERT_TRUE(clickChanges(kHelp, kTourCard));
    ASSERT_TRUE(settled(kTourCard));
    shot("tour_1");
    constexpr int kShopStep = 9;
    for (int step = 2; step <= kShopStep; ++step) {
        ASSERT_TRUE(clickChanges(kTourNext, kTourPictogram)) << "step " << step;
        ASSERT_TRUE(settled(kTourCard)) << "step " << step;
        if (step <= 3) shot("tour_" + std::to_string(step));
    }
    shot("tour_shop");
    ASSERT_TRUE(clickChanges(kTourSkip, kTourCard));
    // The skip brings the personal page back; closed, the farm shows.
    ASSERT_TRUE(settled(kPersonalPanel));
    ASSERT_TRUE(clickChanges(kPersonalClose, kPersonalPanel));
}

void DemoPlay::importContacts() {
    // Friends from a contacts file: the finding panel's address-book row,
    // the import panel's file button; the chooser answers with the file,
    // the server finds one contact playing, who is added.
    ASSERT_TRUE(openFriendStrip());
    ASSERT_TRUE(clickChanges(kFindButton));
    ASSERT_TRUE(clickChanges(kAddressBookImport, kFindingButtons));
    shot("address_book_import");
    ASSERT_TRUE(clickServed(kFileImport, kCmdFriendImporting, "imported 2 contacts: 1 play"));
    ASSERT_TRUE(settled(kFindingPanel));
    shot("imported_contacts");
    ASSERT_TRUE(clickServed(kImportedAdd, kCmdMakeFriend, std::string("friends with ") + kContactPlayer));
    shot("imported_added");
}

void DemoPlay::everyReplyApplied() {
    // Every reply decoded; every command of the play is in the server's log.
    const std::string log = DemoRun::serverLog();
    for (int command : used)
        EXPECT_NE(log.find("command " + std::to_string(command) + " player 10001: ok"), std::string::npos) << command;
    EXPECT_EQ(demo->output().find("not enough data"), std::string::npos) << demo->output();
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    // What the player was shown, the server up all along: no network
    // failure, and no value the server left out.
    const std::string output = demo->output();
    const std::vector<std::string> shown = shownTexts(output);
    EXPECT_FALSE(shown.empty()) << "the program logs what it shows";
    EXPECT_EQ(output.find("网络出错啦"), std::string::npos) << output;
    EXPECT_EQ(output.find("\xCD\xF8\xC2\xE7\xB3\xF6\xB4\xED\xC0\xB2"), std::string::npos) << "网络出错啦, GBK";
    for (const std::string& text : shown) {
        EXPECT_FALSE(holdsNumber(text, "-1")) << text;
        EXPECT_FALSE(holdsNumber(text, "0奶牛")) << text;
    }

    client->requestClose(window);
    EXPECT_EQ(closed(), 0) << demo->output();
}

// Each step goes on from where the one before left the game; a failure
// names its step, and a fatal one ends the play.
TEST_F(DemoPlay, ANewPlayerReachesEveryPanel) {
    const std::pair<const char*, void (DemoPlay::*)()> steps[] = {
        {"starts logged in from the remembered account", &DemoPlay::startLoggedIn},
        {"enters the farm", &DemoPlay::enterFarm},
        {"receives the present", &DemoPlay::receivePresent},
        {"harvests", &DemoPlay::harvest},
        {"feeds", &DemoPlay::feed},
        {"sells all from the storehouse", &DemoPlay::sellAll},
        {"buys and places a cow", &DemoPlay::buyAndPlaceCow},
        {"opens the box and the present and uses a prop", &DemoPlay::useBagProps},
        {"hurries an animal", &DemoPlay::hurry},
        {"asks to upgrade the pen", &DemoPlay::upgradePen},
        {"visits a friend", &DemoPlay::visitFriend},
        {"steals, drugs and cures", &DemoPlay::stealDrugCure},
        {"leaves a message", &DemoPlay::leaveMessage},
        {"goes home", &DemoPlay::goHome},
        {"reads the personal panel and chooses a statue", &DemoPlay::personalPanel},
        {"reads the rankings", &DemoPlay::rankings},
        {"finds and adds friends", &DemoPlay::findFriends},
        {"changes the nickname", &DemoPlay::changeNickname},
        {"reads the expert privileges", &DemoPlay::expertPrivileges},
        {"reads the purchase log", &DemoPlay::purchaseLog},
        {"looks at the ornaments", &DemoPlay::ornaments},
        {"looks at an animal", &DemoPlay::lookTool},
        {"takes the beginner tour", &DemoPlay::beginnerTour},
        {"imports friends from a contacts file", &DemoPlay::importContacts},
        {"ends with every reply decoded", &DemoPlay::everyReplyApplied},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(std::string("the player ") + name);
        (this->*step)();
        if (HasFatalFailure()) return;
    }
}

// The update screen's download button (120 x 40, 50 in from the left and 50
// above the foot of the view) and the OK button of its restart notice
// (64 x 40, 15 above the foot of the 320 x 160 notice centred on the view).
constexpr Point kUpdateDownload{110, kBand + 410}, kRestartOk{400, kBand + 285};

// The files of a folder and its subfolders.
std::set<std::string> filesUnder(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        files.insert(it->path().string());
    return files;
}

// Offered an update signed by the publisher the program trusts, the player
// downloads it and accepts the restart: ZorvoRanchUpdate installs the files
// and starts the program again, and the run command's server still answers
// its login and its farm.
TEST_F(DemoPlay, AnOfferedUpdateRestartsIntoTheLoginAndTheFarm) {
    shots = 90;
    // The update installs these into the shared program folder. A run that
    // was killed before it could take them out would leave them there, and
    // the program would find nothing to update.
    const std::string programs = std::string(ZORVO_BUILD_DIR) + "/app";
    const char* const installed[] = {"notice.dat", "ZorvoHelper.exe"};
    std::error_code error;
    for (const char* file : installed) std::filesystem::remove_all(programs + "/" + file, error);
    std::filesystem::remove_all(programs + "/cache", error);
    TestSupport::TestPublisher publisher;
    ASSERT_TRUE(publisher.writeSecretKey(dir.file("publisher.key")));
    publisher.trust();
    struct Untrust {
        ~Untrust() { TestSupport::TestPublisher::trustNone(); }
    } untrust;
    ASSERT_TRUE(DemoRun::start(demo, server, dir, word, "manual", "drawn",
                               "--offer-update --update-key " + dir.file("publisher.key")));
    window = client->findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
    ASSERT_NE(window, 0u) << demo->output();
    ASSERT_TRUE(XClient::waitFor([&] { return client->isViewable(window); }, XClient::kWaitMs));
    // The run command has written the demo data; the update's files leave
    // the shared program folder as it is now.
    struct Restore {
        std::string folder;
        std::set<std::string> files;
        ~Restore() {
            std::error_code error;
            for (const std::string& f : filesUnder(folder))
                if (!files.count(f)) std::filesystem::remove_all(f, error);
        }
    } restore{programs, filesUnder(programs)};
    ASSERT_TRUE(DemoRun::serverSaid("update check: 2 files offered")) << DemoRun::serverLog();
    const Area view{0, kBand, 800, kBand + 480};
    // The window is black until its first frame, which a busy machine may
    // hold back for longer than the view takes to look settled.
    ASSERT_TRUE(XClient::waitFor([&] { return blackShare(client->grab(window), view) < 0.5; }, XClient::kWaitMs))
        << demo->output();
    ASSERT_TRUE(settled(view)) << demo->output();
    shot("update_offered");

    client->click(window, kUpdateDownload.x, kUpdateDownload.y);
    for (const char* file : {"GET /update/notice.dat", "GET /update/ZorvoHelper.exe"})
        ASSERT_TRUE(DemoRun::serverSaid(file)) << file << "\n" << DemoRun::serverLog();
    ASSERT_TRUE(settled(view));
    shot("update_downloaded");

    // OK ends this program; the updater starts the next one, whose window
    // opens at the login panel (the X server may give it the old id).
    client->click(window, kRestartOk.x, kRestartOk.y);
    ASSERT_TRUE(programSaid("CUserLoginDlg: login panel shown")) << demo->output();
    window = client->findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
    ASSERT_NE(window, 0u) << demo->output();
    ASSERT_TRUE(XClient::waitFor([&] { return client->isViewable(window); }, XClient::kWaitMs));
    for (const char* file : installed) {
        const std::string offered = DemoRun::readText(dir.file("store") + "/zorvo_world.sqlite.update/" + file);
        EXPECT_FALSE(offered.empty()) << file;
        EXPECT_EQ(DemoRun::readText(programs + "/" + file), offered) << file;
    }
    // The panel drawn over the new window's black.
    ASSERT_TRUE(XClient::waitFor([&] { return blackShare(client->grab(window), kPanel) < 0.5; }, XClient::kWaitMs))
        << "the login panel is drawn";
    shot("login_after_update");

    client->click(window, 320, kBand + 318);
    ASSERT_TRUE(served(kCmdPcUserLogin, 0, "login demo")) << DemoRun::serverLog() << demo->output();
    ASSERT_TRUE(programSaid("EnterGame: entered the farm")) << demo->output();
    ASSERT_TRUE(XClient::waitFor([&] { return blackShare(client->grab(window), kGround) < 0.5; }, XClient::kWaitMs))
        << "the farm is drawn";
    shot("farm_after_update");

    client->requestClose(window);
    EXPECT_EQ(closed(), 0) << demo->output();
    EXPECT_NE(demo->output().find("the program was handed over to ZorvoRanchUpdate"), std::string::npos)
        << demo->output();
}

}  // namespace
