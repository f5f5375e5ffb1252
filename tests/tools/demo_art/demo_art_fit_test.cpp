// The demo's art against what the game does with it: the panels built by
// their own builders from the drawn pack keep every view clear of the paging
// arrows and inside its page; every picture the game looks up for an id of
// the demo (kind-54 animal icons, the good-and-evil statues, the head of a
// player without a statue) is in the written data; the two currencies have
// different coins; toasts and gain plates read; bold labels keep a gap; the
// ground and the sky never sample past their pictures' edges; the lower
// tool bar hides the farm behind it; the tour's head step shows a face and
// its shop step names the bag tabs the game puts a cow and the grass on; the
// paging labels end above their buttons' feet, a friend's card is opaque,
// the text plates fit their texts and the login title is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client/game/bag.h"
#include "client/game/config_file.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/social/friend_sort_adapter.h"
#include "client/ui/trade/bag_panel.h"
#include "engine/asset/png_texture.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "platform/text/gbk_text.h"
#include "server/world/demo_catalog.h"
#include "tools/file_writers/fon_writer.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo_art/written_demo_data.h"
#include "tests/support/ui_fixture.h"
#include "tests/tools/demo_art/decoded_png.h"
#include "tools/demo_data/art_palette.h"
#include "tools/demo_data/art_pieces.h"
#include "tools/demo_data/demo_art.h"
#include "tools/demo_data/demo_data.h"
#include "tools/demo_data/demo_models.h"

namespace {

using Korrin::G_View;

using DemoArtTest::Decoded;
using DemoArtTest::decodePng;

int red(uint32_t p) { return static_cast<int>(p >> 24); }
int green(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int blue(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int alpha(uint32_t p) { return static_cast<int>(p & 0xFF); }

// Relative luminance and contrast ratio, as for readable text on screens.
double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

std::string packPicture(const std::string& name) {
    static const std::vector<FileWriters::PackFile> pack = DemoArt::uiPackFiles();
    for (const FileWriters::PackFile& f : pack)
        if (f.name == name) return f.bytes;
    return "";
}

std::string gbk(const std::string& utf8) {
    std::string out;
    Platform::utf8ToGbkText(utf8, out);
    return out;
}

std::string rectText(const Korrin::Rect& r) {
    std::ostringstream s;
    s << "[" << r.x1 << ".." << r.x2 << " x " << r.y1 << ".." << r.y2 << "]";
    return s.str();
}

bool overlap(const Korrin::Rect& a, const Korrin::Rect& b) {
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

bool inside(const Korrin::Rect& in, const Korrin::Rect& out) {
    return in.x1 >= out.x1 && in.x2 <= out.x2 && in.y1 >= out.y1 && in.y2 <= out.y2;
}

bool isArrow(G_View* v) {
    auto* button = dynamic_cast<Korrin::G_Button*>(v);
    if (!button || !button->getTexture()) return false;
    const std::string& name = button->getTexture()->mFileName;
    return name.rfind("panel_right", 0) == 0 || name.rfind("panel_left", 0) == 0;
}

void showAll(G_View* v) {
    v->setVisible(true);
    if (auto* group = dynamic_cast<Korrin::G_ViewGroup*>(v))
        for (G_View* child : group->getInsertionOrder()) showAll(child);
}

// The panels with paging arrows, built by their builders from the demo pack.
// (The present panel is left out: the game never builds it, and its grid
// leaves its 351-pixel frame no room for arrows of any usable width.)
class DemoArtLayout : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UiFixture::SetUp());
        // The working folder the fixture entered: the drawn pack in place
        // of the flat one, for this program's tests.
        static const std::string pack = FileWriters::buildPack(DemoArt::uiPackFiles());
        std::ofstream("./resource/TUIRes.vxt", std::ios::binary) << pack;
    }

    // Every arrow's siblings, and every grid within its parent; `pairs`
    // counts the arrow-view pairs looked at.
    void expectClear(G_View* top, int& pairs) {
        auto* group = dynamic_cast<Korrin::G_ViewGroup*>(top);
        if (!group) return;
        for (G_View* child : group->getInsertionOrder()) {
            if (dynamic_cast<Korrin::G_GridView*>(child)) {
                EXPECT_TRUE(inside(child->getAbsoluteRect(), top->getAbsoluteRect()))
                    << "grid " << child->getId() << " " << rectText(child->getAbsoluteRect()) << " leaves its page "
                    << rectText(top->getAbsoluteRect());
            }
            if (!isArrow(child)) continue;
            for (G_View* other : group->getInsertionOrder()) {
                if (other == child || isArrow(other)) continue;
                ++pairs;
                EXPECT_FALSE(overlap(child->getAbsoluteRect(), other->getAbsoluteRect()))
                    << "in view " << top->getId() << ", view " << other->getId() << " "
                    << rectText(other->getAbsoluteRect()) << " runs under the arrow "
                    << child->getTexture()->mFileName << " " << rectText(child->getAbsoluteRect());
            }
        }
        for (G_View* child : group->getInsertionOrder()) expectClear(child, pairs);
    }
};

TEST_F(DemoArtLayout, ViewsBesidePagingArrowsStayClearAndGridsStayOnTheirPages) {
    buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::animalInfo,
                 FarmUIBuilders::personalInfo, FarmUIBuilders::sortFriends, FarmUIBuilders::expert,
                 FarmUIBuilders::myHarvest, FarmUIBuilders::encourage});
    ASSERT_NE(root, nullptr);
    showAll(view(26));
    showAll(view(42));
    showAll(view(2087));
    showAll(view(9000));
    // The look panel's values at their longest: hours and minutes to the
    // next meal or growth, six characters of props.
    for (int id : {28, 29, 30, 31, 32, 38, 39, 1200})
        if (auto* value = dynamic_cast<Korrin::G_TextView*>(view(id))) value->setText(gbk("23小时59分"));
    layout();
    int pairs = 0;
    expectClear(root, pairs);
    // The look panel, four list pages and the detail view, four ranking
    // pages: many pairs, not a vacuous walk.
    EXPECT_GE(pairs, 60);
}

