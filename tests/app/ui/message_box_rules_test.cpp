// The notice box without a window: width and height rules, centring and the
// OK button's place, wrapping with the font's widths, the line pitch, and
// the box's keys and drag band.
#include <gtest/gtest.h>

#include "app/ui/message_box.h"
#include "tests/app/ui/skin_fixture.h"
#include "tests/support/capture_stdout.h"

using Skin::SkinRect;
namespace R = MessageBoxRules;

TEST(MessageBoxLayout, WidthHeightCentringAndOkPlace) {
    struct Case {
        int cx, cy;
        SkinRect area;
        int width, height, lines, left, top;
    } cases[] = {
        // Short: two button widths plus 42, one line: cy + 96.
        {32, 16, {0, 0, 800, 480}, 192, 112, 1, 304, 184},
        // Wider than the buttons: the text plus 36.
        {300, 16, {0, 0, 800, 480}, 336, 112, 1, 232, 184},
        // 962 - 36 exactly: the widest box, still one line.
        {926, 16, {0, 0, 800, 480}, 962, 112, 1, -81, 184},
        // Longer: 962 wide, one cy per line.
        {927, 16, {0, 0, 1280, 720}, 962, 128, 2, 159, 296},
        {2000, 14, {0, 0, 1280, 720}, 962, 14 * 3 + 96, 3, 159, 291},
        // Centred in an area with an origin; halves toward zero.
        {32, 16, {100, 50, 393, 300}, 192, 112, 1, 150, 119},
    };
    for (const Case& c : cases) {
        const R::Layout l = R::layout(c.cx, c.cy, 75, 23, c.area);
        EXPECT_EQ(l.width, c.width) << c.cx;
        EXPECT_EQ(l.height, c.height) << c.cx;
        EXPECT_EQ(l.lines, c.lines) << c.cx;
        EXPECT_EQ(l.left, c.left) << c.cx;
        EXPECT_EQ(l.top, c.top) << c.cx;
        EXPECT_EQ(l.textRect, SkinRect(15, 12, c.width - 15, c.height - 50)) << c.cx;
        // "确认" centred, 10 pixels above the bottom edge.
        EXPECT_EQ(l.okRect, SkinRect((c.width - 75) / 2, c.height - 33, (c.width - 75) / 2 + 75, c.height - 10));
    }
}

// The width the box may take, and the lines it must hold, given.
TEST(MessageBoxLayout, AWidestWidthAndTheLinesTheTextWrapsInto) {
    struct Case {
        int cx, maxWidth, atLeastLines;
        int width, lines;
    } cases[] = {
        // Within the width: as without one.
        {300, 760, 1, 336, 1},
        {723, 760, 1, 759, 1},
        // Past it: the width, a line for each share.
        {724, 760, 1, 760, 1},
        {725, 760, 1, 760, 2},
        {2000, 760, 1, 760, 3},
        // More lines asked for than the share.
        {2000, 760, 4, 760, 4},
        // Never narrower than the two buttons.
        {300, 100, 1, 192, 2},
    };
    for (const Case& c : cases) {
        const R::Layout l = R::layout(c.cx, 16, 75, 23, {0, 0, 800, 480}, c.maxWidth, c.atLeastLines);
        EXPECT_EQ(l.width, c.width) << c.cx << " in " << c.maxWidth;
        EXPECT_EQ(l.lines, c.lines) << c.cx << " in " << c.maxWidth;
        EXPECT_EQ(l.height, c.lines > 1 ? 16 * c.lines + 96 : 112) << c.cx << " in " << c.maxWidth;
    }
}

TEST(MessageBoxWrap, OneCharacterPastTheWidthAtATime) {
    SkinTest::Fonts fonts;
    const Skin::SkinFont font = Skin::SkinFont::select(14);
    const auto measure = [&](const std::string& s) { return font.measure(s); };
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 100, {""}},
        {"abcdef", 20, {"ab", "cd", "ef"}},
        {"abcdef", 48, {"abcdef"}},
        // Words are not kept together; a line break is an ordinary character.
        {"ab cd\nef", 24, {"ab ", "cd\n", "ef"}},
        {"\xD6\xD0\xB9\xFA\xC8\xCB", 40, {"\xD6\xD0\xB9\xFA", "\xC8\xCB"}},
        {"a\xD6\xD0" "b", 20, {"a", "\xD6\xD0", "b"}},
        // Wider than the rectangle: a line of its own, and wrapping goes on.
        {"\xD6\xD0" "a\xB9\xFA", 10, {"\xD6\xD0", "a", "\xB9\xFA"}},
    };
    for (const Case& c : cases) EXPECT_EQ(R::wrap(c.text, c.width, measure), c.lines) << c.text;
}

