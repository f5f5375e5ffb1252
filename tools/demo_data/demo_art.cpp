// tools/demo_data/demo_art.cpp
// The interface pack's pictures by name and the login screen's skins.
#include "tools/demo_data/demo_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "tools/demo_data/art_pieces.h"
#include "tools/file_writers/ui_pack.h"

namespace DemoArt {

namespace {

// Draws one picture on a canvas of the size it is drawn at, w × h.
using Painter = std::function<void(Canvas& c, float w, float h)>;

struct UiPainter {
    std::string name;
    Painter paint;
};

struct ToolLabel {
    const char* stem;
    const char* label;
    Pictogram draw;
    uint32_t colour;
};

// The tool bars' and the HUD's buttons ("<stem>.png", "<stem>_down.png").
const ToolLabel kToolButtons[] = {
    {"xianshi", "查看", eye, rgb(80, 150, 200)},
    {"baoguo", "背包", bag, rgb(190, 140, 70)},
    {"zhiliao", "治疗", cross, rgb(90, 170, 110)},
    {"ganchan", "赶产", hurry, rgb(230, 150, 50)},
    {"fengshou", "收获", basket, rgb(110, 170, 60)},
    {"touqie", "偷取", hand, rgb(130, 110, 190)},
    {"pohuai", "下药", bottle, rgb(170, 80, 150)},
    {"shengji", "升级", upArrow, rgb(220, 120, 40)},
    {"shangdian", "商店", shop, rgb(210, 100, 70)},
    {"cangku", "仓库", barn, rgb(170, 120, 70)},
    {"home", "回家", house, rgb(90, 160, 90)},
    {"LogOut", "退出", exitDoor, rgb(120, 120, 140)},
};

// The action panels' buttons ("kuaijie_<stem>_up.png" / "_down.png"): the
// panels write each button's name under it themselves.
struct ActionButton {
    const char* stem;
    Pictogram draw;
    uint32_t colour;
};

const ActionButton kActionButtons[] = {
    {"touqu", hand, rgb(130, 110, 190)},     {"yijiantouqu", hand, rgb(110, 90, 170)},
    {"shouhuo", basket, rgb(110, 170, 60)},  {"yijianshouhuo", basket, rgb(90, 150, 50)},
    {"shihuai", bottle, rgb(170, 80, 150)},  {"zhiliao", cross, rgb(90, 170, 110)},
    {"ganchan", hurry, rgb(230, 150, 50)},   {"yijianganchan", hurry, rgb(210, 130, 40)},
};

// The beginner tour's cards, by the picture each step shows; a line feed
// starts another line.
struct TourCard {
    const char* name;
    const char* title;
    const char* line;
    Pictogram draw;
};

const TourCard kTourCards[] = {
    {"tips_welcome_pc.png", "欢迎", "欢迎来到你的牧场！", house},
    {"tips_camera_rotate_pc.png", "转动视角", "按住鼠标拖动来转动", turn},
    {"tips_display_pc.png", "查看", "点查看看动物的状态", eye},
    {"tips_package_pc.png", "背包", "背包里放着你的物品", bag},
    {"tips_heal_pc.png", "治疗", "生病的动物要治疗", cross},
    {"tips_ganchan_pc.png", "赶产", "赶产让动物早点产出", hurry},
    {"tips_fengshou_pc.png", "收获", "成熟的产品可以收获", basket},
    {"tips_friend_list_pc.png", "好友", "去好友的牧场看看", people},
    {"tips_shop_pc.png", "商店",
     "在商店买动物和牧草\n买来的动物先放在背包→动物\n点它一下才会放进牧场\n喂食：背包→动物→牧草→添加\n"
     "或者直接点牧场上的食槽",
     shop},
    {"tips_storage_pc.png", "仓库", "收获的产品放在仓库", barn},
    {"tips_status_panel_pc.png", "我的信息", "这里是等级和金钱", levelStar},
    {"tips_status_panel_detail.png", "详细信息", "点这里看详细信息", question},
    {"tips_changeHead_pc.png", "头像", "点头像可以更换", head},
    {"tips_goodbye_pc.png", "再见", "祝你玩得开心！", gift},
};

// Numbered frames "<stem><n>.png", n from 1 to `count`, each painted by `frame`(n).
void addFrames(std::vector<UiPainter>& all, const std::string& stem, int count,
               const std::function<void(Canvas&, float, float, int)>& frame) {
    for (int n = 1; n <= count; ++n)
        all.push_back({stem + std::to_string(n) + ".png", [=](Canvas& c, float w, float h) { frame(c, w, h, n); }});
}

// A normal and a pressed picture painted alike but for `pressed`.
void addPair(std::vector<UiPainter>& all, const std::string& normal, const std::string& pressed,
             const std::function<void(Canvas&, float, float, bool)>& paint) {
    all.push_back({normal, [=](Canvas& c, float w, float h) { paint(c, w, h, false); }});
    all.push_back({pressed, [=](Canvas& c, float w, float h) { paint(c, w, h, true); }});
}

using Painters = std::vector<UiPainter>;

void add(Painters& all, const std::string& name, Painter paint) { all.push_back({name, std::move(paint)}); }

// The statues' heads, the buttons of the tool bars, the action panels and
// the upgrade, and the tour's cards.
void addButtons(Painters& all) {
    // The statues' heads the HUD names by their number.
    for (int statue : {1, 2})
        add(all, std::to_string(statue) + ".png", [=](Canvas& c, float, float) { drawHead(c, statue); });
    for (const ToolLabel& t : kToolButtons)
        addPair(all, std::string(t.stem) + ".png", std::string(t.stem) + "_down.png",
                [=](Canvas& c, float, float, bool pressed) { toolButton(c, t.draw, t.label, t.colour, pressed); });
    for (const ActionButton& t : kActionButtons) {
        const std::string stem = std::string("kuaijie_") + t.stem;
        addPair(all, stem + "_up.png", stem + "_down.png",
                [=](Canvas& c, float, float, bool pressed) { toolButton(c, t.draw, "", t.colour, pressed); });
    }
    for (const TourCard& t : kTourCards)
        add(all, t.name, [=](Canvas& c, float, float) { tourCard(c, t.draw, t.title, t.line); });
    add(all, "UpdateDisable.png", [](Canvas& c, float, float) { toolButton(c, upArrow, "升级", rgb(150, 150, 150), false); });
    addFrames(all, "Update0", 5, [](Canvas& c, float w, float h, int n) {
        toolButton(c, upArrow, "升级", mix(rgb(220, 120, 40), rgb(255, 200, 80), n / 5.0f), false);
        c.ring(w / 2, h / 2, std::min(w, h) / 2, 2.0f + n % 3, rgb(255, 250, 180, 200));
    });
}

// Animations of the action panels, the sell-all and the level-up.
void addAnimations(Painters& all) {
    // Animations of the action panels, the sell-all and the level-up.
    const struct {
        const char* stem;
        Pictogram draw;
    } actions[] = {{"steal", hand}, {"shouhuo", basket}, {"pohuai", bottle}, {"zhiliao", cross}, {"ganchan", hurry}};
    for (const auto& a : actions) {
        const Pictogram draw = a.draw;
        addFrames(all, a.stem, 12, [=](Canvas& c, float, float, int n) { actionFrame(c, draw, n, 12); });
    }
    addFrames(all, "sell", 14, [](Canvas& c, float w, float h, int n) {
        c.roundRect(0, 0, w, h, 16, rgb(60, 40, 20, 170));
        for (int i = 0; i < 5; ++i)
            coin(c, w * (0.15f + i * 0.175f), h * 0.3f + std::sin(n * 0.6f + i) * h * 0.12f, h * 0.22f);
        c.centredText("全部卖出", 0, h * 0.5f, w, h, kGold, 2, kOutline);
    });
    addFrames(all, "upgrade_", 13, [](Canvas& c, float w, float h, int n) {
        const float t = n / 13.0f;
        for (int i = 0; i < 8; ++i) {
            const float a = i * kPi / 4 + t;
            c.line(w / 2, h / 2, w / 2 + std::cos(a) * w * 0.45f * t, h / 2 + std::sin(a) * h * 0.45f * t, 6,
                   rgb(255, 230, 120, 160));
        }
        star(c, w / 2, h / 2, h * (0.4f + 0.4f * t));
        c.centredText("升级啦！", 0, h * 0.55f, w, h, kWhite, 2, kRed);
    });
    addFrames(all, "loading_0", 6, [](Canvas& c, float w, float h, int n) {
        for (int i = 0; i < 6; ++i) {
            const float a = i * kPi / 3 - kPi / 2;
            c.circle(w / 2 + std::cos(a) * w * 0.34f, h / 2 + std::sin(a) * h * 0.34f, w * 0.09f,
                     i == n - 1 ? kGold : rgb(255, 255, 255, 150));
        }
    });
    addFrames(all, "animation_present", 3,
              [](Canvas& c, float w, float h, int n) { gift(c, w / 2, h / 2 + (n == 2 ? -2 : 1), w * 0.85f); });
    addFrames(all, "animation_message", 2, [](Canvas& c, float w, float h, int n) {
        envelope(c, w / 2, h / 2, w * 0.85f);
        if (n == 2) c.circle(w * 0.8f, h * 0.2f, w * 0.12f, kRed);
    });
}

// The panels' frames, tabs, plain buttons, toasts and gain plates.
void addPanels(Painters& all) {
    // The information area's lists start at its top edge: no title band
    // there, nor a rim, or either would sit under their first row; the tab
    // strip's foot above it closes the frame.
    add(all, "infomation.png", [](Canvas& c, float, float) { openTopPanelFrame(c); });
    // Most panels on these carry no title (the message view, the purchase
    // panels on panel.png, the head choice on tips_bg.png): no band, and the
    // few titled ones write their dark title straight on the parchment.
    add(all, "panel.png", [](Canvas& c, float, float) { panelFrame(c, 0); });
    add(all, "tips_bg.png", [](Canvas& c, float, float) { panelFrame(c, 0); });
    add(all, "little_panel.png", [](Canvas& c, float, float) { panelFrame(c, 26); });
    add(all, "name.png", [](Canvas& c, float, float) { panelFrame(c, 26); });
    // The update screen's pages write no title on theirs.
    add(all, "bg.png", [](Canvas& c, float, float) { panelFrame(c, 0); });
    // The tour's backdrop covers the whole view at whatever size it has: an
    // even veil, with no edge that stretching could blur.
    add(all, "bg_mession.png", [](Canvas& c, float w, float h) { c.rect(0, 0, w, h, rgb(40, 30, 20, 60)); });
    add(all, "title.png", [](Canvas& c, float w, float h) {
        c.roundRectGradient(0, 0, w, h, 8, rgb(252, 220, 150), rgb(226, 176, 100));
        c.rect(0, h - 2, w, h, kWoodDark);
        c.rect(6, 3, w - 6, 5, rgb(255, 255, 255, 70));
    });
    add(all, "tab.png", [](Canvas& c, float w, float h) {
        c.roundRect(0, 0, w, h, 4, kParchmentDeep);
        c.rect(0, h - 2, w, h, kWood);
    });
    // Four bold glyphs fill 64 of a 68-pixel tab: the face runs to the
    // tab's edges under a one-pixel rim and barely rounded corners, and
    // is light enough for the dark label.
    addPair(all, "tab_up.png", "tab_down.png", [](Canvas& c, float w, float h, bool on) {
        c.roundRect(0, 0, w, h + 4, 3, kWood);
        c.roundRectGradient(1, 1, w - 1, h + 4, 2, on ? kParchment : rgb(236, 214, 172),
                            on ? kParchmentDeep : rgb(214, 184, 134));
    });
    addPair(all, "button.png", "button_down.png",
            [](Canvas& c, float w, float h, bool pressed) { buttonBody(c, 0, 0, w, h, kGreen, pressed); });
    // The toasts write grey and blue text on it: a light, nearly opaque card.
    add(all, "message_bg.png", [](Canvas& c, float w, float h) {
        c.roundRect(0, 0, w, h, 12, rgb(150, 110, 60, 240));
        c.roundRectGradient(2, 2, w - 2, h - 2, 10, rgb(255, 252, 238, 245), rgb(248, 238, 210, 245));
    });
    // The gains float in blue beside these: light plates, dark words.
    // The game shows the experience plate half again as wide as the
    // picture: it is drawn at that width and narrowed, so it shows unstretched.
    for (const bool experience : {true, false})
        add(all, experience ? "experience.png" : "yuan_bao_icon.png", [=](Canvas& c, float, float h) {
            Canvas plate(experience ? c.width() * 3 / 2 : c.width(), c.height());
            const float pw = static_cast<float>(plate.width());
            plate.roundRect(0, 0, pw, h, h / 2, rgb(150, 110, 60, 240));
            plate.roundRect(1.5f, 1.5f, pw - 1.5f, h - 1.5f, h / 2 - 1.5f, rgb(255, 250, 232, 240));
            if (experience) star(plate, h / 2, h / 2, h * 0.8f);
            else ingot(plate, h / 2, h / 2, h * 0.8f);
            plate.text(experience ? "经验" : "元宝", static_cast<int>(h), static_cast<int>((h - 16) / 2), kInk, 1);
            c = experience ? plate.narrowed(c.width()) : plate;
        });
}

// The paging buttons and the arrows. A paging button is 64 high: a small
// arrow at its top, then its three characters, 16 high each, a pixel into
// one another's blank rows.
constexpr float kPagingArrowMiddle = 8, kPagingArrowSize = 12, kPagingLabelTop = 14, kPagingLabelStep = 15;

void addPaging(Painters& all) {
    for (const bool right : {true, false}) {
        const std::string stem = right ? "panel_right" : "panel_left";
        addPair(all, stem + ".png", stem + "_down.png", [=](Canvas& c, float w, float h, bool pressed) {
            buttonBody(c, 0, 0, w, h, kWood, pressed);
            const float sunk = pressed ? 1.0f : 0.0f;
            arrow(c, w / 2, kPagingArrowMiddle + sunk, std::min(kPagingArrowSize, w - 6), right ? 0.0f : kPi, kGold);
            // The label stacked under it, "下一页" / "上一页", its last
            // character clear of the rounded foot.
            const char* chars[] = {right ? "下" : "上", "一", "页"};
            for (int i = 0; i < 3; ++i) {
                const float top = kPagingLabelTop + i * kPagingLabelStep + sunk;
                c.centredText(chars[i], 0, top, w, top + 16, kWhite, 1, kOutline);
            }
        });
    }
    const struct {
        const char* name;
        float angle;
    } arrows[] = {{"arrow_up.png", -kPi / 2}, {"arrow_down.png", kPi / 2}, {"arrow_left.png", kPi}, {"arrow_right.png", 0.0f}};
    for (const auto& a : arrows) {
        const float angle = a.angle;
        add(all, a.name, [=](Canvas& c, float w, float h) {
            arrow(c, w / 2, h / 2, std::min(w, h) * 1.05f, angle, rgb(120, 60, 10));
            arrow(c, w / 2, h / 2, std::min(w, h) * 0.85f, angle, kGold);
        });
    }
}

// The HUD's bars and the tour's frame round one of them.
void addBars(Painters& all) {
    // Drawn at the size the tour gives it (the status bar's width + 30 by
    // its own height), so its ring stays one crisp line.
    add(all, "tips_kuang.png", [](Canvas& c, float w, float h) {
        // A gold ring, clear inside: the control it points at shows through.
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool inner = x >= 4 && y >= 4 && x < w - 4 && y < h - 4;
            return x >= 0 && y >= 0 && x < w && y < h && !inner;
        }, rgb(255, 210, 40));
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool inner = x >= 3 && y >= 3 && x < w - 3 && y < h - 3;
            return x >= 2 && y >= 2 && x < w - 2 && y < h - 2 && !inner;
        }, rgb(255, 150, 20));
    });
    // The lower tool bar and its folded tab are opaque: the animals
    // behind them would otherwise show through as ghosts.
    add(all, "panel_dibu.png", [](Canvas& c, float w, float h) {
        c.roundRectGradient(0, 8, w, h + 12, 14, rgb(170, 120, 70), rgb(110, 70, 36));
        c.rect(0, 8, w, 11, rgb(220, 180, 120));
    });
    add(all, "panel_dibu_shuo.png", [](Canvas& c, float w, float h) {
        c.roundRectGradient(0, 0, w, h, 10, rgb(170, 120, 70), rgb(110, 70, 36));
    });
    add(all, "panel_shangbu_shuo.png", [](Canvas& c, float w, float h) {
        c.roundRectGradient(0, 0, w, h, 10, rgb(170, 120, 70, 235), rgb(110, 70, 36, 235));
    });
    for (const char* name : {"panel_renwu.png", "panel_shangbu.png"})
        add(all, name, [](Canvas& c, float w, float h) {
            c.roundRectGradient(0, 0, w, h, 14, rgb(250, 238, 204, 230), rgb(226, 200, 150, 230));
            c.fillShape(0, 0, w, h, [=](float x, float y) {
                const bool outer = x >= 0 && y >= 0 && x < w && y < h;
                const bool inner = x >= 2 && y >= 2 && x < w - 2 && y < h - 2;
                return outer && !inner;
            }, kWood);
        });
}

