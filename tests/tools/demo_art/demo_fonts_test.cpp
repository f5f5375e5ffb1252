// The demo's fonts and common messages as the program reads them: the
// painted windows get libraries at the pixel sizes they name, so the friend
// search hint stays inside its window; a line of every game size, the
// purchase log's rows among them, leaves a blank row above its glyphs, so
// lines stacked at the font's height never touch; the common messages come
// through the leave-message dialog's own reader. The glyphs are the bitmap
// font's own, read here through FreeType: at the cell's size, or from the
// largest strike that leaves the blank row; what the font lacks comes from
// Unifont.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/game_dialog_panels.h"
#include "app/ui/skin_text.h"
#include "client/net/trade_replies.h"
#include "client/ui/trade/buy_history_adapter.h"
#include "engine/asset/tga_texture.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/widget/text_view.h"
#include "platform/text/gbk_text.h"
#include "server/world/demo_catalog.h"
#include "tests/support/bitmap_song_strikes.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/gl_readback.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo_art/written_demo_data.h"
#include "tools/demo_data/common_messages.h"
#include "tools/demo_data/demo_data.h"
#include "tools/file_writers/ui_pack.h"

namespace {

using Korrin::FontAttribute;
using Korrin::G_ImageFont;
using TestSupport::BitmapSongStrikes;
using TestSupport::Ink;

std::string gbk(const std::string& utf8) {
    std::string out;
    Platform::utf8ToGbkText(utf8, out);
    return out;
}

std::size_t countColour(const Skin::DialogBackBuffer& b, uint32_t colour) {
    std::size_t n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == colour;
    return n;
}

// Rows of a glyph (as the engine reads it) that hold ink.
std::vector<int> inkedRows(const FontAttribute* lib, long index) {
    std::vector<unsigned char> glyph(static_cast<std::size_t>(lib->bytesPerGlyph));
    std::vector<int> rows;
    if (!G_ImageFont::readGlyph(lib, index, glyph.data())) return rows;
    const int rowBytes = lib->paddedWidth / 8;
    for (int r = 0; r < lib->height; ++r)
        for (int c = 0; c < lib->width; ++c)
            if (glyph[static_cast<std::size_t>(r * rowBytes + c / 8)] & (0x80 >> (c % 8))) {
                rows.push_back(r);
                break;
            }
    return rows;
}

// The first glyph of the library that inks its cell's top row, or -1. The
// reader refuses the first index past the library's end.
long firstInkingTopRow(const FontAttribute* lib) {
    std::vector<unsigned char> glyph(static_cast<std::size_t>(lib->bytesPerGlyph));
    for (long index = 0; index < 94L * 94L; ++index) {
        if (!G_ImageFont::readGlyph(lib, index, glyph.data())) break;
        for (int b = 0; b < lib->paddedWidth / 8; ++b)
            if (glyph[static_cast<std::size_t>(b)] != 0) return index;
    }
    return -1;
}


Ink cellInk(const FontAttribute* lib, long index) {
    std::vector<unsigned char> glyph(static_cast<std::size_t>(lib->bytesPerGlyph));
    if (!G_ImageFont::readGlyph(lib, index, glyph.data())) return {};
    return TestSupport::glyphInk(glyph.data(), lib->width, lib->height, lib->paddedWidth / 8);
}

long cellOf(const std::string& gbkChar) {
    return (static_cast<unsigned char>(gbkChar[0]) - 0xA1) * 94L + (static_cast<unsigned char>(gbkChar[1]) - 0xA1);
}

class DemoFontsTest : public WrittenDemoData<true> {
protected:
    static void TearDownTestSuite() {
        Skin::releaseDialogFonts();
        WrittenDemoData::TearDownTestSuite();
    }
    // The fonts as the program has them: the painted windows' own and the
    // game's ten, registered as the game registers them.
    void SetUp() override {
        ASSERT_TRUE(sWritten);
        Skin::releaseDialogFonts();
        loaded = Skin::loadDialogFonts(sDir->path());
        for (const FileWriters::UiFontFile& f : FileWriters::uiFontFiles()) {
            const std::string path = sDir->path() + "/" + f.path.substr(2);
            if (f.chinese) G_ImageFont::addChineseLib(path.c_str(), f.width, f.height, f.size, f.style);
            else G_ImageFont::addAsciiLib(path.c_str(), f.width, f.height, f.size, f.style);
        }
    }
    void TearDown() override { G_ImageFont::releaseLib(); }

