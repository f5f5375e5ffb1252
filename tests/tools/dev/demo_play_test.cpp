// The demo played through as a new player would, on a private X server with
// the development server's world answering: the real program with the drawn
// art the run command gives a player, real X clicks and keys. Every step
// waits for what the player sees change or for the server's log line of the
// command it sends, and keeps a screenshot of the panel under the build
// tree's play/ folder, with a contact sheet of them all (contact_sheet.png). At the end the program's log has no reply it could
// not decode and the server's log holds every command the play used.
#include <gtest/gtest.h>
// Xlib's macros after the test framework's headers.
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/asset/png_texture.h"
#include "protocol/commands.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"
#include "tests/tools/dev/demo_requests.h"
#include "tests/tools/dev/demo_run.h"

using DemoRequests::holdsNumber;
using DemoRequests::shownTexts;

namespace {

using TestSupport::XClient;
using TestSupport::XImageRgba;

// Window places: the game view starts under the 25-pixel caption band and
// is 800 x 480; the panels are centred on it.
constexpr int kBand = 25;

struct Point {
    int x, y;
};
struct Area {
    int x0, y0, x1, y1;
};

// The HUD. The upper right bar (storehouse or home at 55, shop at 116);
// the left bar, whose empty part opens the personal panel; the friend
// button at the middle of the right edge; the tool bars along the bottom
// edge, one button every 65 pixels from 80 (own: look, bag, cure, hurry,
// harvest; a friend's: look, bag, cure, drug, hurry, steal).
constexpr Point kStorehouse{645, kBand + 30}, kHome = kStorehouse, kShop{705, kBand + 30};
constexpr Point kLeftBar{200, kBand + 55};
constexpr Point kFriendButton{780, kBand + 245};
constexpr int kToolY = kBand + 430;
constexpr Point kOwnLook{110, kToolY}, kOwnBag{175, kToolY}, kOwnHurry{305, kToolY}, kOwnHarvest{370, kToolY},
    kOwnUpgrade{435, kToolY};
constexpr Point kFriendCure{240, kToolY}, kFriendDrug{305, kToolY}, kFriendSteal{435, kToolY};
// The action panel's left button (harvest, steal, drug, cure; the props
// mode's close) and right button (the props mode's use), low on the
// buttons: the message toast may cover their upper part.
constexpr Point kActionLeft{232, kBand + 290}, kActionRight{568, kBand + 290};
// A friend's farm: the leave-message button under the left bar.
constexpr Point kLeaveMessage{35, kBand + 87};

// The 400 x 300 panels centred on the game view (bag, shop, personal
// panel, rankings) and their second tab row.
constexpr Area kPanel{200, kBand + 90, 600, kBand + 390};
constexpr int kTabY2 = kBand + 146;
// The encouragement shown after entering: its confirm button.
constexpr Point kEncouragementOk{498, kBand + 337};
constexpr Area kEncouragement{230, kBand + 120, 570, kBand + 360};
// The ground between the HUD's bars: black until the first frame is drawn.
constexpr Area kGround{0, kBand + 200, 800, kBand + 390};
// The blinking prize icon under the left bar, beside the leave-message
// button; the 280 x 180 prize panel centred on the view and its exit button.
constexpr Point kPrizeIcon{79, kBand + 87};
constexpr Area kPrizePanel{260, kBand + 150, 540, kBand + 330};
constexpr Point kPrizeExit{400, kBand + 307};

// The personal panel: its tabs (log, notices, leave messages, personal
// information, results), the nickname link and the head-picture button; the nickname dialog's field and confirm button; the
// statue choice's second picture and its confirm button.
constexpr Point kLogTab{247, kTabY2}, kNoticeTab{307, kTabY2}, kMessagesTab{367, kTabY2}, kPersonalTab{432, kTabY2},
    kResultsTab{498, kTabY2};
constexpr Point kNicknameLink{500, kBand + 198}, kSetHead{279, kBand + 295};
constexpr Point kNicknameField{443, kBand + 209}, kNicknameOk{357, kBand + 308};
constexpr Point kPersonalClose{399, kBand + 350};
// The personal panel itself (400 x 280): no farm around it that moves.
constexpr Area kPersonalPanel{200, kBand + 100, 600, kBand + 380};
// The personal page's help button, which starts the beginner tour; the
// tour's card (320 x 195, centred) and its next and skip buttons.
constexpr Point kHelp{570, kBand + 177};
constexpr Area kTourCard{240, kBand + 143, 560, kBand + 338};
constexpr Point kTourNext{493, kBand + 325}, kTourSkip{400, kBand + 325};
// The card's pictogram, which each step changes.
constexpr Area kTourPictogram{255, kBand + 205, 315, kBand + 265};
constexpr Point kSecondStatue{454, kBand + 155}, kStatueOk{274, kBand + 256};

// The leave-message dialog: its text box and confirm button; the success
// notice's confirm button.
constexpr Point kMessageText{400, kBand + 225}, kMessageOk{333, kBand + 358}, kMessageDone{399, kBand + 274};
// The common messages' list and, once dropped, its first entry, which
// covers the gap under the list.
constexpr Point kMessageList{400, kBand + 155}, kFirstCommonMessage{400, kBand + 175};
constexpr Area kUnderMessageList{222, kBand + 167, 578, kBand + 171};

// The friend strip: the first friend's row, the rankings button and the
// friend finding button; the rankings' four tabs and close button; the
// finding panel's search and far-and-wide buttons, the search dialog's
// field and confirm button, the first add button of the search result and
// of the recommendations, and their close button.
constexpr Area kStripTop{235, kBand + 127, 565, kBand + 150};
constexpr Point kFirstFriend{325, kBand + 187}, kRankingsButton{515, kBand + 139},
    kFindButton{345, kBand + 340};
constexpr Point kRankingTabs[] = {{257, kTabY2}, {339, kTabY2}, {418, kTabY2}, {497, kTabY2}};
constexpr Point kRankingsClose{547, kBand + 335};
// The animal page's expert button, at its lower left; the expert panel
// (420 x 256, centred) and its close button.
constexpr Point kExpertButton{265, kBand + 335};
constexpr Area kExpertPanel{190, kBand + 112, 610, kBand + 368};
// The personal page's purchase-log link, at the right of the balance row;
// the purchase log (420 x 256, centred), its next-page arrow at its right
// edge and its close button.
constexpr Point kPaidLogLink{538, kBand + 295};
constexpr Area kPaidLogPanel = kExpertPanel;
constexpr Point kPaidLogNext{589, kBand + 240};
constexpr Point kSearchButton{280, kBand + 161}, kFarAndWide{280, kBand + 227};
constexpr Point kSearchField{400, kBand + 192}, kSearchOk{265, kBand + 296};
constexpr Point kSearchAdd{505, kBand + 182}, kRecommendedAdd{505, kBand + 169}, kResultClose{522, kBand + 341};
// Where the finding panel has its buttons and a result panel its rows.
constexpr Area kFindingButtons{235, kBand + 148, 325, kBand + 240};
constexpr Point kFindClose{399, kBand + 336};
// The finding panel's address-book row; the import panel's file button;
// the importing result's first add button (the finding panels are
// 380 x 256, centred).
constexpr Point kAddressBookImport{280, kBand + 260};
constexpr Point kFileImport{292, kBand + 256};
constexpr Point kImportedAdd{505, kBand + 176};
constexpr Area kFindingPanel{215, kBand + 115, 585, kBand + 365};

// An account of the world's other players, found by key.
constexpr char kOtherAccount[] = "13910000003";
// The e-mail of another of them, player 20009, for the contacts file.
constexpr char kContactEmail[] = "player9@example.com";
constexpr char kContactPlayer[] = "20009";

// A picture's size in the pack at `pack`, read by the engine's own decoder
// from the picture's header; 0 x 0 when the pack lacks it.
struct Size {
    int width, height;
};
Size pictureSize(const std::string& pack, const char* name) {
    Korrin::G_Png picture(name, pack.c_str(), 0);
    return {picture.getWidth(), picture.getHeight()};
}

// Where the program lays out the goods windows (bag, shop, storehouse),
// their dialogs, the common question and the paged panels' close button,
// from the builders' values and the sizes of the interface pictures the
// run's art gave them, so the clicks follow the art in use.
struct Layout {
    explicit Layout(const std::string& uiPack)
        : title(pictureSize(uiPack, "title.png")), tab(pictureSize(uiPack, "tab.png")),
          tabUp(pictureSize(uiPack, "tab_up.png")), button(pictureSize(uiPack, "button.png")),
          littlePanel(pictureSize(uiPack, "little_panel.png")), panel(pictureSize(uiPack, "panel.png")) {}

