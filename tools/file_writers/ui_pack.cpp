/*
 * Builds the interface's flat-colour pictures and bitmap fonts in memory and writes them under a
 * folder. The size tables and several numbered animation series are turned into one ordered list
 * of pictures, where a picture's position decides its colour. That list serves both the lookup by
 * name and the pack, for which each entry is encoded as a PNG. A second list holds the path and
 * cell size of each font, from which the font files are written. Both lists are built on first use
 * and then shared by later callers, so no set-up call is needed.
 */
#include "tools/file_writers/ui_pack.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tools/file_writers/fon_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"

namespace FileWriters {

namespace {

// One row of the picture tables. The name points at a string literal, so it outlives any use of
// the row; uiPictures() copies it into a std::string and adds the colour, which depends on the
// picture's place in the whole list and so is not stored here.
struct Size {
    const char* name;
    int width;
    int height;
};

// Sizes chosen so that the dialogs, panels and toasts built from them have
// room for their texts and buttons: the purchase panels and the animal
// panel take their size from "panel.png", and their rows need 260 pixels.
const Size kPictures[] = {
    {"panel.png", 300, 260},         {"little_panel.png", 260, 150}, {"button.png", 75, 23},
    {"button_down.png", 75, 23},    {"message_bg.png", 350, 60},    {"experience.png", 100, 30},
    {"yuan_bao_icon.png", 90, 30},  {"loading_01.png", 45, 45},     {"loading_02.png", 45, 45},
    {"loading_03.png", 45, 45},     {"loading_04.png", 45, 45},     {"loading_05.png", 45, 45},
    {"loading_06.png", 45, 45},
    // Paging arrows of the panels.
    {"panel_right.png", 42, 64},    {"panel_right_down.png", 42, 64}, {"panel_left.png", 42, 64},
    {"panel_left_down.png", 42, 64},
    // The first-time tour and the nickname panel.
    {"bg_mession.png", 64, 64},     {"arrow_up.png", 30, 40},       {"arrow_down.png", 30, 40},
    {"arrow_left.png", 40, 30},     {"arrow_right.png", 40, 30},    {"tips_bg.png", 320, 195},
    {"tips_kuang.png", 120, 70},    {"name.png", 284, 179},
    {"tips_welcome_pc.png", 330, 155},          {"tips_camera_rotate_pc.png", 330, 155},
    {"tips_display_pc.png", 330, 155},          {"tips_package_pc.png", 330, 155},
    {"tips_heal_pc.png", 330, 155},             {"tips_ganchan_pc.png", 330, 155},
    {"tips_fengshou_pc.png", 330, 155},         {"tips_friend_list_pc.png", 330, 155},
    {"tips_shop_pc.png", 330, 155},             {"tips_storage_pc.png", 330, 155},
    {"tips_status_panel_pc.png", 330, 155},     {"tips_status_panel_detail.png", 330, 155},
    {"tips_changeHead_pc.png", 330, 155},       {"tips_goodbye_pc.png", 330, 155},
    // The lower tool bars.
    {"panel_dibu.png", 800, 80},    {"panel_dibu_shuo.png", 70, 80}, {"trangle_down.png", 24, 16},
    {"trangle_down_pressed.png", 24, 16}, {"trangle_up.png", 24, 16}, {"trangle_up_pressed.png", 24, 16},
    {"xianshi.png", 60, 60},        {"xianshi_down.png", 60, 60},   {"baoguo.png", 60, 60},
    {"baoguo_down.png", 60, 60},    {"zhiliao.png", 60, 60},        {"zhiliao_down.png", 60, 60},
    {"ganchan.png", 60, 60},        {"ganchan_down.png", 60, 60},   {"fengshou.png", 60, 60},
    {"fengshou_down.png", 60, 60},  {"touqie.png", 60, 60},         {"touqie_down.png", 60, 60},
    {"pohuai.png", 60, 60},         {"pohuai_down.png", 60, 60},    {"shengji.png", 60, 60},
    {"shengji_down.png", 60, 60},   {"UpdateDisable.png", 60, 60},  {"Update01.png", 60, 60},
    {"Update02.png", 60, 60},       {"Update03.png", 60, 60},       {"Update04.png", 60, 60},
    {"Update05.png", 60, 60},
    // The action panels: buttons, arrows and the twelve frames of each
    // result animation.
    {"kuaijie_touqu_up.png", 64, 64},            {"kuaijie_touqu_down.png", 64, 64},
    {"kuaijie_yijiantouqu_up.png", 64, 64},      {"kuaijie_yijiantouqu_down.png", 64, 64},
    {"kuaijie_shouhuo_up.png", 64, 64},          {"kuaijie_shouhuo_down.png", 64, 64},
    {"kuaijie_yijianshouhuo_up.png", 64, 64},    {"kuaijie_yijianshouhuo_down.png", 64, 64},
    {"kuaijie_shihuai_up.png", 64, 64},          {"kuaijie_shihuai_down.png", 64, 64},
    {"kuaijie_zhiliao_up.png", 64, 64},          {"kuaijie_zhiliao_down.png", 64, 64},
    {"kuaijie_ganchan_up.png", 64, 64},          {"kuaijie_ganchan_down.png", 64, 64},
    {"kuaijie_yijianganchan_up.png", 64, 64},    {"kuaijie_yijianganchan_down.png", 64, 64},
    {"right_normal.png", 40, 40},   {"right_pressed.png", 40, 40},  {"left_normal.png", 40, 40},
    {"left_pressed.png", 40, 40},
    // The update screen's pages, progress bar and cover.
    {"bg.png", 440, 250},           {"downLoadProcess_front.png", 300, 32}, {"downLoadProcess_back.png", 300, 32},
    {"LoginBk.png", 800, 480},
    // The shop, its goods cells and the purchase panels.
    {"infomation.png", 400, 240},   {"title.png", 400, 30},         {"tab.png", 400, 30},
    {"tab_up.png", 60, 26},         {"tab_down.png", 60, 26},       {"money.png", 16, 16},
    {"maiwan_ch.png", 26, 26},      {"xian_ch.png", 26, 26},        {"youhui_ch.png", 26, 26},
    {"left_jiantou_up.png", 30, 30}, {"left_jiantou_down.png", 30, 30}, {"right_jiantou_up.png", 30, 30},
    {"right_jiantou_down.png", 30, 30}, {"middle_kuang.png", 60, 30},
    // The game-data choice panel.
    {"radio_button.png", 20, 20},   {"radio_button_pressed.png", 20, 20}, {"touxiang_my_default.png", 30, 30},
    // The friend strip, its rows and the signal icons.
    {"friend_button.png", 30, 90},  {"friend_button_down.png", 30, 90}, {"kuaijie_bg.png", 146, 50},
    {"buff_touqie.png", 18, 18},    {"buff_ganchan.png", 18, 18},   {"buff_zhiliao.png", 18, 18},
    {"icon_bg.png", 20, 20},        {"animation_present1.png", 38, 38}, {"animation_present2.png", 38, 38},
    {"animation_present3.png", 38, 38}, {"animation_message1.png", 38, 38}, {"animation_message2.png", 38, 38},
    {"button_message_normal.png", 38, 38}, {"button_message_down.png", 38, 38},
    {"present_button_normal.png", 38, 38}, {"present_button_down.png", 38, 38},
    // The friend rankings panel.
    {"champion.png", 40, 40},
};

// The upper HUD bars, and the avatars the demo's statues name; after the
// animation frames, so the earlier pictures keep their colours.
const Size kHudPictures[] = {
    {"panel_renwu.png", 230, 64},   {"laba_bright.png", 20, 20},    {"laba_dark.png", 20, 20},
    {"money_icon.png", 16, 16},     {"level_icon.png", 24, 24},     {"experience_front.png", 100, 10},
    {"experience_back.png", 100, 10}, {"panel_shangbu.png", 250, 64}, {"shangdian.png", 60, 60},
    {"shangdian_down.png", 60, 60}, {"cangku.png", 60, 60},         {"cangku_down.png", 60, 60},
    {"home.png", 60, 60},           {"home_down.png", 60, 60},      {"LogOut.png", 60, 60},
    {"LogOut_down.png", 60, 60},    {"trangle_right.png", 40, 40},  {"trangle_right_pressed.png", 40, 40},
    {"panel_shangbu_shuo.png", 50, 64}, {"trangle_left.png", 40, 40}, {"trangle_left_pressed.png", 40, 40},
    {"1.png", 54, 54},              {"2.png", 54, 54},
    // The personal information panel.
    {"help_button_up.png", 24, 24}, {"help_button_down.png", 24, 24},
};

// The props panel; last, so the earlier pictures keep their colours.
const Size kPropsPictures[] = {
    {"props_close_up.png", 64, 64}, {"close_normal_down.png", 64, 64},
};

// A colour of its own per index, away from black, white and the grey of
// the dialog texts.
uint32_t colourFor(size_t index) {
    // Each channel walks its own sequence modulo 200 and is lifted by 40, so it stays within 40 to
    // 239. Index 0 gives 40, 130, 210 and index 1 gives 107, 61, 239.
    const uint32_t r = 40 + (index * 67) % 200;
    const uint32_t g = 40 + (index * 131 + 90) % 200;
    const uint32_t b = 40 + (index * 29 + 170) % 200;
    // Red lands in the top byte and a fixed opaque alpha in the lowest, the order flatPng() relies
    // on when it takes the bytes out again. Index 0 packs to 0x2882D2FF.
    return (r << 24) | (g << 16) | (b << 8) | 0xFFu;
}

// Encodes one list entry as a PNG by repeating its single colour over the whole area. The rows
// carry no filter bytes or padding.
std::string flatPng(const UiPicture& p) {
    PngImage image;
    image.width = static_cast<uint32_t>(p.width);
    image.height = static_cast<uint32_t>(p.height);
    // Colour type 2 at the default depth of 8 bits means three bytes a pixel, so the loops below
    // have to append exactly width * height * 3 bytes: button.png, 75 by 23, needs 5175.
    image.colourType = 2;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // The cast keeps the low eight bits of each shifted value, so no mask is needed. The
            // lowest byte, the alpha, is left out because this colour type has no place for it.
            image.rows += static_cast<char>(p.rgba >> 24);
            image.rows += static_cast<char>(p.rgba >> 16);
            image.rows += static_cast<char>(p.rgba >> 8);
        }
    }
    return buildPng(image);
}

