// tests/tools/dev/demo_play.h
// The demo played through on a private X server with the development
// server's world answering: where the window's buttons and panels lie, the
// goods windows laid out from the art in use, and the fixture that starts
// the run command and clicks, types and waits as a player does, keeping a
// screenshot of each step under the build tree's play/ folder with a
// contact sheet of them all (contact_sheet.png).
#pragma once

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
#include <iostream>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/asset/png_texture.h"
#include "protocol/commands.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"
#include "tests/tools/dev/demo_requests.h"
#include "tests/tools/dev/demo_run.h"

namespace DemoPlayThrough {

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
inline Size pictureSize(const std::string& pack, const char* name) {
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
inline double blackShare(const XImageRgba& image, const Area& area) {
    int black = 0, all = 0;
    for (int y = area.y0; y < area.y1; y += 2)
        for (int x = area.x0; x < area.x1; x += 2) {
            const uint8_t* p = image.rgb(x, y);
            ++all;
            if (p[0] + p[1] + p[2] < 24) ++black;
        }
    return all ? double(black) / all : 0.0;
}

// The shots side by side, each a quarter of its size, `columns` a row: the
// whole play at one look.
inline XImageRgba contactSheet(const std::vector<XImageRgba>& shots, int columns) {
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
inline Area fieldOf(Point field) { return {field.x - 80, field.y - 8, field.x + 80, field.y + 8}; }

// The share of pixels of `area` that differ between two shots.
inline double changedShare(const XImageRgba& a, const XImageRgba& b, const Area& area) {
    int changed = 0, all = 0;
    for (int y = area.y0; y < area.y1; y += 2)
        for (int x = area.x0; x < area.x1; x += 2) {
            const uint8_t *p = a.rgb(x, y), *q = b.rgb(x, y);
            ++all;
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++changed;
        }
    return all ? double(changed) / all : 0.0;
}

// A play on its own X server: the run, its window, and the steps a player
// takes, each a wait on what the game shows or the server logs.
class Play : public ::testing::Test {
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
    // The run's exit code once the closed game and its server have ended.
    // After the long play, beside a busy loop on every core, the sanitized
    // game once took over a minute to end: the guard is three minutes, and
    // where the run's threads were after the first is printed.
    int closed() {
        int code = demo->wait(XClient::kWaitMs);
        if (code != -1) return code;
        const std::string states = demo->threadStates();
        code = demo->wait(2 * XClient::kWaitMs);
        std::cout << "the run had not ended a minute after the close; its threads then:\n" << states;
        return code;
    }
    // Waits until `area` shows the same in ten grabs over a quarter of a
    // second: a window is read in a millisecond, and a busy machine may
    // leave the program that long between two frames. When it never
    // does, the last two grabs that differed are kept beside the
    // screenshots, to show what kept changing.
    bool settled(const Area& area) {
        XImageRgba last = client->grab(window);
        XImageRgba before;  // the grab before the last change; `last` shows the area since
        int still = 0;
        auto since = std::chrono::steady_clock::now();
        const bool still10 = XClient::waitFor([&] {
            XImageRgba now = client->grab(window);
            const bool same = changedShare(last, now, area) == 0.0;
            still = same ? still + 1 : 0;
            if (!same) {
                before = std::move(last);
                since = std::chrono::steady_clock::now();
            }
            last = std::move(now);
            return still >= 10 && std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(250);
        }, XClient::kWaitMs);
        if (!still10 && !before.empty()) {
            before.savePng(kShotsDir + "/unsettled_before.png");
            last.savePng(kShotsDir + "/unsettled_after.png");
        }
        return still10;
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

}  // namespace DemoPlayThrough