    bool ok() const {
        return title.height > 0 && tab.height > 0 && tabUp.width > 0 && button.height > 0 && littlePanel.width > 0 &&
               panel.width > 0;
    }

    // Tab `index` of a goods window: the tab pictures side by side from 17
    // in, 2 above the foot of the strip that follows the title band (5 less
    // high than its picture).
    Point tabButton(int index) const {
        const int stripFoot = kPanel.y0 + title.height - 5 + tab.height;
        return {kPanel.x0 + 17 + index * tabUp.width + tabUp.width / 2, stripFoot - 2 - (tabUp.height - 2) / 2};
    }

    // The goods page: the window's full width, as high as its title band
    // and tab strip leave of 305, along the window's foot.
    int pageTop() const { return kPanel.y1 - (305 - title.height - tab.height); }
    // The centre of the picture button of cell `index` (three a row) of a
    // goods grid: 310 wide and centred on the page, one pixel padding each
    // side, `top` above the first row, `spacing` between rows of cells
    // `cellHeight` high whose button, `buttonHeight` high, tops the cell.
    Point goodsButton(int index, int top, int spacing, int cellHeight, int buttonHeight) const {
        const int gridLeft = (kPanel.x0 + kPanel.x1 - 310) / 2;
        const int column = (310 - 2) / 3;
        return {gridLeft + 1 + (index % 3) * column + column / 2,
                pageTop() + top + (index / 3) * (cellHeight + spacing) + buttonHeight / 2};
    }
    // The bag's cells: 50 x 70, the picture 50 high; 20 above, 8 between.
    Point bagCell(int index) const { return goodsButton(index, 20, 8, 70, 50); }
    // The shop's cells: 100 x 90, the picture 58 high; 10 above, 2 between.
    Point shopCell(int index) const { return goodsButton(index, 10, 2, 90, 58); }
    // A goods page's close button: centred, 18 above the page's foot.
    Point pageClose() const { return footButton(kPanel, -1, 18); }