// The round arrow buttons.
void addRounds(Painters& all) {
    const struct {
        const char* normal;
        const char* pressed;
        float angle;
    } rounds[] = {
        {"trangle_down.png", "trangle_down_pressed.png", kPi / 2},
        {"trangle_up.png", "trangle_up_pressed.png", -kPi / 2},
        {"trangle_right.png", "trangle_right_pressed.png", 0.0f},
        {"trangle_left.png", "trangle_left_pressed.png", kPi},
        {"right_normal.png", "right_pressed.png", 0.0f},
        {"left_normal.png", "left_pressed.png", kPi},
        {"right_jiantou_up.png", "right_jiantou_down.png", 0.0f},
        {"left_jiantou_up.png", "left_jiantou_down.png", kPi},
    };
    for (const auto& r : rounds) {
        const float angle = r.angle;
        addPair(all, r.normal, r.pressed, [=](Canvas& c, float, float, bool pressed) { roundArrow(c, angle, pressed); });
    }
}

// The login screen's backdrop and the update screen's download bar.
void addLoginAndUpdate(Painters& all) {
    add(all, "LoginBk.png", [](Canvas& c, float, float) { loginBackdrop(c); });
    add(all, "downLoadProcess_back.png", [](Canvas& c, float w, float h) { c.roundRect(0, 0, w, h, h / 2, rgb(60, 50, 40, 200)); });
    add(all, "downLoadProcess_front.png", [](Canvas& c, float w, float h) {
        c.roundRectGradient(2, 2, w - 2, h - 2, h / 2 - 2, rgb(150, 230, 110), rgb(60, 160, 50));
    });
}