TEST_F(DemoArtLayout, GainPlatesHoldFiveDigitGains) {
    buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::loadingEffect});
    ASSERT_NE(root, nullptr);
    // Experience in toast 97 (text 96), money in toast 5130 (text 5129).
    for (const auto& gain : {std::make_pair(97, 96), std::make_pair(5130, 5129)}) {
        auto* text = dynamic_cast<Korrin::G_TextView*>(view(gain.second));
        ASSERT_NE(text, nullptr) << gain.second;
        text->setText("+99999");
        showAll(view(gain.first));
        layout();
        EXPECT_TRUE(inside(text->getAbsoluteRect(), view(gain.first)->getAbsoluteRect()))
            << "\"+99999\" " << rectText(text->getAbsoluteRect()) << " runs off its plate "
            << rectText(view(gain.first)->getAbsoluteRect());
    }
}

// The couching count-down writes its seconds and their unit right-aligned
// beside the clock: four digits and the unit stay clear of the clock face.
TEST_F(DemoArtLayout, TheCountDownsDigitsStayClearOfTheClock) {
    buildFarmUI({FarmUIBuilders::downTime});
    ASSERT_NE(root, nullptr);
    auto* count = dynamic_cast<Korrin::G_TextView*>(view(6026));
    ASSERT_NE(count, nullptr);
    const std::string widest = std::string("9999") + str_Sec;
    count->setText(widest);
    showAll(view(6025));
    layout();
    G_View* clock = nullptr;
    for (G_View* child : dynamic_cast<Korrin::G_ViewGroup*>(view(6025))->getInsertionOrder())
        if (child->getTexture() && child->getTexture()->mFileName == "clock.png") clock = child;
    ASSERT_NE(clock, nullptr);
    const Decoded face = decodePng(packPicture("clock.png"));
    ASSERT_GT(face.width, 0);
    int inked = -1;  // the rightmost column with ink
    for (int x = 0; x < face.width; ++x)
        for (int y = 0; y < face.height; ++y)
            if (alpha(face.at(x, y)) > 0) inked = x;
    const Korrin::Rect at = clock->getAbsoluteRect();
    const int faceRight = at.x1 + (inked + 1) * (at.x2 - at.x1) / face.width;
    EXPECT_LE(faceRight, count->getAbsoluteRect().x1)
        << "\"9999\" and its unit " << rectText(count->getAbsoluteRect()) << " run into the clock, inked up to "
        << faceRight;
}

// Every view carrying one of `pictures`, under `top`.
void carriers(G_View* top, const std::set<std::string>& pictures, std::vector<G_View*>& out) {
    const Korrin::G_ABaseTexture* t = top->getTexture();
    if (t && pictures.count(t->mFileName)) out.push_back(top);
    if (auto* group = dynamic_cast<Korrin::G_ViewGroup*>(top))
        for (G_View* child : group->getInsertionOrder()) carriers(child, pictures, out);
}

// Every text view under `top` shown with it as built (hidden parts, shown
// only in some states, aside).
void texts(G_View* top, std::vector<Korrin::G_TextView*>& out) {
    auto* group = dynamic_cast<Korrin::G_ViewGroup*>(top);
    if (!group) return;
    for (G_View* child : group->getInsertionOrder()) {
        if (!child->isVisible()) continue;
        if (auto* text = dynamic_cast<Korrin::G_TextView*>(child)) out.push_back(text);
        texts(child, out);
    }
}

