// tools/demo_data/demo_art.cpp
// The interface pack's pictures by name and the login screen's skins.
#include "tools/demo_data/demo_art.h"

#include <cmath>
#include <cstdlib>

#include "tools/demo_data/art_pieces.h"
#include "tools/file_writers/ui_pack.h"

namespace DemoArt {

namespace {

struct ToolLabel {
    const char* stem;
    const char* label;
    Pictogram draw;
    uint32_t colour;
};

// The tool bars' and the HUD's buttons ("<stem>.png", "<stem>_down.png").
const std::vector<ToolLabel>& toolButtons() {
    static const std::vector<ToolLabel> all = {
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
    return all;
}

// The action panels' buttons ("kuaijie_<stem>_up.png" / "_down.png"): the
// panels write each button's name under it themselves.
struct ActionButton {
    const char* stem;
    Pictogram draw;
    uint32_t colour;
};

const std::vector<ActionButton>& actionButtons() {
    static const std::vector<ActionButton> all = {
        {"touqu", hand, rgb(130, 110, 190)},     {"yijiantouqu", hand, rgb(110, 90, 170)},
        {"shouhuo", basket, rgb(110, 170, 60)},  {"yijianshouhuo", basket, rgb(90, 150, 50)},
        {"shihuai", bottle, rgb(170, 80, 150)},  {"zhiliao", cross, rgb(90, 170, 110)},
        {"ganchan", hurry, rgb(230, 150, 50)},   {"yijianganchan", hurry, rgb(210, 130, 40)},
    };
    return all;
}

struct Tour {
    const char* stem;
    const char* title;
    const char* line;
    Pictogram draw;
};

const std::vector<Tour>& tours() {
    static const std::vector<Tour> all = {
        {"welcome", "欢迎", "欢迎来到你的牧场！", house},
        {"camera_rotate", "转动视角", "按住鼠标拖动来转动", turn},
        {"display", "查看", "点查看看动物的状态", eye},
        {"package", "背包", "背包里放着你的物品", bag},
        {"heal", "治疗", "生病的动物要治疗", cross},
        {"ganchan", "赶产", "赶产让动物早点产出", hurry},
        {"fengshou", "收获", "成熟的产品可以收获", basket},
        {"friend_list", "好友", "去好友的牧场看看", people},
        {"shop", "商店", "在商店买动物和牧草", shop},
        {"storage", "仓库", "收获的产品放在仓库", barn},
        {"status_panel", "我的信息", "这里是等级和金钱", levelStar},
        {"status_panel_detail", "详细信息", "点这里看详细信息", question},
        {"changeHead", "头像", "点头像可以更换", people},
        {"goodbye", "再见", "祝你玩得开心！", gift},
    };
    return all;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The number after `stem` in "<stem><n>.png"; 0 when the name is not one.
int frameNumber(const std::string& name, const std::string& stem) {
    if (!startsWith(name, stem) || !endsWith(name, ".png")) return 0;
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(digits.c_str());
}


// Draws the picture `name`; false for a name this art does not know.
bool drawUi(Canvas& c, const std::string& name) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The statues' heads are named by their number.
    if (int n = frameNumber(name, "")) return drawHead(c, n), true;
    for (const ToolLabel& t : toolButtons()) {
        if (name == std::string(t.stem) + ".png") return toolButton(c, t.draw, t.label, t.colour, false), true;
        if (name == std::string(t.stem) + "_down.png") return toolButton(c, t.draw, t.label, t.colour, true), true;
    }
    for (const ActionButton& t : actionButtons()) {
        const std::string stem = std::string("kuaijie_") + t.stem;
        if (name == stem + "_up.png") return toolButton(c, t.draw, "", t.colour, false), true;
        if (name == stem + "_down.png") return toolButton(c, t.draw, "", t.colour, true), true;
    }
    for (const Tour& t : tours())
        if (name == std::string("tips_") + t.stem + "_pc.png" || name == std::string("tips_") + t.stem + ".png")
            return tourCard(c, t.draw, t.title, t.line), true;
    if (name == "UpdateDisable.png") return toolButton(c, upArrow, "升级", rgb(150, 150, 150), false), true;
    if (int n = frameNumber(name, "Update0")) {
        toolButton(c, upArrow, "升级", mix(rgb(220, 120, 40), rgb(255, 200, 80), n / 5.0f), false);
        c.ring(w / 2, h / 2, std::min(w, h) / 2, 2.0f + n % 3, rgb(255, 250, 180, 200));
        return true;
    }
    // Animations of the action panels, the sell-all and the level-up.
    const struct {
        const char* stem;
        Pictogram draw;
    } actions[] = {{"steal", hand}, {"shouhuo", basket}, {"pohuai", bottle}, {"zhiliao", cross}, {"ganchan", hurry}};
    for (const auto& a : actions)
        if (int n = frameNumber(name, a.stem)) return actionFrame(c, a.draw, n, 12), true;
    if (int n = frameNumber(name, "sell")) {
        c.roundRect(0, 0, w, h, 16, rgb(60, 40, 20, 170));
        for (int i = 0; i < 5; ++i)
            coin(c, w * (0.15f + i * 0.175f), h * 0.3f + std::sin(n * 0.6f + i) * h * 0.12f, h * 0.22f);
        c.centredText("全部卖出", 0, h * 0.5f, w, h, kGold, 2, kOutline);
        return true;
    }
    if (int n = frameNumber(name, "upgrade_")) {
        const float t = n / 13.0f;
        for (int i = 0; i < 8; ++i) {
            const float a = i * kPi / 4 + t;
            c.line(w / 2, h / 2, w / 2 + std::cos(a) * w * 0.45f * t, h / 2 + std::sin(a) * h * 0.45f * t, 6,
                   rgb(255, 230, 120, 160));
        }
        star(c, w / 2, h / 2, h * (0.4f + 0.4f * t));
        c.centredText("升级啦！", 0, h * 0.55f, w, h, kWhite, 2, kRed);
        return true;
    }
    if (int n = frameNumber(name, "loading_0")) {
        for (int i = 0; i < 6; ++i) {
            const float a = i * kPi / 3 - kPi / 2;
            c.circle(w / 2 + std::cos(a) * w * 0.34f, h / 2 + std::sin(a) * h * 0.34f, w * 0.09f,
                     i == n - 1 ? kGold : rgb(255, 255, 255, 150));
        }
        return true;
    }
    if (int n = frameNumber(name, "animation_present")) return gift(c, w / 2, h / 2 + (n == 2 ? -2 : 1), w * 0.85f), true;
    if (int n = frameNumber(name, "animation_message")) {
        envelope(c, w / 2, h / 2, w * 0.85f);
        if (n == 2) c.circle(w * 0.8f, h * 0.2f, w * 0.12f, kRed);
        return true;
    }
    // The information area's lists start at its top edge: no title band
    // there, or it would sit under their first row.
    if (name == "infomation.png") return panelFrame(c, 0), true;
    // Most panels on these carry no title (the message view, the purchase
    // panels on panel.png, the head choice on tips_bg.png): no band, and the
    // few titled ones write their dark title straight on the parchment.
    if (name == "panel.png" || name == "tips_bg.png") return panelFrame(c, 0), true;
    if (name == "little_panel.png" || name == "name.png") return panelFrame(c, 26), true;
    // The update screen's pages write no title on theirs.
    if (name == "bg.png") return panelFrame(c, 0), true;
    // The tour's backdrop covers the whole view at whatever size it has: an
    // even veil, with no edge that stretching could blur.
    if (name == "bg_mession.png") return c.rect(0, 0, w, h, rgb(40, 30, 20, 60)), true;
    if (name == "title.png") {
        c.roundRectGradient(0, 0, w, h, 8, rgb(252, 220, 150), rgb(226, 176, 100));
        c.rect(0, h - 2, w, h, kWoodDark);
        c.rect(6, 3, w - 6, 5, rgb(255, 255, 255, 70));
        return true;
    }
    if (name == "tab.png") return c.roundRect(0, 0, w, h, 4, kParchmentDeep), c.rect(0, h - 2, w, h, kWood), true;
    if (name == "tab_up.png" || name == "tab_down.png") {
        // Four bold glyphs fill 64 of a 68-pixel tab: the face runs to the
        // tab's edges under a one-pixel rim and barely rounded corners, and
        // is light enough for the dark label.
        const bool on = name == "tab_down.png";
        c.roundRect(0, 0, w, h + 4, 3, kWood);
        c.roundRectGradient(1, 1, w - 1, h + 4, 2, on ? kParchment : rgb(236, 214, 172), on ? kParchmentDeep : rgb(214, 184, 134));
        return true;
    }
    if (name == "button.png" || name == "button_down.png")
        return buttonBody(c, 0, 0, w, h, kGreen, name == "button_down.png"), true;
    // The toasts write grey and blue text on it: a light, nearly opaque card.
    if (name == "message_bg.png") {
        c.roundRect(0, 0, w, h, 12, rgb(150, 110, 60, 240));
        c.roundRectGradient(2, 2, w - 2, h - 2, 10, rgb(255, 252, 238, 245), rgb(248, 238, 210, 245));
        return true;
    }
    // The gains float in blue beside these: light plates, dark words.
    // The game shows the experience plate half again as wide as the
    // picture: it is drawn at that width and narrowed, so it shows unstretched.
    if (name == "experience.png" || name == "yuan_bao_icon.png") {
        const bool experience = name == "experience.png";
        Canvas plate(experience ? c.width() * 3 / 2 : c.width(), c.height());
        const float pw = static_cast<float>(plate.width());
        plate.roundRect(0, 0, pw, h, h / 2, rgb(150, 110, 60, 240));
        plate.roundRect(1.5f, 1.5f, pw - 1.5f, h - 1.5f, h / 2 - 1.5f, rgb(255, 250, 232, 240));
        if (experience) star(plate, h / 2, h / 2, h * 0.8f);
        else ingot(plate, h / 2, h / 2, h * 0.8f);
        plate.text(experience ? "经验" : "元宝", static_cast<int>(h), static_cast<int>((h - 16) / 2), kInk, 1);
        c = experience ? plate.narrowed(c.width()) : plate;
        return true;
    }
    if (startsWith(name, "panel_right") || startsWith(name, "panel_left")) {
        const bool right = startsWith(name, "panel_right"), pressed = endsWith(name, "_down.png");
        buttonBody(c, 0, 0, w, h, kWood, pressed);
        arrow(c, w / 2, 11 + (pressed ? 1 : 0), std::min(18.0f, w - 6), right ? 0.0f : kPi, kGold);
        // The label stacked: "下一页" / "上一页".
        const char* chars[] = {right ? "下" : "上", "一", "页"};
        for (int i = 0; i < 3; ++i)
            c.centredText(chars[i], 0, 20.0f + i * 14.0f + (pressed ? 1 : 0), w, 36.0f + i * 14.0f + (pressed ? 1 : 0), kWhite,
                          1, kOutline);
        return true;
    }
    const struct {
        const char* name;
        float angle;
    } arrows[] = {{"arrow_up.png", -kPi / 2}, {"arrow_down.png", kPi / 2}, {"arrow_left.png", kPi}, {"arrow_right.png", 0.0f}};
    for (const auto& a : arrows) {
        if (name != a.name) continue;
        arrow(c, w / 2, h / 2, std::min(w, h) * 1.05f, a.angle, rgb(120, 60, 10));
        arrow(c, w / 2, h / 2, std::min(w, h) * 0.85f, a.angle, kGold);
        return true;
    }
    // Drawn at the size the tour gives it (the status bar's width + 30 by
    // its own height), so its ring stays one crisp line.
    if (name == "tips_kuang.png") {
        // A gold ring, clear inside: the control it points at shows through.
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool inner = x >= 4 && y >= 4 && x < w - 4 && y < h - 4;
            return x >= 0 && y >= 0 && x < w && y < h && !inner;
        }, rgb(255, 210, 40));
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool inner = x >= 3 && y >= 3 && x < w - 3 && y < h - 3;
            return x >= 2 && y >= 2 && x < w - 2 && y < h - 2 && !inner;
        }, rgb(255, 150, 20));
        return true;
    }
    if (name == "panel_dibu.png") {
        c.roundRectGradient(0, 8, w, h + 12, 14, rgb(170, 120, 70, 235), rgb(110, 70, 36, 235));
        c.rect(0, 8, w, 11, rgb(220, 180, 120, 235));
        return true;
    }
    if (name == "panel_dibu_shuo.png" || name == "panel_shangbu_shuo.png")
        return c.roundRectGradient(0, 0, w, h, 10, rgb(170, 120, 70, 235), rgb(110, 70, 36, 235)), true;
    if (name == "panel_renwu.png" || name == "panel_shangbu.png") {
        c.roundRectGradient(0, 0, w, h, 14, rgb(250, 238, 204, 230), rgb(226, 200, 150, 230));
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool outer = x >= 0 && y >= 0 && x < w && y < h;
            const bool inner = x >= 2 && y >= 2 && x < w - 2 && y < h - 2;
            return outer && !inner;
        }, kWood);
        return true;
    }
    const struct {
        const char* name;
        float angle;
        bool pressed;
    } rounds[] = {
        {"trangle_down.png", kPi / 2, false}, {"trangle_down_pressed.png", kPi / 2, true},
        {"trangle_up.png", -kPi / 2, false},  {"trangle_up_pressed.png", -kPi / 2, true},
        {"trangle_right.png", 0.0f, false},   {"trangle_right_pressed.png", 0.0f, true},
        {"trangle_left.png", kPi, false},     {"trangle_left_pressed.png", kPi, true},
        {"right_normal.png", 0.0f, false},    {"right_pressed.png", 0.0f, true},
        {"left_normal.png", kPi, false},      {"left_pressed.png", kPi, true},
        {"right_jiantou_up.png", 0.0f, false}, {"right_jiantou_down.png", 0.0f, true},
        {"left_jiantou_up.png", kPi, false},  {"left_jiantou_down.png", kPi, true},
    };
    for (const auto& r : rounds)
        if (name == r.name) return roundArrow(c, r.angle, r.pressed), true;
    if (name == "downLoadProcess_back.png") return c.roundRect(0, 0, w, h, h / 2, rgb(60, 50, 40, 200)), true;
    if (name == "downLoadProcess_front.png")
        return c.roundRectGradient(2, 2, w - 2, h - 2, h / 2 - 2, rgb(150, 230, 110), rgb(60, 160, 50)), true;
    if (name == "LoginBk.png") {
        meadow(c);
        c.centredText("牧场", 0, h * 0.04f, w, h * 0.3f, kWhite, 4, rgb(120, 70, 20));
        return true;
    }
    // Two currencies: the gold ingot of 元宝 (the HUD) and the green
    // stone of 兽石 (the shop's paid goods).
    if (name == "money_icon.png") return ingot(c, w / 2, h / 2, w), true;
    if (name == "money.png") return beastStone(c, w / 2, h / 2, w), true;
    if (name == "maiwan_ch.png") return badge(c, "完", rgb(150, 150, 150)), true;
    if (name == "xian_ch.png") return badge(c, "限", kRed), true;
    if (name == "youhui_ch.png") return badge(c, "惠", rgb(240, 140, 30)), true;
    if (name == "middle_kuang.png") {
        c.roundRect(0, 0, w, h, 4, kWood);
        c.roundRect(2, 2, w - 2, h - 2, 3, kWhite);
        return true;
    }
    if (name == "radio_button.png" || name == "radio_button_pressed.png") {
        c.circle(w / 2, h / 2, w / 2, kWoodDark);
        c.circle(w / 2, h / 2, w / 2 - 2, kWhite);
        if (name == "radio_button_pressed.png") c.circle(w / 2, h / 2, w / 4, kGreen);
        return true;
    }
    if (name == "touxiang_my_default.png") return c.roundRect(0, 0, w, h, 4, kParchmentDeep), people(c, w / 2, h / 2, w), true;
    if (name == "friend_button.png" || name == "friend_button_down.png") {
        const bool pressed = name == "friend_button_down.png";
        buttonBody(c, 0, 0, w, h, kBlue, pressed);
        people(c, w / 2, 16 + (pressed ? 1 : 0), 24);
        c.centredText("好", 0, 34 + (pressed ? 1 : 0), w, 54 + (pressed ? 1 : 0), kWhite, 1, kOutline);
        c.centredText("友", 0, 52 + (pressed ? 1 : 0), w, 72 + (pressed ? 1 : 0), kWhite, 1, kOutline);
        return true;
    }
    if (name == "kuaijie_bg.png") return c.roundRect(0, 0, w, h, 8, rgb(250, 238, 204, 220)), true;
    if (name == "buff_touqie.png") return hand(c, w / 2, h / 2, w), true;
    if (name == "buff_ganchan.png") return clockFace(c, w / 2, h / 2, w), true;
    if (name == "buff_zhiliao.png") return cross(c, w / 2, h / 2, w), true;
    if (name == "icon_bg.png") return c.circle(w / 2, h / 2, w / 2, rgb(240, 140, 30)), true;
    if (name == "button_message_normal.png" || name == "button_message_down.png") {
        const bool pressed = name == "button_message_down.png";
        buttonBody(c, 0, 0, w, h, kBlue, pressed);
        envelope(c, w / 2, h / 2 + (pressed ? 1 : 0), w * 0.7f);
        return true;
    }
    if (name == "present_button_normal.png" || name == "present_button_down.png") {
        const bool pressed = name == "present_button_down.png";
        buttonBody(c, 0, 0, w, h, rgb(240, 160, 60), pressed);
        gift(c, w / 2, h / 2 + (pressed ? 1 : 0), w * 0.7f);
        return true;
    }
    if (name == "champion.png") return trophy(c, w / 2, h / 2, w), true;
    if (name == "laba_bright.png") return speaker(c, w / 2, h / 2, w, kGold), true;
    if (name == "laba_dark.png") return speaker(c, w / 2, h / 2, w, rgb(120, 110, 100)), true;
    if (name == "level_icon.png") return star(c, w / 2, h / 2, w), true;
    if (name == "experience_back.png") return c.roundRect(0, 0, w, h, h / 2, rgb(80, 60, 40, 200)), true;
    if (name == "experience_front.png")
        return c.roundRectGradient(0, 0, w, h, h / 2, rgb(140, 220, 255), rgb(40, 140, 220)), true;
    if (name == "help_button_up.png" || name == "help_button_down.png")
        return question(c, w / 2, h / 2 + (name == "help_button_down.png" ? 1 : 0), w), true;
    // The count-down's digits come up to 6 pixels into the clock's picture
    // from the right: the face keeps to the left.
    if (name == "clock.png") return clockFace(c, w * 0.88f * 0.44f + 1.5f, h / 2, w * 0.88f), true;
    if (name == "props_close_up.png" || name == "close_normal_down.png") {
        const bool pressed = name == "close_normal_down.png";
        buttonBody(c, 2, 2, w - 2, h - 2, rgb(200, 70, 60), pressed);
        closeMark(c, w / 2, 22 + (pressed ? 1 : 0), 32);
        c.centredText("关闭", 0, 40 + (pressed ? 1 : 0), w, 58 + (pressed ? 1 : 0), kWhite, 1, kOutline);
        return true;
    }
    return false;
}
}  // namespace