// The currencies, stamps and the HUD's icons.
void addIcons(Painters& all) {
    // Two currencies: the gold ingot of 元宝 (the HUD) and the green
    // stone of 兽石 (the shop's paid goods).
    add(all, "money_icon.png", [](Canvas& c, float w, float h) { ingot(c, w / 2, h / 2, w); });
    add(all, "money.png", [](Canvas& c, float w, float h) { beastStone(c, w / 2, h / 2, w); });
    add(all, "maiwan_ch.png", [](Canvas& c, float, float) { badge(c, "完", rgb(150, 150, 150)); });
    add(all, "xian_ch.png", [](Canvas& c, float, float) { badge(c, "限", kRed); });
    add(all, "youhui_ch.png", [](Canvas& c, float, float) { badge(c, "惠", rgb(240, 140, 30)); });
    add(all, "middle_kuang.png", [](Canvas& c, float w, float h) {
        c.roundRect(0, 0, w, h, 4, kWood);
        c.roundRect(2, 2, w - 2, h - 2, 3, kWhite);
    });
    addPair(all, "radio_button.png", "radio_button_pressed.png", [](Canvas& c, float w, float h, bool pressed) {
        c.circle(w / 2, h / 2, w / 2, kWoodDark);
        c.circle(w / 2, h / 2, w / 2 - 2, kWhite);
        if (pressed) c.circle(w / 2, h / 2, w / 4, kGreen);
    });
    add(all, "touxiang_my_default.png", [](Canvas& c, float w, float h) {
        c.roundRect(0, 0, w, h, 4, kParchmentDeep);
        people(c, w / 2, h / 2, w);
    });
    add(all, "buff_touqie.png", [](Canvas& c, float w, float h) { hand(c, w / 2, h / 2, w); });
    add(all, "buff_ganchan.png", [](Canvas& c, float w, float h) { clockFace(c, w / 2, h / 2, w); });
    add(all, "buff_zhiliao.png", [](Canvas& c, float w, float h) { cross(c, w / 2, h / 2, w); });
    // The friend strip's place in the list (1 to 6 on the first page): a
    // rosette with ribbon tails, as a ranking hands out, not the orange disc
    // that reads as a level; light, under the strip's blue figure.
    add(all, "icon_bg.png", [](Canvas& c, float w, float h) {
        const uint32_t ribbon = rgb(70, 120, 200);
        c.polygon({{w * 0.5f, h * 0.5f}, {w * 0.3f, h}, {w * 0.1f, h * 0.85f}}, ribbon);
        c.polygon({{w * 0.5f, h * 0.5f}, {w * 0.7f, h}, {w * 0.9f, h * 0.85f}}, ribbon);
        c.circle(w / 2, h / 2, w * 0.42f, rgb(120, 120, 130));
        c.circle(w / 2, h / 2, w * 0.36f, rgb(240, 242, 248));
    });
    add(all, "champion.png", [](Canvas& c, float w, float h) { trophy(c, w / 2, h / 2, w); });
    add(all, "laba_bright.png", [](Canvas& c, float w, float h) { speaker(c, w / 2, h / 2, w, kGold); });
    add(all, "laba_dark.png", [](Canvas& c, float w, float h) { speaker(c, w / 2, h / 2, w, rgb(120, 110, 100)); });
    add(all, "level_icon.png", [](Canvas& c, float w, float h) { star(c, w / 2, h / 2, w); });
    add(all, "experience_back.png", [](Canvas& c, float w, float h) { c.roundRect(0, 0, w, h, h / 2, rgb(80, 60, 40, 200)); });
    add(all, "experience_front.png", [](Canvas& c, float w, float h) {
        c.roundRectGradient(0, 0, w, h, h / 2, rgb(140, 220, 255), rgb(40, 140, 220));
    });
    // The count-down's seconds and their unit come up to half way into the
    // clock's picture from the right: the face keeps to the left half.
    add(all, "clock.png", [](Canvas& c, float w, float h) { clockFace(c, w * 0.52f * 0.44f + 1.5f, h / 2, w * 0.52f); });
}