// The general panels' pictures carry no title band (most panels on them have
// no title, and an empty band reads as a missing one; the update screen's
// pages write none on theirs); the panels that do write a title along their
// top edge write it legibly on the picture.
TEST_F(DemoArtLayout, GeneralPanelsHaveNoEmptyTitleBandAndTheirTitlesRead) {
    for (const char* name : {"panel.png", "tips_bg.png", "bg.png"}) {
        const Decoded d = decodePng(packPicture(name));
        ASSERT_GT(d.height, 40) << name;
        // Below the rim, the top rows look like the middle: no band, no rule.
        const uint32_t middle = d.at(d.width / 2, d.height / 2);
        for (int y = 4; y < 30; ++y) {
            const uint32_t p = d.at(d.width / 2, y);
            EXPECT_LT(std::abs(red(p) - red(middle)) + std::abs(green(p) - green(middle)) + std::abs(blue(p) - blue(middle)),
                      60)
                << name << " has a band at row " << y;
        }
    }
    buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                 FarmUIBuilders::animalInfo, FarmUIBuilders::storage, FarmUIBuilders::buyAnimal,
                 FarmUIBuilders::buyHerbage, FarmUIBuilders::buySiLiao, FarmUIBuilders::addHerbage,
                 FarmUIBuilders::buyOrnament, FarmUIBuilders::taskPanel, FarmUIBuilders::signal,
                 FarmUIBuilders::expert, FarmUIBuilders::encourage, FarmUIBuilders::moreFriendsEntry,
                 FarmUIBuilders::findFriendsResult, FarmUIBuilders::potentialFriends,
                 FarmUIBuilders::importAddressBook, FarmUIBuilders::friendImportingResult,
                 FarmUIBuilders::personalInfo});
    ASSERT_NE(root, nullptr);
    const Decoded panel = decodePng(packPicture("panel.png"));
    std::vector<G_View*> panels;
    carriers(root, {"panel.png"}, panels);
    EXPECT_GE(panels.size(), 10u);
    std::vector<std::vector<Korrin::G_TextView*>> shown(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) texts(panels[i], shown[i]);
    showAll(root);
    layout();
    int titles = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        G_View* p = panels[i];
        const Korrin::Rect& frame = p->getAbsoluteRect();
        for (Korrin::G_TextView* t : shown[i]) {
            const Korrin::Rect& r = t->getAbsoluteRect();
            // Rectangles count y upwards: a title's top lies within the top 26 pixels.
            if (t->getText().empty() || frame.y2 - r.y2 > 26 || r.y2 > frame.y2) continue;
            ++titles;
            // The picture under the title's middle, as the panel stretches it.
            const int px = (r.x1 + r.x2) / 2 - frame.x1, py = frame.y2 - (r.y1 + r.y2) / 2;
            const int x = std::clamp(px * panel.width / std::max(1, frame.x2 - frame.x1), 0, panel.width - 1);
            const int y = std::clamp(py * panel.height / std::max(1, frame.y2 - frame.y1), 0, panel.height - 1);
            const uint32_t under = panel.at(x, y), ink = t->getTextColor();
            EXPECT_GE(contrast(luminance(red(under), green(under), blue(under)), luminance(red(ink), green(ink), blue(ink))),
                      4.5)
                << "the title of panel " << p->getId() << " " << rectText(frame) << " at " << rectText(r);
        }
    }
    EXPECT_GE(titles, 1);
}

// The pictures' own promises the layout relies on.
TEST(DemoArtFit, InformationAreaHasNoBandAndTheCurrenciesDiffer) {
    // The lists start at the information area's top: below its rim the
    // picture is parchment all the way down, no dark rule across it.
    const Decoded info = decodePng(packPicture("infomation.png"));
    ASSERT_GT(info.width, 0);
    for (int y = 4; y < info.height - 4; ++y) {
        const uint32_t p = info.at(info.width / 2, y);
        EXPECT_GT(red(p) + green(p) + blue(p), 500) << "a dark rule crosses the information area at row " << y;
    }

    // 元宝 (money_icon.png) and 兽石 (money.png): their mean colours lie far apart.
    auto mean = [](const std::string& name) {
        double r = 0, g = 0, b = 0, n = 0;
        for (uint32_t p : decodePng(packPicture(name)).pixels) {
            if (alpha(p) < 128) continue;
            r += red(p), g += green(p), b += blue(p), n += 1;
        }
        return std::vector<double>{r / n, g / n, b / n};
    };
    const std::vector<double> yuanbao = mean("money_icon.png"), stone = mean("money.png");
    const double apart = std::sqrt(std::pow(yuanbao[0] - stone[0], 2) + std::pow(yuanbao[1] - stone[1], 2) +
                                   std::pow(yuanbao[2] - stone[2], 2));
    EXPECT_GT(apart, 100.0) << "the two currencies' icons look alike";
}