// Replaces whatever the path held before. When the file cannot be opened the stream is already in
// its failed state, the write does nothing and the result is false.
bool writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode matters because the bytes are packed data: a text stream may translate line ends
    // on some platforms.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// The list is a function-local static filled by a lambda that runs once, on the first call. It is
// const afterwards, so references and pointers to its entries stay good for later callers.
const std::vector<UiPicture>& uiPictures() {
    static const std::vector<UiPicture> pictures = [] {
        std::vector<UiPicture> all;
        // colourFor() sees the size before the new entry is added, which is that entry's own
        // index: panel.png gets 0 and little_panel.png gets 1. Inserting or moving a picture
        // therefore recolours the ones after it, here and in the groups below.
        for (const Size& s : kPictures) all.push_back({s.name, s.width, s.height, colourFor(all.size())});
        // The result animations of the action panels, twelve frames each.
        for (const char* stem : {"steal", "shouhuo", "pohuai", "zhiliao", "ganchan"})
            for (int i = 1; i <= 12; ++i)
                all.push_back({stem + std::to_string(i) + ".png", 32, 32, colourFor(all.size())});
        for (const Size& s : kHudPictures) all.push_back({s.name, s.width, s.height, colourFor(all.size())});
        // The storehouse's sell-all animation, fourteen frames.
        for (int i = 1; i <= 14; ++i)
            all.push_back({"sell" + std::to_string(i) + ".png", 240, 130, colourFor(all.size())});
        // The level-up pictures.
        for (int i = 1; i <= 13; ++i)
            all.push_back({"upgrade_" + std::to_string(i) + ".png", 256, 128, colourFor(all.size())});
        // The down-time box's clock.
        all.push_back({"clock.png", 48, 48, colourFor(all.size())});
        for (const Size& s : kPropsPictures) all.push_back({s.name, s.width, s.height, colourFor(all.size())});
        return all;
    }();
    return pictures;
}