// The HUD's small buttons and the friend strip's cards.
void addSmallButtons(Painters& all) {
    addPair(all, "friend_button.png", "friend_button_down.png", [](Canvas& c, float w, float h, bool pressed) {
        buttonBody(c, 0, 0, w, h, kBlue, pressed);
        people(c, w / 2, 16 + (pressed ? 1 : 0), 24);
        c.centredText("好", 0, 34 + (pressed ? 1 : 0), w, 54 + (pressed ? 1 : 0), kWhite, 1, kOutline);
        c.centredText("友", 0, 52 + (pressed ? 1 : 0), w, 72 + (pressed ? 1 : 0), kWhite, 1, kOutline);
    });
    // A friend's card: opaque, so the farm behind never shows through the
    // name and the marks on it.
    add(all, "kuaijie_bg.png", [](Canvas& c, float w, float h) {
        c.roundRect(0, 0, w, h, 8, kWood);
        c.roundRect(1.5f, 1.5f, w - 1.5f, h - 1.5f, 6.5f, kParchment);
    });
    addPair(all, "button_message_normal.png", "button_message_down.png", [](Canvas& c, float w, float h, bool pressed) {
        buttonBody(c, 0, 0, w, h, kBlue, pressed);
        envelope(c, w / 2, h / 2 + (pressed ? 1 : 0), w * 0.7f);
    });
    addPair(all, "present_button_normal.png", "present_button_down.png", [](Canvas& c, float w, float h, bool pressed) {
        buttonBody(c, 0, 0, w, h, rgb(240, 160, 60), pressed);
        gift(c, w / 2, h / 2 + (pressed ? 1 : 0), w * 0.7f);
    });
    addPair(all, "help_button_up.png", "help_button_down.png",
            [](Canvas& c, float w, float h, bool pressed) { question(c, w / 2, h / 2 + (pressed ? 1 : 0), w); });
    addPair(all, "props_close_up.png", "close_normal_down.png", [](Canvas& c, float w, float h, bool pressed) {
        buttonBody(c, 2, 2, w - 2, h - 2, rgb(200, 70, 60), pressed);
        closeMark(c, w / 2, 22 + (pressed ? 1 : 0), 32);
        c.centredText("关闭", 0, 40 + (pressed ? 1 : 0), w, 58 + (pressed ? 1 : 0), kWhite, 1, kOutline);
    });
}