// The lower tool bar and its folded tab hide the farm behind them: every
// pixel is opaque but for the clear margins and the smoothed edges beside
// them or the picture's border.
TEST(DemoArtFit, TheLowerToolBarIsOpaque) {
    for (const char* name : {"panel_dibu.png", "panel_dibu_shuo.png"}) {
        const Decoded bar = decodePng(packPicture(name));
        ASSERT_GT(bar.width, 0) << name;
        auto clearNear = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    const bool outside = nx < 0 || ny < 0 || nx >= bar.width || ny >= bar.height;
                    if (outside || alpha(bar.at(nx, ny)) == 0) return true;
                }
            return false;
        };
        int opaque = 0, seeThrough = 0;
        for (int y = 0; y < bar.height; ++y)
            for (int x = 0; x < bar.width; ++x) {
                const int a = alpha(bar.at(x, y));
                opaque += a == 255;
                if (a > 0 && a < 255 && !clearNear(x, y) && seeThrough++ < 3)
                    ADD_FAILURE() << name << " lets the farm through at (" << x << ", " << y << "), alpha " << a;
            }
        EXPECT_EQ(seeThrough, 0) << name;
        EXPECT_GE(opaque, bar.width * bar.height * 85 / 100) << name;
    }
}

// The tour's 头像 step shows a head: its card's picture (left of the
// sentence, under the title band) is not the friends' two figures but one
// face, a single round skin-toned patch.
TEST(DemoArtFit, TheToursHeadStepShowsOneFaceNotTheFriends) {
    const Decoded head = decodePng(packPicture("tips_changeHead_pc.png"));
    const Decoded friends = decodePng(packPicture("tips_friend_list_pc.png"));
    ASSERT_GT(head.width, 92);
    ASSERT_EQ(head.width, friends.width);
    ASSERT_EQ(head.height, friends.height);
    const int x1 = 92, y0 = 30, y1 = head.height - 4;
    int differing = 0, area = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 4; x < x1; ++x, ++area) differing += head.at(x, y) != friends.at(x, y);
    EXPECT_GT(differing, area / 10) << "the head step shows the friends' picture";

    // Skin-toned pixels, gathered into 4-connected patches.
    auto skin = [&](int x, int y) {
        const uint32_t p = head.at(x, y);
        return alpha(p) == 255 && std::abs(red(p) - red(DemoArt::kSkinTone)) <= 8 &&
               std::abs(green(p) - green(DemoArt::kSkinTone)) <= 8 && std::abs(blue(p) - blue(DemoArt::kSkinTone)) <= 8;
    };
    std::vector<char> seen(head.pixels.size(), 0);
    struct Patch {
        int count, left, right, top, bottom;
    };
    std::vector<Patch> patches;
    for (int y = y0; y < y1; ++y)
        for (int x = 4; x < x1; ++x) {
            if (seen[y * head.width + x] || !skin(x, y)) continue;
            Patch patch{0, x, x, y, y};
            std::vector<std::pair<int, int>> todo = {{x, y}};
            seen[y * head.width + x] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++patch.count;
                patch.left = std::min(patch.left, px), patch.right = std::max(patch.right, px);
                patch.top = std::min(patch.top, py), patch.bottom = std::max(patch.bottom, py);
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = px + dx, ny = py + dy;
                    if (nx < 4 || ny < y0 || nx >= x1 || ny >= y1 || seen[ny * head.width + nx] || !skin(nx, ny)) continue;
                    seen[ny * head.width + nx] = 1;
                    todo.push_back({nx, ny});
                }
            }
            if (patch.count >= 20) patches.push_back(patch);
        }
    ASSERT_EQ(patches.size(), 1u) << "faces on the head step's card";
    const Patch& face = patches.front();
    const int width = face.right - face.left + 1, height = face.bottom - face.top + 1;
    EXPECT_GE(width, 12) << "the face is too small to read";
    EXPECT_LE(std::abs(width - height), width / 2) << "the face is no round patch";
}

// The tour's shop card tells a new player the roads the game really has:
// a bought animal waits under the bag tab that lists it, and the grass is
// fed from the tab the bag shows it on, or from the trough. The tabs are
// found by the bag's own filters over the demo's cow and grass; every
// card's lines fit beside its pictogram and under its title band.
class DemoArtTour : public ::testing::Test {
protected:
    void TearDown() override { delete CGameDataOcean::getInstance(); }
};