    bool loaded = false;
};


TEST_F(DemoFontsTest, PaintedWindowsGetLibrariesAtThePixelSizesTheyName) {
    // "宋体" of a pixel height: Chinese as wide as high, ASCII half as wide.
    const struct {
        int size, asciiWidth, chineseWidth, height;
    } cases[] = {{12, 6, 12, 12}, {14, 7, 14, 14}};
    EXPECT_TRUE(loaded);
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        const Skin::SkinFont font = Skin::SkinFont::select(c.size);
        ASSERT_NE(font.asciiLib(), nullptr);
        ASSERT_NE(font.chineseLib(), nullptr);
        EXPECT_EQ(font.asciiLib()->width, c.asciiWidth);
        EXPECT_EQ(font.asciiLib()->height, c.height);
        EXPECT_EQ(font.chineseLib()->width, c.chineseWidth);
        EXPECT_EQ(font.chineseLib()->height, c.height);
        EXPECT_EQ(font.height(), c.height);
        // The glyphs are drawn at that size: a tall character reaches from
        // under the blank top row to the cell's last row, a capital letter
        // stands most of the cell high.
        const std::vector<int> zhong = inkedRows(font.chineseLib(), cellOf(gbk("中")));
        ASSERT_FALSE(zhong.empty());
        EXPECT_LE(zhong.front(), 2);
        EXPECT_EQ(zhong.back(), c.height - 1);
        const std::vector<int> h = inkedRows(font.asciiLib(), 'H');
        ASSERT_FALSE(h.empty());
        EXPECT_GE(h.back() - h.front() + 1, c.height / 2);
        EXPECT_LT(h.back(), c.height);
        // The line gap: every glyph leaves its top row blank.
        EXPECT_EQ(firstInkingTopRow(font.asciiLib()), -1);
        EXPECT_EQ(firstInkingTopRow(font.chineseLib()), -1);
    }
}