// Every picture of the interface pack the art draws, by name: what it
// draws and whether it knows a name are answered from this one list.
const std::vector<UiPainter>& uiPainters() {
    static const Painters table = [] {
        Painters all;
        for (void (*family)(Painters&) :
             {addButtons, addAnimations, addPanels, addPaging, addBars, addRounds, addLoginAndUpdate, addIcons,
              addSmallButtons})
            family(all);
        return all;
    }();
    return table;
}

const UiPainter* findPainter(const std::string& name) {
    for (const UiPainter& p : uiPainters())
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace

std::string uiPicture(const std::string& name, int width, int height) {
    Canvas c(width, height);
    if (const UiPainter* p = findPainter(name)) {
        p->paint(c, static_cast<float>(width), static_cast<float>(height));
    } else {
        // A name the art has no motif for still shows as a labelled plate.
        panelFrame(c, 0);
        std::string label = name.substr(0, name.rfind('.'));
        c.centredText(label, 0, 0, static_cast<float>(width), static_cast<float>(height), kInk, 1);
    }
    return c.png();
}

bool drawsUiPicture(const std::string& name) { return findPainter(name) != nullptr; }

std::string tourCardSentence(const std::string& name) {
    for (const TourCard& t : kTourCards)
        if (name == t.name) return t.line;
    return "";
}

std::vector<std::string> uiPictureNames() {
    std::vector<std::string> names;
    for (const UiPainter& p : uiPainters()) names.push_back(p.name);
    return names;
}

namespace {

// Pictures whose size places the panels' views, sized so that nothing
// collides; the other pictures keep the list's sizes.
const struct {
    const char* name;
    int width, height;
} kOwnSizes[] = {
    // The paging arrows. The look panel leaves its values 120 − w pixels
    // beside its right arrow; the list and ranking pages stand arrows w + 10
    // wide beside grids 320 wide centred on 400 (the experts' page: a
    // 120 column and a 190 grid between them). 24 leaves the values 96
    // pixels (six characters) and every grid clear of the arrows.
    {"panel_right.png", 24, 64},
    {"panel_right_down.png", 24, 64},
    {"panel_left.png", 24, 64},
    {"panel_left_down.png", 24, 64},
    // The results grid is w + 40 wide between those arrows on a 400-wide
    // page: 280 gives a 320 grid, as wide as the other lists. Everywhere
    // else the picture is stretched across its panel, or only its height
    // counts: the lists under it are that height less a fixed foot, and
    // show their last row whole from 256 (the shop's second row with both
    // its prices), 255 (five leave messages), 252 (eight log lines) and 242
    // (the second row of results); above 260 the rankings' pages and above
    // 264 the personal panel's pages outgrow their panels.
    {"infomation.png", 280, 258},
    // The gains write "+n" 70 (money) and 110 (experience, on a toast half
    // as wide again as its picture) pixels from the left: room for "+99999"
    // in 8-pixel digits and a margin.
    {"yuan_bao_icon.png", 128, 30},
    {"experience.png", 110, 30},
    // As wide as the tour's frame round the status bar (its 230 + 30).
    {"tips_kuang.png", 260, 70},
};

}  // namespace

UiSize uiPictureSize(const FileWriters::UiPicture& picture) {
    for (const auto& own : kOwnSizes)
        if (picture.name == own.name) return {own.width, own.height};
    return {picture.width, picture.height};
}

std::vector<FileWriters::PackFile> uiPackFiles() {
    std::vector<FileWriters::PackFile> files;
    for (const FileWriters::UiPicture& p : FileWriters::uiPictures()) {
        const UiSize size = uiPictureSize(p);
        files.push_back({p.name, uiPicture(p.name, size.width, size.height)});
    }
    return files;
}

std::vector<FileWriters::PackFile> textPlates() {
    std::vector<FileWriters::PackFile> files;
    Canvas bubble(kTalkPlate.width, kTalkPlate.height);
    textPlate(bubble, 0, rgb(255, 255, 255, 240), rgb(90, 90, 90, 240));
    files.push_back({kTalkPlate.skin, bubble.png()});
    Canvas label(kLabelPlate.width, kLabelPlate.height);
    textPlate(label, kLabelPlate.top / 2.0f, rgb(255, 248, 214, 240), kWood);
    files.push_back({kLabelPlate.skin, label.png()});
    return files;
}

std::vector<FileWriters::PackFile> loginSkins() {
    std::vector<FileWriters::PackFile> files;
    auto add = [&](const char* name, Canvas& c) { files.push_back({name, c.png()}); };
    {
        // The program's dialogs stretch it to their own sizes, 240 x 130 to
        // 400 x 250: drawn about that large, its rim stays a thin line.
        Canvas c(400, 240);
        panelFrame(c, 0);
        add("panel.png", c);
    }
    // The dialogs' OK and Cancel rest on "button_down.png" or "button.png"
    // (by dialog) and write their captions in dark grey: one light face.
    for (bool pressed : {false, true}) {
        Canvas c(75, 23);
        captionButton(c, pressed);
        add(pressed ? "button_down.png" : "button.png", c);
    }
    {
        // The check box's four states, one above the other: off, off pressed, on, on pressed.
        Canvas c(16, 64);
        for (int i = 0; i < 4; ++i) {
            const float y = i * 16.0f;
            c.roundRect(1, y + 1, 15, y + 15, 3, kWoodDark);
            c.roundRect(2.5f, y + 2.5f, 13.5f, y + 13.5f, 2, i % 2 ? kParchmentDeep : kWhite);
            if (i >= 2) {
                c.line(4, y + 8, 7, y + 11.5f, 2.2f, kGreen);
                c.line(7, y + 11.5f, 12.5f, y + 4, 2.2f, kGreen);
            }
        }
        add("BTN_CHECK.png", c);
    }
    {
        Canvas c(800, 480);
        loginBackdrop(c);
        add("LoginBk.png", c);
    }
    const struct {
        const char* name;
        const char* label;
        uint32_t colour;
        bool pressed;
    } buttons[] = {
        {"BtnLogin.png", "登录", rgb(230, 140, 40), false},
        {"BtnLogin_down.png", "登录", rgb(230, 140, 40), true},
        {"BtnShowHelp.png", "取消", rgb(110, 150, 210), false},
        {"BtnShowHelp_Down.png", "取消", rgb(110, 150, 210), true},
    };
    for (const auto& b : buttons) {
        Canvas c(140, 36);
        labelButton(c, b.label, b.colour, b.pressed);
        add(b.name, c);
    }
    {
        Canvas c(300, 200);
        panelFrame(c, 26);
        c.centredText("帮助", 0, 4, 300, 26, kWhite, 1, kOutline);
        add("HelpBk.png", c);
    }
    return files;
}

}  // namespace DemoArt