TEST_F(DemoArtTour, TheShopCardNamesTheBagTabsThatHoldTheCowAndTheGrass) {
    CBag* bag = CGameDataOcean::getInstance()->getBags();
    std::string grassName;
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsId != DemoCatalog::kAnimalGoods && g.goodsId != DemoCatalog::kGrassGoods) continue;
        auto* r = new BAGINFOR;
        r->mGoodsID = static_cast<int>(g.goodsId);
        r->mGoodsType = static_cast<int>(g.goodsType);
        r->mCount = 1;
        bag->putBagInfor(r);
        if (g.goodsId == DemoCatalog::kGrassGoods) grassName = g.name;
    }
    ASSERT_EQ(bag->getList().size(), 2u);
    // The tab whose filter lists `goods`, by its label.
    const struct {
        int goodsType;
        std::string label;
    } tabs[] = {{kGoodsAnimal, Platform::gbkAsUtf8(str_animal)}, {kGoodsHerbage, Platform::gbkAsUtf8(str_prop)}};
    BagAutoAdapter filter(nullptr, nullptr);
    auto tabOf = [&](uint32_t goods) {
        std::string label;
        for (const auto& tab : tabs) {
            filter.filter(tab.goodsType);
            for (const BagKey& k : filter.items())
                if (k.id == static_cast<int>(goods)) label += tab.label;
        }
        return label;
    };
    const std::string cowTab = tabOf(DemoCatalog::kAnimalGoods), grassTab = tabOf(DemoCatalog::kGrassGoods);
    ASSERT_FALSE(cowTab.empty());
    ASSERT_FALSE(grassTab.empty());

    const std::string sentence = DemoArt::tourCardSentence("tips_shop_pc.png");
    // The cow's road ends at its tab (the grass's road goes on past it).
    bool cowRoad = false;
    const std::string road = "背包→" + cowTab;
    for (std::size_t at = sentence.find(road); at != std::string::npos; at = sentence.find(road, at + 1))
        cowRoad = cowRoad || sentence.compare(at + road.size(), std::strlen("→"), "→") != 0;
    EXPECT_TRUE(cowRoad) << sentence;
    EXPECT_NE(sentence.find("背包→" + grassTab + "→" + grassName), std::string::npos) << sentence;
    EXPECT_NE(sentence.find("食槽"), std::string::npos) << sentence;
    for (const auto& tab : tabs)
        if (tab.label != grassTab)
            EXPECT_EQ(sentence.find("背包→" + tab.label + "→" + grassName), std::string::npos) << sentence;

    int cards = 0;
    for (const FileWriters::UiPicture& p : FileWriters::uiPictures()) {
        const std::string text = DemoArt::tourCardSentence(p.name);
        if (text.empty()) continue;
        ++cards;
        const DemoArt::UiSize size = DemoArt::uiPictureSize(p);
        std::istringstream lines(text);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(DemoArt::kTourTextLeft + DemoArt::Canvas::textWidth(line), size.width - 4)
                << p.name << ": " << line;
        EXPECT_LE(count * DemoArt::kTourLineStep - 4, size.height - DemoArt::kTourTitleBand - 8) << p.name;
    }
    EXPECT_EQ(cards, 14);
}

TEST(DemoArtFit, ToastAndGainPlatesReadWithGreyAndBlueTextOverAnyFarm) {
    // The toasts' grey text (0.3) and the blue of gains, on the plate's
    // middle laid over a dark and over a bright farm.
    for (const char* name : {"message_bg.png", "experience.png", "yuan_bao_icon.png"}) {
        const Decoded plate = decodePng(packPicture(name));
        ASSERT_GT(plate.width, 0) << name;
        // Where the words go: right of the plate's icon, mid height.
        const uint32_t p = plate.at(plate.width * 2 / 3, plate.height / 2);
        for (int under : {0, 255}) {
            const double a = alpha(p) / 255.0;
            auto over = [&](int c) { return c * a + under * (1 - a); };
            const double shown = luminance(over(red(p)), over(green(p)), over(blue(p)));
            EXPECT_GE(contrast(shown, luminance(77, 77, 77)), 4.5) << name << " over " << under;
            EXPECT_GE(contrast(shown, luminance(0, 0, 255)), 4.5) << name << " over " << under;
        }
    }
}