std::string uiPicture(const std::string& name, int width, int height) {
    Canvas c(width, height);
    if (!drawUi(c, name)) {
        // A name the art has no motif for still shows as a labelled plate.
        panelFrame(c, 0);
        std::string label = name.substr(0, name.rfind('.'));
        c.centredText(label, 0, 0, static_cast<float>(width), static_cast<float>(height), kInk, 1);
    }
    return c.png();
}

bool drawsUiPicture(const std::string& name) {
    Canvas c(8, 8);
    return drawUi(c, name);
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
    // The farm wraps a text to the picture's width less its left padding
    // (4 and 8) and lays its lines, 16 pixels each, from the top padding
    // (8 and 16) down: 128 x 64 holds three lines of seven characters.
    std::vector<FileWriters::PackFile> files;
    Canvas bubble(kTextPlateWidth, kTextPlateHeight);
    textPlate(bubble, rgb(255, 255, 255, 240), rgb(90, 90, 90, 240));
    files.push_back({"bubble.png", bubble.png()});
    Canvas label(kTextPlateWidth, kTextPlateHeight);
    textPlate(label, rgb(255, 248, 214, 240), kWood);
    files.push_back({"label.png", label.png()});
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
    // The dialogs' OK and Cancel show "button_down.png" at rest and write
    // their captions in dark grey: both faces light.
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
        meadow(c);
        c.centredText("牧场", 0, 20, 800, 140, kWhite, 4, rgb(120, 70, 20));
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