// Every library a bitmap font is drawn at takes that strike's glyphs as they
// are, full-width punctuation too, each on one baseline from the pen at the
// cell's left. The 16-pixel strike fills its cell (its ideographs are 16 rows)
// and the 14-pixel one has ideographs of 14 rows, so those cells draw from the
// 15- and 13-pixel strikes, keeping the blank top row. A character the font
// lacks (the small roman numerals) comes from Unifont.
TEST_F(DemoFontsTest, GlyphsAreTheBitmapFontsOwnAtTheCellsSize) {
    const BitmapSongStrikes strikes;
    for (int size : {12, 13, 14, 15, 16}) ASSERT_TRUE(strikes.has(size)) << "xfonts-wqy is not installed";
    EXPECT_EQ(strikes.glyph(16, 0x4E2D).rows.size(), 16u);
    EXPECT_EQ(strikes.glyph(14, 0x4E2D).rows.size(), 14u);

    auto gameFont = [](int size) {
        G_ImageFont font;
        font.setAsciiFontSize(size);
        font.setChineseFontSize(size);
        return std::make_pair(font.asciiLib(), font.chineseLib());
    };
    auto dialogFont = [](int size) {
        const Skin::SkinFont font = Skin::SkinFont::select(size);
        return std::make_pair(font.asciiLib(), font.chineseLib());
    };
    const struct {
        const char* name;
        std::pair<const FontAttribute*, const FontAttribute*> libs;
        int height, strike;
    } libraries[] = {
        {"dialogs' 12", dialogFont(12), 12, 12}, {"game's 10", gameFont(10), 13, 13},
        {"dialogs' 14", dialogFont(14), 14, 13}, {"game's 11", gameFont(11), 15, 15},
        {"game's 12", gameFont(12), 16, 15},
    };
    const struct {
        const char* utf8;
        uint32_t codePoint;
    } chars[] = {{"！", 0xFF01}, {"：", 0xFF1A}, {"，", 0xFF0C}, {"。", 0x3002}, {"中", 0x4E2D},
                 {"ⅸ", 0x2178}, {"ⅹ", 0x2179}};
    for (const auto& l : libraries) {
        SCOPED_TRACE(l.name);
        const FontAttribute* chinese = l.libs.second;
        ASSERT_NE(chinese, nullptr);
        ASSERT_EQ(chinese->height, l.height);
        EXPECT_EQ(firstInkingTopRow(chinese), -1);
        bool placed = false;
        int shiftY = 0;
        std::vector<std::vector<std::string>> fallbacks;
        for (const auto& c : chars) {
            SCOPED_TRACE(c.utf8);
            const Ink cell = cellInk(chinese, cellOf(gbk(c.utf8)));
            ASSERT_FALSE(cell.blank());
            if (strikes.lacks(l.strike, c.codePoint)) {
                // Unifont's, fitted under the blank top row: drawn, and
                // each numeral its own.
                EXPECT_GE(cell.y, 1);
                fallbacks.push_back(cell.rows);
                continue;
            }
            const Ink own = strikes.glyph(l.strike, c.codePoint);
            EXPECT_EQ(cell.rows, own.rows);
            if (!placed) {
                placed = true;
                shiftY = cell.y - own.y;
            }
            EXPECT_EQ(cell.x - own.x, 0) << "the pen is the cell's left";
            EXPECT_EQ(cell.y - own.y, shiftY) << "one baseline";
        }
        EXPECT_TRUE(placed);
        ASSERT_EQ(fallbacks.size(), 2u) << "the font has the small roman numerals now: pick others it lacks";
        EXPECT_NE(fallbacks[0], fallbacks[1]);
        // Letters come from the same strike; those as narrow as the cell
        // less a blank column are its own, in the middle of the cell, so a
        // narrow "r" or "i" leaves no hole in a word.
        const FontAttribute* ascii = l.libs.first;
        ASSERT_NE(ascii, nullptr);
        EXPECT_EQ(firstInkingTopRow(ascii), -1);
        for (char letter : {'a', 'e', '1', '!', ',', 'r', 'i'}) {
            SCOPED_TRACE(std::string(1, letter));
            const Ink own = strikes.glyph(l.strike, static_cast<unsigned char>(letter));
            const int width = static_cast<int>(own.rows[0].size());
            ASSERT_LE(width, ascii->width - 1);
            const Ink cell = cellInk(ascii, letter);
            EXPECT_EQ(cell.rows, own.rows);
            EXPECT_EQ(cell.x, (ascii->width - 1 - width) / 2);
        }
    }
}

TEST_F(DemoFontsTest, FriendSearchHintFitsItsWindow) {
    TestSupport::CaptureStdout quiet;
    const std::string hint = gbk("输入Zorvo通行证、电子邮箱或好友昵称进行好友搜索。");
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    ASSERT_TRUE(font.usable());
    EXPECT_LE(CFriendFindingDlg::kHintX + font.measure(hint), CFriendFindingDlg::kWidth);

    // The dialog as the program paints it shows every pixel of the hint that
    // the same text shows with room to spare.
    CFriendFindingDlg dialog;
    dialog.OnInitDialog(Skin::SkinRect(0, 0, 800, 600), sDir->path());
    const Skin::DialogBackBuffer& shown = dialog.surface();
    ASSERT_EQ(shown.width(), CFriendFindingDlg::kWidth);
    Skin::DialogBackBuffer roomy;
    roomy.create(1000, CFriendFindingDlg::kHeight);
    font.draw(roomy, CFriendFindingDlg::kHintX, CFriendFindingDlg::kHintY, hint, CFriendFindingDlg::kHintColour);
    const std::size_t whole = countColour(roomy, CFriendFindingDlg::kHintColour);
    EXPECT_GT(whole, 0u);
    EXPECT_EQ(countColour(shown, CFriendFindingDlg::kHintColour), whole);
}