// The game shows the experience plate half again as wide as its picture:
// shown so, its star is as wide as it is high.
TEST(DemoArtFit, TheExperiencePlateShowsUnstretched) {
    const Decoded plate = decodePng(packPicture("experience.png"));
    ASSERT_GT(plate.width, 0);
    int left = plate.width, right = -1, top = plate.height, bottom = -1;
    for (int y = 0; y < plate.height; ++y)
        for (int x = 0; x < plate.width / 3; ++x) {
            const uint32_t p = plate.at(x, y);
            // The star's gold, not the plate's cream or brown rim.
            if (red(p) < 200 || green(p) < 150 || blue(p) > 120) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no star on the plate";
    const double shownWidth = (right - left + 1) * 1.5, height = bottom - top + 1;
    EXPECT_NEAR(shownWidth / height, 1.0, 0.2) << shownWidth << " x " << height;
}

// The dialogs write their captions in dark grey on the skins' buttons, at
// rest on "button_down.png", under the pointer on "button.png".
TEST(DemoArtFit, DialogButtonCaptionsReadOnBothFaces) {
    std::map<std::string, std::string> skins;
    for (const FileWriters::PackFile& f : DemoArt::loginSkins()) skins[f.name] = f.bytes;
    for (const char* name : {"button.png", "button_down.png"}) {
        ASSERT_EQ(skins.count(name), 1u) << name;
        const Decoded face = decodePng(skins.at(name));
        ASSERT_GT(face.width, 20) << name;
        // Where the caption goes: the middle of the face, clear of the rim.
        double worst = 100.0;
        for (int y = face.height / 3; y < face.height * 2 / 3; ++y)
            for (int x = face.width / 4; x < face.width * 3 / 4; ++x) {
                const uint32_t p = face.at(x, y);
                worst = std::min(worst, contrast(luminance(red(p), green(p), blue(p)), luminance(0x55, 0x55, 0x55)));
            }
        EXPECT_GE(worst, 4.5) << name;
    }
}

// The message box and the friend search rest on "button.png", the small
// game dialogs on "button_down.png": where the caption goes both faces show
// one tone, so no dialog's buttons look paler than the others'.
TEST(DemoArtFit, DialogButtonFacesShareOneTone) {
    std::map<std::string, std::string> skins;
    for (const FileWriters::PackFile& f : DemoArt::loginSkins()) skins[f.name] = f.bytes;
    double tone[2] = {0.0, 0.0};
    const char* names[2] = {"button.png", "button_down.png"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(skins.count(names[i]), 1u) << names[i];
        const Decoded face = decodePng(skins.at(names[i]));
        int n = 0;
        for (int y = face.height / 3; y < face.height * 2 / 3; ++y)
            for (int x = face.width / 4; x < face.width * 3 / 4; ++x, ++n) {
                const uint32_t p = face.at(x, y);
                tone[i] += luminance(red(p), green(p), blue(p));
            }
        ASSERT_GT(n, 0) << names[i];
        tone[i] /= n;
    }
    EXPECT_LT(contrast(tone[0], tone[1]), 1.03) << tone[0] << " vs " << tone[1];
}

// The farm writes the animals' talk (black) and attributes (blue) over
// these, wrapped to the picture's width less the left padding and from the
// top padding down in 16-pixel lines, on a face the text reads on. The talk
// bubble holds three lines of seven characters; the attribute label holds
// one line of the longest time a prop has left, and little more.
TEST(DemoArtFit, TalkBubbleAndAttributeLabelFitTheirTexts) {
    std::map<std::string, std::string> pack;
    for (const FileWriters::PackFile& f : DemoArt::modelPackFiles()) pack[f.name] = f.bytes;
    const int timeLeft = 4 * 8 + static_cast<int>(std::strlen(str_Hour) + std::strlen(str_Min)) / 2 * 16;
    const struct {
        const DemoArt::TextPlate& plate;
        int width, lines;  // of the text it holds
        bool roomy;        // may be bigger than that
        int r, g, b;       // the text's colour
    } plates[] = {{DemoArt::kTalkPlate, 7 * 16, 3, true, 0, 0, 0}, {DemoArt::kLabelPlate, timeLeft, 1, false, 0, 0, 255}};
    for (const auto& c : plates) {
        const DemoArt::TextPlate& plate = c.plate;
        ASSERT_EQ(pack.count(plate.skin), 1u) << plate.skin;
        const Decoded d = decodePng(pack.at(plate.skin));
        EXPECT_EQ(d.width, plate.width) << plate.skin;
        EXPECT_EQ(d.height, plate.height) << plate.skin;
        EXPECT_GE(d.width - plate.left, c.width) << plate.skin;
        EXPECT_GE(d.height - plate.top, c.lines * 16) << plate.skin;
        if (!c.roomy) {
            EXPECT_LE(d.width - plate.left, c.width + 16) << plate.skin << " is wider than its text";
            EXPECT_LT(d.height - plate.top, (c.lines + 1) * 16) << plate.skin << " is taller than its text";
        }
        for (const auto& at : {std::make_pair(plate.left + 8, plate.top + 8), std::make_pair(d.width / 2, d.height / 2)}) {
            if (at.first >= d.width || at.second >= d.height) continue;
            const uint32_t p = d.at(at.first, at.second);
            EXPECT_GE(alpha(p), 200) << plate.skin;
            EXPECT_GE(contrast(luminance(red(p), green(p), blue(p)), luminance(c.r, c.g, c.b)), 4.5)
                << plate.skin << " at " << at.first << "," << at.second;
        }
    }
}

// The stacked paging labels show their last character whole, clear of the
// button's rounded foot; a friend's card hides the farm behind it.
TEST(DemoArtFit, PagingLabelsEndAboveTheFootAndFriendCardsAreOpaque) {
    for (const char* name : {"panel_right.png", "panel_right_down.png", "panel_left.png", "panel_left_down.png"}) {
        const Decoded d = decodePng(packPicture(name));
        ASSERT_GT(d.height, 0) << name;
        int lowest = -1;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                if (d.at(x, y) == 0xFFFFFFFFu) lowest = y;
        EXPECT_GT(lowest, d.height / 2) << name << ": no label";
        EXPECT_LE(lowest, d.height - 4) << name << ": the last character runs into the foot";
    }
    const Decoded card = decodePng(packPicture("kuaijie_bg.png"));
    ASSERT_GT(card.width, 16);
    int seeThrough = 0;
    for (int y = 0; y < card.height; ++y)
        for (int x = 0; x < card.width; ++x) {
            const bool corner = (x < 8 || x >= card.width - 8) && (y < 8 || y >= card.height - 8);
            seeThrough += !corner && alpha(card.at(x, y)) < 255;
        }
    EXPECT_EQ(seeThrough, 0) << "the farm shows through a friend's card";
}

// The login screen's title is drawn, not a bitmap glyph enlarged: its light
// letters, wherever a grid of 4-pixel blocks is laid over them, cut many
// blocks (an enlarged glyph fills whole blocks of one grid).
TEST(DemoArtFit, TheLoginTitleIsDrawnNotAnEnlargedGlyph) {
    std::map<std::string, std::string> skins;
    for (const FileWriters::PackFile& f : DemoArt::loginSkins()) skins[f.name] = f.bytes;
    for (const std::string& bytes : {skins["LoginBk.png"], packPicture("LoginBk.png")}) {
        const Decoded d = decodePng(bytes);
        ASSERT_GT(d.width, 0);
        DemoArt::Canvas plain(d.width, d.height);
        DemoArt::meadow(plain);
        auto letter = [&](int x, int y) {
            const uint32_t p = d.at(x, y);
            return p != plain.pixel(x, y) && luminance(red(p), green(p), blue(p)) > 0.8;
        };
        int fewest = -1;
        for (int oy = 0; oy < 4; ++oy)
            for (int ox = 0; ox < 4; ++ox) {
                int cut = 0;
                for (int by = oy; by + 4 <= d.height / 2; by += 4)
                    for (int bx = ox; bx + 4 <= d.width; bx += 4) {
                        int in = 0;
                        for (int y = by; y < by + 4; ++y)
                            for (int x = bx; x < bx + 4; ++x) in += letter(x, y);
                        cut += in > 0 && in < 16;
                    }
                fewest = fewest < 0 ? cut : std::min(fewest, cut);
            }
        EXPECT_GT(fewest, 100) << d.width << " x " << d.height;
    }
}

TEST(DemoArtFit, GroundAndSkyStayInsideTheirPictures) {
    // The farm's textures clamp to a black border: a coordinate on a
    // picture's edge filters half of it in, a dark seam.
    std::map<std::string, std::string> pack;
    for (const FileWriters::PackFile& f : DemoArt::modelPackFiles()) pack[f.name] = f.bytes;
    for (const char* mesh : {"ground.md2", "sky.md2", "cow.md2", "fence.md2"}) {
        ASSERT_EQ(pack.count(mesh), 1u) << mesh;
        const std::string& m = pack[mesh];
        using namespace FileWriters::Md2Field;
        const int32_t w = FileWriters::readInt32(m, kSkinWidth), h = FileWriters::readInt32(m, kSkinHeight);
        const int32_t count = FileWriters::readInt32(m, kTexCoordCount);
        const int32_t at = FileWriters::readInt32(m, kTexCoordsOffset);
        ASSERT_GT(count, 0) << mesh;
        for (int32_t i = 0; i < count; ++i) {
            int16_t st[2];
            std::memcpy(st, m.data() + at + 4 * i, sizeof st);
            EXPECT_TRUE(st[0] > 0 && st[0] < w && st[1] > 0 && st[1] < h)
                << mesh << " coordinate " << i << " at " << st[0] << "," << st[1] << " of " << w << "x" << h;
        }
    }
}

// The sky repeats its picture round the farm, piece after piece: where two
// pieces meet, the colour the right edge of one filters to is the colour the
// left edge of the next filters to, on every row (the hills above all).
TEST(DemoArtFit, TheSkysPiecesMeetWithoutASeam) {
    std::map<std::string, std::string> pack;
    for (const FileWriters::PackFile& f : DemoArt::modelPackFiles()) pack[f.name] = f.bytes;
    ASSERT_EQ(pack.count("sky.md2"), 1u);
    ASSERT_EQ(pack.count("sky.png"), 1u);
    const std::string& m = pack["sky.md2"];
    using namespace FileWriters::Md2Field;
    const int32_t count = FileWriters::readInt32(m, kTexCoordCount);
    const int32_t at = FileWriters::readInt32(m, kTexCoordsOffset);
    ASSERT_GT(count, 0);
    int left = 1 << 15, right = -1;
    for (int32_t i = 0; i < count; ++i) {
        int16_t st[2];
        std::memcpy(st, m.data() + at + 4 * i, sizeof st);
        left = std::min<int>(left, st[0]);
        right = std::max<int>(right, st[0]);
    }
    const Decoded sky = decodePng(pack["sky.png"]);
    ASSERT_GT(sky.width, 0);
    ASSERT_TRUE(left > 0 && right < sky.width && left < right) << left << " " << right;
    // A whole-pixel coordinate lies between two columns and filters to
    // their mean.
    auto edge = [&](int s, int y, int shift) {
        return ((sky.at(s - 1, y) >> shift & 0xFF) + (sky.at(s, y) >> shift & 0xFF)) / 2.0;
    };
    int seamRows = 0;
    for (int y = 0; y < sky.height; ++y) {
        bool seam = false;
        for (int shift : {24, 16, 8}) seam = seam || std::abs(edge(left, y, shift) - edge(right, y, shift)) > 4.0;
        seamRows += seam ? 1 : 0;
    }
    EXPECT_EQ(seamRows, 0) << "rows where one piece's right edge differs from the next one's left edge";
}

// What the written demo data gives the game when it looks pictures up by id.
class DemoArtLookups : public WrittenDemoData<false> {
protected:
    void TearDown() override {
        delete CFileDecode::getInstance();
        delete CGameDataOcean::getInstance();
    }

    // The picture `file` of the pack `dir` names (relative to the data), as
    // the engine's decoder reads its size.
    bool pictured(const std::string& dir, const std::string& file) {
        const std::string pack = sDir->path() + "/" + (dir.rfind("./", 0) == 0 ? dir.substr(2) : dir);
        Korrin::G_Png picture(file.c_str(), pack.c_str(), 0);
        return picture.getWidth() > 0 && picture.getHeight() > 0;
    }

};


TEST_F(DemoArtLookups, EveryAnimalAndProductHasItsStorageIconsOfBothKinds) {
    ASSERT_TRUE(sWritten);
    ASSERT_TRUE(CFileDecode::getInstance()->decodeFile((sDir->path() + "/config.ini").c_str()));
    CGoodsConfigPool* goods = CGoodsConfigPool::getInstance();
    // The rankings' species and the expected yield ask for kind 54 by the
    // animal's goods id, the storehouse for kind 53 by the product's; the
    // results page asks for both kinds of every goods harvested.
    int looked = 0;
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsType != kGoodsAnimal && g.goodsType != kGoodsLookumProduct) continue;
        for (int kind : {53, 54}) {
            const Storage_Icon_INFOR* icon = goods->getStorageIconInfor(kind, static_cast<int>(g.goodsId));
            ASSERT_NE(icon, nullptr) << "kind " << kind << " goods " << g.goodsId;
            EXPECT_TRUE(pictured(std::string(icon->picDir, strnlen(icon->picDir, sizeof icon->picDir)),
                                 std::string(icon->picFile, strnlen(icon->picFile, sizeof icon->picFile))))
                << "kind " << kind << " goods " << g.goodsId;
            ++looked;
        }
    }
    EXPECT_GE(looked, 10);  // several animals, eggs and milk
}