    // A panel centred on the game view, its picture `extraWidth` wider and
    // `extraHeight` higher.
    static Area centred(Size picture, int extraWidth = 0, int extraHeight = 0) {
        const int w = picture.width + extraWidth, h = picture.height + extraHeight;
        const int x0 = 400 - w / 2, y0 = kBand + 240 - h / 2;
        return {x0, y0, x0 + w, y0 + h};
    }
    // A button of the button picture's height `bottom` above the foot of
    // `panel`: `left` in from its left edge, or centred when `left` is
    // negative; `width` wide (0: the button picture's width).
    Point footButton(const Area& panel, int left, int bottom, int width = 0) const {
        const int w = width ? width : button.width;
        const int y = panel.y1 - bottom - button.height / 2;
        return {left < 0 ? (panel.x0 + panel.x1) / 2 : panel.x0 + left + w / 2, y};
    }
    // The same, `right` in from its right edge.
    Point footButtonFromRight(const Area& panel, int right, int bottom) const {
        return footButton(panel, panel.x1 - panel.x0 - right - button.width, bottom);
    }

    // The look panel: the panel picture at the view's left edge (5 in),
    // centred in height; its close button centred, 15 above its foot.
    Area lookPanel() const {
        const Area centredOne = centred(panel);
        return {5, centredOne.y0, 5 + panel.width, centredOne.y1};
    }
    Point lookClose() const { return footButton(lookPanel(), -1, 15); }

    // The storehouse: the panel picture 100 wider and 10 higher; its close
    // button centred and its sell-all button 30 from the right, both 15
    // above the foot.
    Area storehouse() const { return centred(panel, 100, 10); }
    Point storehouseClose() const { return footButton(storehouse(), -1, 15); }
    // The button picture's area around the button centred on `centre`.
    Area buttonAt(Point centre) const {
        return {centre.x - button.width / 2, centre.y - button.height / 2, centre.x + button.width / 2,
                centre.y + button.height / 2};
    }
    Point sellAll() const { return footButtonFromRight(storehouse(), 30, 15); }
    // The add-herbage panel: the panel picture 80 wider and 30 higher; its
    // add button 90 in from the left, 17 above the foot.
    Point addHerbage() const { return footButton(centred(panel, 80, 30), 90, 17); }
    // The animal's purchase: the panel picture 100 wider and 30 higher; its
    // 70-wide currency button centred, 15 above the foot.
    Point buyWithCurrency() const { return footButton(centred(panel, 100, 30), -1, 15, 70); }