// Compares names exactly, including case and the ".png" ending, and walks the list from the front.
// The pointer leads into the shared static list, so the caller must not free it.
const UiPicture* findUiPicture(const std::string& name) {
    for (const UiPicture& p : uiPictures())
        if (p.name == name) return &p;
    return nullptr;
}

// Encodes every picture afresh on each call and holds all the PNGs in memory until the pack is
// built. The extra files are appended in their given order, with no check for a name that a
// picture already uses.
std::string buildUiPack(const std::vector<PackFile>& extra) {
    std::vector<PackFile> files;
    for (const UiPicture& p : uiPictures()) files.push_back({p.name, flatPng(p)});
    files.insert(files.end(), extra.begin(), extra.end());
    return buildPack(files);
}

const std::vector<UiFontFile>& uiFontFiles() {
    static const std::vector<UiFontFile> fonts = [] {
        // One row describes a pair of fonts, ASCII and Chinese, that share size and style but have
        // cells of their own. The style is kept twice: as the number handed to callers and as the
        // word used in the file name.
        struct Row {
            int asciiW, asciiH, chineseW, chineseH, size, style;
            const char* styleName;
        };
        const Row rows[] = {
            {8, 16, 16, 16, 12, 1, "Common"},           {8, 16, 16, 16, 12, 4, "Bold"},
            {8, 16, 16, 16, 12, 17, "Common_Underline"}, {7, 13, 13, 13, 10, 1, "Common"},
            {8, 16, 15, 15, 11, 1, "Common"},
        };
        std::vector<UiFontFile> all;
        // The longest path made here, the underlined one, has 43 characters, so the buffer has
        // room to spare; a longer style name would be cut by snprintf rather than overrun it. Each
        // entry's std::string takes a copy, which lets both names of a row reuse the buffer.
        char name[96];
        for (const Row& r : rows) {
            // Numbers are padded to two digits: the first row gives
            // "./fonts/ASCII_08_16_12_Common.fon" and, below, "./fonts/zh_CN_16_16_12_Common.fon".
            std::snprintf(name, sizeof name, "./fonts/ASCII_%02d_%02d_%02d_%s.fon", r.asciiW, r.asciiH, r.size,
                          r.styleName);
            all.push_back({false, r.asciiW, r.asciiH, r.size, r.style, name});
            std::snprintf(name, sizeof name, "./fonts/zh_CN_%02d_%02d_%02d_%s.fon", r.chineseW, r.chineseH, r.size,
                          r.styleName);
            all.push_back({true, r.chineseW, r.chineseH, r.size, r.style, name});
        }
        return all;
    }();
    return fonts;
}

bool writeUiResources(const std::string& dir) {
    // The results are ignored because a folder that already exists is no error here. mkdir creates
    // just the last level, so `dir` itself must exist; if it does not, the writes below fail and
    // the function returns false.
    mkdir((dir + "/resource").c_str(), 0755);
    mkdir((dir + "/fonts").c_str(), 0755);
    bool ok = writeFile(dir + "/resource/TUIRes.vxt", buildUiPack());
    for (const UiFontFile& f : uiFontFiles()) {
        FonWriter fon = f.chinese ? FonWriter::chinese(f.width, f.height) : FonWriter::ascii(f.width, f.height);
        fon.fillDistinct();
        // The write stands before `&& ok` so that it still runs after an earlier failure; swapped,
        // the first failure would skip the remaining fonts. substr(2) drops the leading "./", so
        // with `dir` "out" the file goes to "out/fonts/ASCII_08_16_12_Common.fon".
        ok = fon.writeFile(dir + "/" + f.path.substr(2)) && ok;
    }
    return ok;
}

}  // namespace FileWriters