TEST_F(DemoArtLookups, EveryStatueTheGameShowsHasItsHead) {
    ASSERT_TRUE(sWritten);
    StatuesPool* statues = StatuesPool::getInstance();
    ASSERT_TRUE(statues->readStatueFile((sDir->path() + "/statues.ini").c_str()));
    std::vector<int> ids = {0, kGoodnessStatueId, kEvilStatueId, kFriendnessStatueId};
    for (const DemoCatalog::Statue& s : DemoCatalog::statues()) ids.push_back(static_cast<int>(s.id));
    for (int id : ids) {
        const STATUE* statue = statues->getIconPathByID(id);
        ASSERT_NE(statue, nullptr) << "statue " << id;
        EXPECT_TRUE(pictured(statue->pictureDir, statue->iconFile)) << "statue " << id;
    }
    // The catalogue's statues lead, so the statue choice shows them first.
    ASSERT_NE(statues->getList(), nullptr);
    ASSERT_GE(statues->getList()->size(), DemoCatalog::statues().size());
    EXPECT_EQ(statues->getList()->front()->id, static_cast<int>(DemoCatalog::statues().front().id));
    statues->release();
}

TEST_F(DemoArtLookups, BoldLabelsLeaveAGapSoFourFitTheirTab) {
    ASSERT_TRUE(sWritten);
    // The bold Chinese size-12 library: 16 x 16 cells, two bytes a row.
    std::ifstream in(sDir->path() + "/fonts/zh_CN_16_16_12_Bold.fon", std::ios::binary);
    const std::string fon((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(fon.size(), 94u * 94u * 32u);
    const std::string labels = gbk("个人信息我的成果等级排行元宝排行动物达人");
    int inked = 0;
    for (std::size_t i = 0; i + 1 < labels.size(); i += 2) {
        const int cell = FileWriters::FonWriter::cell(static_cast<unsigned char>(labels[i]),
                                                      static_cast<unsigned char>(labels[i + 1]));
        for (int row = 0; row < 16; ++row) {
            const unsigned char right = static_cast<unsigned char>(fon[static_cast<std::size_t>(cell * 32 + row * 2 + 1)]);
            EXPECT_EQ(right & 1, 0) << "glyph " << i / 2 << " inks the cell's last column in row " << row;
            inked += right != 0;
        }
    }
    EXPECT_GT(inked, 0);
}

}  // namespace