// Every character of the fonts in lines of the game's sizes, drawn by the
// engine as a text view draws each line: every glyph keeps its cell's top
// row blank and so does every line's band, so rows laid out at the line
// height (the purchase log's rows, the lines of a wrapped text) keep a blank
// pixel row between them.
TEST_F(DemoFontsTest, LinesOfEveryGameSizeLeaveABlankRowBetweenThem) {
    TestSupport::OffscreenGL gl(4, 4);
    ASSERT_TRUE(gl.ok());

    // A purchase-log row as the grid gets it.
    Korrin::tag_BUY_HISTORY_ITEM record;
    std::snprintf(record.time, sizeof record.time, "%s", "2024-01-02 10:30:00");
    record.name = DemoCatalog::goods().empty() ? "奶牛" : DemoCatalog::goods().front().name;
    BuyHistoryAdapter adapter(nullptr, std::list<Korrin::tag_BUY_HISTORY_ITEM*>{&record});
    Korrin::G_View* rowView = adapter.getView(0, nullptr, nullptr);
    auto* row = dynamic_cast<Korrin::G_TextView*>(rowView);
    ASSERT_NE(row, nullptr);
    std::vector<std::string> texts = {adapter.rowText(0)};

    // Every printable ASCII character and every GB2312 cell, 128 a line.
    std::vector<std::string> chars;
    for (int c = 0x20; c < 0x7F; ++c) chars.emplace_back(1, static_cast<char>(c));
    for (int lead = 0xA1; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char16_t unit = 0;
            if (Platform::gbkPairToUnit(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail), unit))
                chars.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
        }
    std::string line;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        line += chars[i];
        if ((i + 1) % 128 == 0 || i + 1 == chars.size()) {
            texts.push_back(line);
            line.clear();
        }
    }

    const struct {
        int size, style;
    } sizes[] = {{row->getFontSize(), row->getFontStyle()}, {12, 1}, {12, 4}, {12, 17}, {10, 1}, {11, 1}};
    for (const auto& s : sizes) {
        SCOPED_TRACE("size " + std::to_string(s.size) + " style " + std::to_string(s.style));
        G_ImageFont font;
        font.setAsciiFontSize(s.size);
        font.setChineseFontSize(s.size);
        font.setAsciiFontStyle(s.style);
        font.setChineseFontStyle(s.style);
        ASSERT_NE(font.asciiLib(), nullptr);
        ASSERT_NE(font.chineseLib(), nullptr);
        // Each library keeps the line gap in its cells, whatever the line's
        // height: every glyph leaves its top row blank.
        EXPECT_EQ(firstInkingTopRow(font.asciiLib()), -1);
        EXPECT_EQ(firstInkingTopRow(font.chineseLib()), -1);
        for (const std::string& text : texts) {
            font.initText(text.c_str(), 0xFFFFFFFFu, 0, -1);
            const FontTest::Image image = FontTest::readTexture(font.getTexture()->m_texID);
            ASSERT_EQ(image.height, font.getFontHeight());
            ASSERT_FALSE(image.empty());
            int inked = 0;
            for (int x = 0; x < image.width; ++x) inked += image.at(x, image.height - 1).a != 0;
            EXPECT_EQ(inked, 0) << "a line touches the one above it";
        }
    }
    delete rowView;
}

TEST_F(DemoFontsTest, CommonMessagesComeThroughTheDialogsReader) {
    TestSupport::CaptureStdout quiet;
    const std::vector<std::string> read = ReadSuggestions(sDir->path() + "/SuggetsMsg.xml");
    const std::vector<std::string>& written = DemoArt::commonMessages();
    EXPECT_GE(read.size(), 6u);
    EXPECT_LE(read.size(), 10u);
    ASSERT_EQ(read.size(), written.size());
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    ASSERT_NE(font.chineseLib(), nullptr);
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(written[i]);
        EXPECT_EQ(read[i], gbk(written[i]));
        // A message fits the dialog's 50 characters, and each character has
        // a glyph the list can show.
        EXPECT_LE(read[i].size() / 2, 50u);
        for (std::size_t k = 0; k + 1 < read[i].size(); k += 2) {
            ASSERT_GE(static_cast<unsigned char>(read[i][k]), 0xA1) << "not a two-byte character";
            EXPECT_FALSE(inkedRows(font.chineseLib(), cellOf(read[i].substr(k, 2))).empty());
        }
    }
}

}  // namespace