TEST(MessageBoxPaint, LinePitchRule) {
    struct Case {
        int rectHeight, lines, h;
        std::vector<int> tops;
    } cases[] = {
        {50, 1, 16, {12 + 17}},
        {50, 3, 16, {12, 28, 44}},
        // The pitch would be below the line height: h + 2.
        {50, 4, 16, {13, 31, 49, 67}},
        {0, 1, 16, {13}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::lineTops(SkinRect(15, 12, 200, 12 + c.rectHeight), c.lines, c.h), c.tops) << c.lines;
    EXPECT_TRUE(R::lineTops(SkinRect(0, 0, 10, 10), 0, 16).empty());
}

namespace {

class MessageBoxDialogTest : public ::testing::Test {
protected:
    SkinTest::ProgramDir skins;
    SkinTest::Fonts fonts;
};

}  // namespace

TEST_F(MessageBoxDialogTest, InitialisedBoxHasItsButtonTextAndLines) {
    CExMessageBoxDlg box("abc", "");
    box.OnInitDialog(SkinRect(0, 0, 800, 480), skins.path());
    EXPECT_EQ(box.caption(), "\xCC\xE1\xCA\xBE");
    EXPECT_EQ(box.width(), 192);
    EXPECT_EQ(box.height(), 112);
    EXPECT_EQ(box.x(), 304);
    EXPECT_EQ(box.y(), 184);
    EXPECT_EQ(box.okButton()->rect(), SkinRect(58, 79, 133, 102));
    EXPECT_EQ(box.okButton()->caption(), "\xC8\xB7\xC8\xCF");
    EXPECT_FALSE(box.control(CExMessageBoxDlg::kButton2Id)->isVisible());
    EXPECT_FALSE(box.control(CExMessageBoxDlg::kButton3Id)->isVisible());
    EXPECT_EQ(box.lines(), (std::vector<std::string>{"abc"}));
    // The panel skin under the text, the button over it.
    EXPECT_EQ(box.surface().pixel(100, 70), SkinTest::kPanelColour);
    EXPECT_EQ(box.surface().pixel(59, 80), SkinTest::kButtonColour);
    EXPECT_EQ(box.surface().pixel(0, 0), 0u);
}

TEST_F(MessageBoxDialogTest, EnterOkEscapeAndTheDragBand) {
    g_exMessageBoxResult = 0;
    CExMessageBoxDlg escaped("x", "");
    escaped.OnInitDialog(SkinRect(0, 0, 800, 480), skins.path());
    escaped.keyDown(kKeyEscape);
    EXPECT_TRUE(escaped.ended());
    EXPECT_EQ(g_exMessageBoxResult, 0);

    CExMessageBoxDlg entered("x", "");
    entered.OnInitDialog(SkinRect(0, 0, 800, 480), skins.path());
    entered.keyDown(kKeyReturn);
    EXPECT_TRUE(entered.ended());
    EXPECT_EQ(entered.result(), 1);
    EXPECT_EQ(g_exMessageBoxResult, 1);

    CExMessageBoxDlg dragged("x", "");
    dragged.OnInitDialog(SkinRect(0, 0, 800, 480), skins.path());
    // A press lower than 30 pixels: nothing.
    dragged.mouseDown(100, 40, 0);
    dragged.mouseMove(150, 60);
    dragged.mouseUp(150, 60);
    EXPECT_EQ(dragged.x(), 304);
    dragged.mouseDown(100, 29, 5000);
    dragged.mouseMove(150, 60);
    dragged.mouseUp(150, 60);
    EXPECT_EQ(dragged.x(), 354);
    EXPECT_EQ(dragged.y(), 215);
    EXPECT_FALSE(dragged.ended());
    // Clicking OK ends it.
    dragged.mouseDown(60, 80, 9000);
    dragged.mouseUp(60, 80);
    EXPECT_TRUE(dragged.ended());
}

// The box that asks: two buttons side by side, each answering its own
// number; Escape is the second button's answer.
TEST_F(MessageBoxDialogTest, AChoiceBoxAnswersOneOrTwo) {
    const struct {
        const char* how;
        int x, y, key;  // a click at (x, y), or the key when x < 0
        int result;
    } cases[] = {
        {"OK clicked", 0, 0, 0, 1},
        {"the second clicked", 1, 0, 0, 2},
        {"Escape", -1, 0, kKeyEscape, 2},
        {"Enter on OK", -1, 0, kKeyReturn, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        g_exMessageBoxResult = 0;
        CExMessageBoxDlg box("x", "");
        box.setChoice("A", "B");
        box.OnInitDialog(SkinRect(0, 0, 800, 480), skins.path());
        ASSERT_TRUE(box.cancelButton()->isVisible());
        EXPECT_EQ(box.okButton()->caption(), "A");
        EXPECT_EQ(box.cancelButton()->caption(), "B");
        const SkinRect ok = box.okButton()->rect(), cancel = box.cancelButton()->rect();
        EXPECT_LE(ok.right, cancel.left) << "side by side, not over each other";
        EXPECT_GE(ok.left, 0);
        EXPECT_LE(cancel.right, box.width());
        if (c.x < 0) {
            box.keyDown(c.key);
        } else {
            const SkinRect& target = c.x == 0 ? ok : cancel;
            box.mouseDown(target.left + 2, target.top + 2, 0);
            box.mouseUp(target.left + 2, target.top + 2);
        }
        EXPECT_TRUE(box.ended());
        EXPECT_EQ(g_exMessageBoxResult, c.result);
    }
}

// A long question in the 800-pixel game view: the box that asks stays
// inside it with every line of its text inside the box; a notice keeps the
// widest line whatever the view.
TEST_F(MessageBoxDialogTest, ALongQuestionStaysInsideTheGameView) {
    std::string text;
    for (int i = 0; i < 75; ++i) text += "\xD6\xD0";
    const SkinRect view(0, 0, 800, 480);
    const Skin::SkinFont font = Skin::SkinFont::select(CExMessageBoxDlg::kFontSize, Skin::kFontCommon);
    ASSERT_GT(font.measure(text), 800);

    CExMessageBoxDlg asks(text, "");
    asks.setChoice("A", "B");
    asks.OnInitDialog(view, skins.path());
    EXPECT_GE(asks.x(), R::kChoiceMargin);
    EXPECT_LE(asks.x() + asks.width(), 800 - R::kChoiceMargin);
    const R::Layout& l = asks.layoutInfo();
    ASSERT_GT(asks.lines().size(), 1u);
    EXPECT_EQ(static_cast<int>(asks.lines().size()), l.lines);
    std::string rejoined;
    for (const std::string& line : asks.lines()) {
        EXPECT_LE(font.measure(line), l.textRect.width()) << line;
        rejoined += line;
    }
    EXPECT_EQ(rejoined, text);
    const std::vector<int> tops = R::lineTops(l.textRect, l.lines, font.height());
    EXPECT_LE(tops.back() + font.height(), l.textRect.bottom);
    EXPECT_LE(l.textRect.bottom, asks.okButton()->rect().top);
    EXPECT_LE(asks.cancelButton()->rect().right, asks.width());

    CExMessageBoxDlg notice(text, "");
    notice.OnInitDialog(view, skins.path());
    EXPECT_EQ(notice.width(), R::kMaxLineWidth);
}

TEST(ExMessageBoxWithoutWindow, ReturnsAtOnceWithOneLogLineAsATerminalReadsIt) {
    // The box's GBK texts reach the output as UTF-8.
    TestSupport::CaptureStdout out;
    ExMessageBox(u"\u63d0\u793a", u"\u6e38\u620f\u9000\u51fa");
    EXPECT_EQ(out.finish(), "ExMessageBox: \xE6\x8F\x90\xE7\xA4\xBA: \xE6\xB8\xB8\xE6\x88\x8F\xE9\x80\x80\xE5\x87\xBA\n\n");
}

// "小" is D0 A1 in GBK, bytes that make Cyrillic "С" in UTF-8 too: read as
// what they are, GBK.
TEST(ExMessageBoxWithoutWindow, LogsShortGbkTextsThatLookLikeUtf8AsGbk) {
    TestSupport::CaptureStdout out;
    ExMessageBox(std::string("\xCC\xE1\xCA\xBE"), std::string("3\xD0\xA1x"));
    EXPECT_EQ(out.finish(), "ExMessageBox: \xE6\x8F\x90\xE7\xA4\xBA: 3\xE5\xB0\x8Fx\n\n");
}