    // The common question (breed this animal? open the box?): the small
    // panel's picture centred on the game view, its yes button 50 in and 15
    // above the foot.
    Area question() const { return centred(littlePanel); }
    Point questionYes() const { return footButton(question(), 50, 15); }

    // The close button of the expert panel and the purchase log: centred,
    // 18 above the foot.
    Point pagedClose() const { return footButton(kExpertPanel, -1, 18); }

    Size title, tab, tabUp, button, littlePanel, panel;
};

// Share of `area` that is black.
double blackShare(const XImageRgba& image, const Area& area) {
    int black = 0, all = 0;
    for (int y = area.y0; y < area.y1; y += 2)
        for (int x = area.x0; x < area.x1; x += 2) {
            const std::vector<int> p = image.at(x, y);
            ++all;
            if (p[0] + p[1] + p[2] < 24) ++black;
        }
    return all ? double(black) / all : 0.0;
}

// The shots side by side, each a quarter of its size, `columns` a row: the
// whole play at one look.
XImageRgba contactSheet(const std::vector<XImageRgba>& shots, int columns) {
    constexpr int kScale = 4;
    XImageRgba sheet;
    if (shots.empty()) return sheet;
    const int cellW = shots.front().width / kScale, cellH = shots.front().height / kScale;
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    sheet.width = columns * cellW;
    sheet.height = rows * cellH;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 255);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const int x0 = static_cast<int>(i) % columns * cellW, y0 = static_cast<int>(i) / columns * cellH;
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                const std::vector<int> p = shots[i].at(x * kScale, y * kScale);
                uint8_t* out = &sheet.rgba[(static_cast<std::size_t>(y0 + y) * sheet.width + x0 + x) * 4];
                for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(p[static_cast<std::size_t>(k)]);
            }
    }
    return sheet;
}

// Around a dialog's text field: the dialogs' light panels look much like
// the panels under them, their white fields show that they opened.
Area fieldOf(Point field) { return {field.x - 80, field.y - 8, field.x + 80, field.y + 8}; }

// The share of pixels of `area` that differ between two shots.
double changedShare(const XImageRgba& a, const XImageRgba& b, const Area& area) {
    int changed = 0, all = 0;
    for (int y = area.y0; y < area.y1; y += 2)
        for (int x = area.x0; x < area.x1; x += 2) {
            const std::vector<int> p = a.at(x, y), q = b.at(x, y);
            ++all;
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++changed;
        }
    return all ? double(changed) / all : 0.0;
}

class DemoPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        client = std::make_unique<XClient>(server.display());
        ASSERT_TRUE(client->ok());
        word = "/ZorvoDemoPlayTest." + std::to_string(getpid());
        ::mkdir(kShotsDir.c_str(), 0755);
    }
    void TearDown() override {
        if (!shotsTaken.empty()) EXPECT_TRUE(contactSheet(shotsTaken, 6).savePng(kShotsDir + "/contact_sheet.png"));
        // The program's output beside the shots, to read a failed step by.
        if (demo) std::ofstream(kShotsDir + "/" + testName() + ".log", std::ios::binary) << demo->output();
        shm_unlink(word.c_str());
        ::setenv("PATH", oldPath.c_str(), 1);
    }

    static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // Keeps a screenshot of what the window shows, numbered in play order.
    void shot(const std::string& name) {
        char file[128];
        std::snprintf(file, sizeof file, "/%02d_%s.png", ++shots, name.c_str());
        XImageRgba image = client->grab(window);
        EXPECT_TRUE(image.savePng(kShotsDir + file));
        shotsTaken.push_back(std::move(image));
    }
    // A panel's screenshot once the reply's page is drawn and holds still
    // (by default the middle 280 rows every centred panel fills, so animals
    // walking past its edges do not keep it from settling).
    void panelShot(const std::string& name, const Area& panel = kPersonalPanel) {
        EXPECT_TRUE(settled(panel)) << name;
        shot(name);
    }
    // The server's log past what earlier steps saw.
    std::size_t mark() const { return DemoRun::serverLog().size(); }
    // Whether the server has logged command `command` of the demo player,
    // answered with success, after `from`, its note holding `note`.
    bool answered(int command, std::size_t from, const std::string& note) {
        const std::string line = "command " + std::to_string(command) + " player 10001: ok";
        const std::string log = DemoRun::serverLog();
        sends.update(log);
        for (std::size_t at = log.find(line, from); at != std::string::npos; at = log.find(line, at + 1)) {
            const std::size_t end = log.find('\n', at);
            if (note.empty() || log.substr(at, end - at).find(note) != std::string::npos) return true;
        }
        return false;
    }
    // Waits until the server has logged command `command` of the demo
    // player, answered with success, after `from`.
    bool served(int command, std::size_t from, const std::string& note = "") {
        const bool seen = XClient::waitFor([&] { return answered(command, from, note); }, XClient::kWaitMs);
        if (seen) used.insert(command);
        return seen;
    }
    ::testing::AssertionResult unserved(Point p, int command, std::size_t from, std::size_t said) {
        shot("unserved");
        return ::testing::AssertionFailure() << "no answered command " << command << " after the click at " << p.x
                                             << "," << p.y << "; server log:\n"
                                             << DemoRun::serverLog().substr(from) << "program output:\n"
                                             << demo->output().substr(said);
    }
    std::size_t refusals() const { return DemoRequests::refusalsIn(demo->output()); }
    // The client refuses a command asked again within its send interval,
    // most of them without a word: the player lets the interval pass since
    // the last command of its kind before clicking.
    void paced(int command) {
        sends.update(DemoRun::serverLog());
        std::this_thread::sleep_until(sends.clearAt(command));
    }
    // Once the server answered, the reply is applied to the game on the
    // client's request worker: the next step sees what it changed.
    ::testing::AssertionResult applied(int command) {
        if (XClient::waitFor([&] { return DemoRequests::workerIdle(demo->output()); }, XClient::kWaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the reply of command " << command << " was never applied";
    }
    // Clicks and waits for the server's answer to the command it sends,
    // then for the reply to reach the game. A click the client refused
    // within a send interval (it says so: a log line, a toast) is clicked
    // again once the interval has passed, as a player would.
    ::testing::AssertionResult clickServed(Point p, int command, const std::string& note = "") {
        paced(command);
        const std::size_t from = mark(), said = demo->output().size();
        const auto interval = std::max<uint64_t>(Korrin::sendIntervalOf(command).ms, 800) + 20;
        std::size_t refused = refusals();
        auto again = DemoRequests::Clock::time_point::max();
        client->click(window, p.x, p.y);
        const bool seen = XClient::waitFor([&] {
            if (answered(command, from, note)) return true;
            const auto now = DemoRequests::Clock::now();
            if (const std::size_t count = refusals(); count > refused) {
                refused = count;
                again = now + std::chrono::milliseconds(interval);
            }
            if (now >= again) {
                again = DemoRequests::Clock::time_point::max();
                client->click(window, p.x, p.y);
            }
            return false;
        }, XClient::kWaitMs);
        if (!seen) return unserved(p, command, from, said);
        used.insert(command);
        return applied(command);
    }
    // A tab clicked before its panel's own request for that page has come
    // back may be shown over by that reply: the player clicks again now and
    // then until the page comes.
    ::testing::AssertionResult clickUntilServed(Point p, int command, const std::string& note = "") {
        paced(command);
        const std::size_t from = mark(), said = demo->output().size();
        auto clickAt = std::chrono::steady_clock::now();
        const bool seen = XClient::waitFor([&] {
            if (answered(command, from, note)) return true;
            const auto now = std::chrono::steady_clock::now();
            if (now >= clickAt) {
                paced(command);
                client->click(window, p.x, p.y);
                clickAt = now + std::chrono::seconds(3);
            }
            return false;
        }, XClient::kWaitMs);
        if (!seen) return unserved(p, command, from, said);
        used.insert(command);
        return applied(command);
    }
    // Waits until most of `area` shows something else than `before`.
    bool changedFrom(const XImageRgba& before, const Area& area) {
        return XClient::waitFor([&] { return changedShare(before, client->grab(window), area) > 0.3; }, XClient::kWaitMs);
    }
    // Clicks and waits until most of `area` shows something else: a panel
    // opened, closed or changed its page.
    ::testing::AssertionResult clickChanges(Point p, const Area& area = kPanel) {
        const XImageRgba before = client->grab(window);
        client->click(window, p.x, p.y);
        if (changedFrom(before, area)) return ::testing::AssertionSuccess();
        shot("unchanged");
        return ::testing::AssertionFailure() << "nothing changed after the click at " << p.x << "," << p.y;
    }
    // Clicks and waits until the program shows `text`: for a panel that
    // opens over one much like it, where the picture barely changes.
    ::testing::AssertionResult clickShows(Point p, const std::string& text) {
        const std::size_t said = demo->output().size();
        client->click(window, p.x, p.y);
        if (XClient::waitFor([&] { return demo->output().find("shown: " + text, said) != std::string::npos; },
                             XClient::kWaitMs))
            return ::testing::AssertionSuccess();
        shot("not_shown");
        return ::testing::AssertionFailure() << "no \"" << text << "\" after the click at " << p.x << "," << p.y;
    }
    // The tool button at `tool` as it looks released, before it is chosen.
    static Area toolButton(Point tool) { return {tool.x - 28, tool.y - 28, tool.x + 28, tool.y + 28}; }
    // Puts a tool back once its act is done. The game puts a tool back by
    // itself when its last target is done, and a tool chosen again without a
    // target is put back after a toast; either way the next tool waits until
    // the button shows released (as `released` shows it) and stays so.
    ::testing::AssertionResult putBack(Point tool, const XImageRgba& released) {
        const Area button = toolButton(tool);
        bool clicked = false;
        const bool back = XClient::waitFor([&] {
            if (changedShare(released, client->grab(window), button) < 0.02) return true;
            if (!clicked) {
                clicked = true;
                client->click(window, tool.x, tool.y);
                // Off the button, whose look the pointer may change.
                client->moveTo(window, 400, kBand + 60);
            }
            return false;
        }, XClient::kWaitMs);
        if (back && settled(button) && changedShare(released, client->grab(window), button) < 0.02)
            return ::testing::AssertionSuccess();
        shot("not_put_back");
        return ::testing::AssertionFailure() << "the tool at " << tool.x << "," << tool.y << " stays chosen";
    }
    // Waits until `area` shows the same in two grabs a few frames apart.
    bool settled(const Area& area) {
        XImageRgba last = client->grab(window);
        int still = 0;
        return XClient::waitFor([&] {
            XImageRgba now = client->grab(window);
            still = changedShare(last, now, area) == 0.0 ? still + 1 : 0;
            last = std::move(now);
            return still >= 10;
        }, XClient::kWaitMs);
    }
    // The friend button: the strip asks for its page, then shows its
    // buttons along the top.
    ::testing::AssertionResult openFriendStrip() {
        const XImageRgba before = client->grab(window);
        ::testing::AssertionResult asked = clickServed(kFriendButton, kCmdFetchFriendsInfo);
        if (!asked) return asked;
        if (changedFrom(before, kStripTop)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the friend strip did not show";
    }
    void type(const std::string& text) {
        for (char c : text) {
            client->key(static_cast<unsigned long>(c), true);
            client->key(static_cast<unsigned long>(c), false);
        }
        client->sync();
    }
    bool programSaid(const std::string& text) {
        return XClient::waitFor([&] { return demo->output().find(text) != std::string::npos; }, XClient::kWaitMs);
    }

    const std::string kShotsDir = ZORVO_PLAY_DIR;
    TestSupport::XvfbServer server;
    TestSupport::TempDir dir;
    std::unique_ptr<XClient> client;
    std::unique_ptr<TestSupport::ChildProcess> demo;
    std::string word;
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    unsigned long window = 0;
    int shots = 0;
    std::vector<XImageRgba> shotsTaken;
    std::set<int> used;
    DemoRequests::SendWatch sends{"10001"};
};

TEST_F(DemoPlay, ANewPlayerReachesEveryPanel) {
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
    const Layout layout(std::string(ZORVO_BUILD_DIR) + "/app/resource/TUIRes.vxt");
    ASSERT_TRUE(layout.ok()) << "the interface pack names the goods windows' pictures";
    const Point bagFirst = layout.bagCell(0), bagSecond = layout.bagCell(1), bagFourth = layout.bagCell(3);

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

    // Feeding: the bag, its grass, the add-herbage panel's add button.
    ASSERT_TRUE(clickServed(kOwnBag, kCmdFetchPackage));
    ASSERT_TRUE(settled(kPanel)) << "the bag stands open";
    panelShot("bag");
    ASSERT_TRUE(clickShows(bagFirst, "添加牧草"));
    ASSERT_TRUE(settled(kPanel)) << "the add-herbage panel stands open";
    shot("add_herbage");
    ASSERT_TRUE(clickServed(layout.addHerbage(), kCmdFeed, "fed"));
    shot("fed");
    ASSERT_TRUE(clickChanges(layout.pageClose()));

    // Selling everything from the storehouse. The sell-all button closes
    // the storehouse itself; the coins' animation plays over the farm, then
    // a toast tells the takings.
    ASSERT_TRUE(clickServed(kStorehouse, kCmdFetchStorageInfo));
    ASSERT_TRUE(settled(layout.storehouse())) << "the storehouse stands open";
    panelShot("storehouse", layout.storehouse());
    {
        const XImageRgba open = client->grab(window);
        const std::size_t said = demo->output().size();
        ASSERT_TRUE(clickServed(layout.sellAll(), kCmdSellAll, "sell all"));
        // Below the animation and the toast, the farm shows where the close
        // button was.
        ASSERT_TRUE(changedFrom(open, layout.buttonAt(layout.storehouseClose()))) << "the storehouse closes";
        ASSERT_TRUE(XClient::waitFor(
            [&] { return demo->output().find("shown: 销售商品成功，获取元宝:", said) != std::string::npos; },
            XClient::kWaitMs))
            << demo->output().substr(said);
    }
    shot("sold");
    // Opened again, empty; its close button closes it.
    ASSERT_TRUE(clickServed(kStorehouse, kCmdFetchStorageInfo, "storehouse: 0 goods"));
    ASSERT_TRUE(settled(layout.storehouse())) << "the empty storehouse stands open";
    shot("storehouse_empty");
    ASSERT_TRUE(clickChanges(layout.storehouseClose(), layout.storehouse()));

    // Buying a cow in the shop, then placing it from the bag.
    ASSERT_TRUE(clickChanges(kShop));
    shot("shop");
    // The cows follow the grass.
    ASSERT_TRUE(clickChanges(layout.shopCell(1)));
    shot("buy_cow");
    ASSERT_TRUE(clickServed(layout.buyWithCurrency(), kCmdPurchase, "purchase 40001"));
    shot("bought");
    ASSERT_TRUE(clickChanges(layout.pageClose()));
    ASSERT_TRUE(clickServed(kOwnBag, kCmdFetchPackage));
    ASSERT_TRUE(settled(kPanel)) << "the bag stands open";
    // The grass all fed, the cows lead the animals tab.
    ASSERT_TRUE(clickChanges(bagFirst, layout.question()));
    shot("breed_question");
    ASSERT_TRUE(clickServed(layout.questionYes(), kCmdAddPet, "place animal 40001"));
    shot("placed");

    // The bag's props: the magic box and the present opened, then a prop
    // used on an animal.
    // The props tab fills the second row, which the animals tab leaves empty.
    ASSERT_TRUE(clickChanges(layout.tabButton(1), Area{bagFourth.x - 20, bagFourth.y - 20, bagFourth.x + 20, bagFourth.y + 20}));
    shot("bag_props");
    // The magic box (last on the page), then the present (second; its
    // only one gone, the prop moves up to its place), then the prop.
    ASSERT_TRUE(clickChanges(bagFourth, layout.question()));
    shot("magic_box_question");
    ASSERT_TRUE(clickServed(layout.questionYes(), kCmdSplitPresent, "opened box 20002"));
    shot("magic_box_opened");
    ASSERT_TRUE(clickChanges(bagSecond, layout.question()));
    shot("present_question");
    ASSERT_TRUE(clickServed(layout.questionYes(), kCmdSplitPresent, "opened box 20001"));
    shot("present_opened");
    ASSERT_TRUE(clickChanges(bagSecond));
    shot("prop_mode");
    ASSERT_TRUE(clickServed(kActionRight, kCmdUseProps, "use prop 30001"));
    shot("prop_used");
    ASSERT_TRUE(clickChanges(kActionLeft, Area{540, kBand + 240, 600, kBand + 295}));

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

    // The pen upgrade: a toast says what an upgrade needs, or the upgrade's
    // question covers its dialog and is answered no (its second button).
    {
        const Area question = Layout::centred(layout.littlePanel, 80, 20);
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
        if (asked) ASSERT_TRUE(clickChanges(layout.footButton(question, 180, 15), question));
    }

    // A friend from the strip, once the register search let the strip open.
    ASSERT_TRUE(served(kCmdRegisterInfoSearch, 0, "registered")) << DemoRun::serverLog();
    ASSERT_TRUE(openFriendStrip());
    shot("friend_strip");
    ASSERT_TRUE(clickServed(kFirstFriend, kCmdGetState, "farm state of 10002"));
    shot("friend_farm");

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

    // Home.
    ASSERT_TRUE(clickServed(kHome, kCmdGetState, "farm state of 10001"));
    shot("home");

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
    ASSERT_TRUE(clickChanges(layout.pagedClose(), kExpertPanel));
    ASSERT_TRUE(clickChanges(kRankingsClose));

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
    ASSERT_TRUE(clickChanges(layout.pagedClose(), kPaidLogPanel));
    ASSERT_TRUE(clickChanges(kPersonalClose));

    // The shop's and the bag's third tabs: the ornaments, for the eye (a
    // page of parchment cells much like the first tab's).
    ASSERT_TRUE(clickChanges(kShop));
    client->click(window, layout.tabButton(2).x, layout.tabButton(2).y);
    panelShot("shop_ornaments");
    ASSERT_TRUE(clickChanges(layout.pageClose()));
    ASSERT_TRUE(clickServed(kOwnBag, kCmdFetchPackage));
    ASSERT_TRUE(settled(kPersonalPanel)) << "the bag stands open";
    client->click(window, layout.tabButton(2).x, layout.tabButton(2).y);
    panelShot("bag_ornaments");
    ASSERT_TRUE(clickChanges(layout.pageClose()));

    // The look tool: the panel over the first animal, then closed.
    ASSERT_TRUE(clickChanges(kOwnLook, layout.lookPanel()));
    ASSERT_TRUE(settled(layout.lookPanel())) << "the look panel stands still";
    shot("look_panel");
    ASSERT_TRUE(clickChanges(layout.lookClose(), layout.lookPanel()));

    // The beginner tour from the personal page's help button: its first
    // steps, then skipped; the panel closed after it.
    ASSERT_TRUE(clickServed(kLeftBar, kCmdGetBalance));
    ASSERT_TRUE(settled(kPersonalPanel));
    client->click(window, kPersonalTab.x, kPersonalTab.y);
    ASSERT_TRUE(settled(kPersonalPanel));
    ASSERT_TRUE(clickChanges(kHelp, kTourCard));
    ASSERT_TRUE(settled(kTourCard));
    shot("tour_1");
    for (const char* step : {"tour_2", "tour_3"}) {
        ASSERT_TRUE(clickChanges(kTourNext, kTourPictogram)) << step;
        ASSERT_TRUE(settled(kTourCard)) << step;
        shot(step);
    }
    ASSERT_TRUE(clickChanges(kTourSkip, kTourCard));
    // The skip brings the personal page back; closed, the farm shows.
    ASSERT_TRUE(settled(kPersonalPanel));
    ASSERT_TRUE(clickChanges(kPersonalClose, kPersonalPanel));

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
    EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << demo->output();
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

// Offered an update, the player downloads it and accepts the restart:
// ZorvoRanchUpdate installs the files and starts the program again, and the
// run command's server still answers its login and its farm.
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
    ASSERT_TRUE(DemoRun::start(demo, server, dir, word, "manual", "drawn", "--offer-update"));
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
    EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << demo->output();
    EXPECT_NE(demo->output().find("the program was handed over to ZorvoRanchUpdate"), std::string::npos)
        << demo->output();
}

}  // namespace
