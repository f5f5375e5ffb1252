// The text entry: limits in characters (GBK characters are two bytes),
// digits only, the password mask, caret and selection keys, scrolling of one
// line and of wrapped lines, placing the caret with the pointer; the typed
// text's conversion to GBK and the platform's printable filter.
#include <gtest/gtest.h>

#include "app/ui/skin_edit.h"
#include "platform/window/input_map.h"
#include "tests/app/ui/skin_fixture.h"

using Skin::SkinRect;

namespace {

// "中" and "文" in GBK.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";

TextEntry::Options limited(int chars, bool digits = false) {
    TextEntry::Options o;
    o.maxChars = chars;
    o.digitsOnly = digits;
    return o;
}

bool press(TextEntry& e, int key) {
    bool changed = false;
    e.key(key, changed);
    return changed;
}

}  // namespace

TEST(TextEntry, LimitCountsCharactersAndReplacesTheSelection) {
    TextEntry e(limited(3));
    EXPECT_TRUE(e.insert("a" + kZhong + "bc"));
    EXPECT_EQ(e.text(), "a" + kZhong + "b");
    EXPECT_EQ(e.charCount(), 3);
    EXPECT_FALSE(e.insert("x"));
    // A selected character makes room for one.
    e.setSelection(1, 2);
    EXPECT_TRUE(e.insert(kWen + "y"));
    EXPECT_EQ(e.text(), "a" + kWen + "b");
    EXPECT_EQ(e.caret(), 2);
    // Control characters and a cut lead byte are no characters.
    TextEntry free;
    EXPECT_FALSE(free.insert("\x01\t\x7F"));
    EXPECT_TRUE(free.insert("z\xD6"));
    EXPECT_EQ(free.text(), "z");
}

TEST(TextEntry, DigitsOnlyDropsEverythingElse) {
    TextEntry e(limited(0, true));
    EXPECT_TRUE(e.insert("1a2-" + kZhong + "3"));
    EXPECT_EQ(e.text(), "123");
    EXPECT_FALSE(e.insert("x"));
}

TEST(TextEntry, EditingKeysMoveTheCaretAndEraseWholeCharacters) {
    TextEntry e;
    e.insert("ab" + kZhong + "c");
    EXPECT_EQ(e.caret(), 4);
    EXPECT_TRUE(press(e, kKeyBackspace));
    EXPECT_EQ(e.text(), "ab" + kZhong);
    EXPECT_TRUE(press(e, kKeyBackspace));
    EXPECT_EQ(e.text(), "ab");
    EXPECT_FALSE(press(e, kKeyDelete));  // at the end
    press(e, kKeyLeft);
    press(e, kKeyLeft);
    EXPECT_EQ(e.caret(), 0);
    EXPECT_FALSE(press(e, kKeyBackspace));  // at the start
    EXPECT_TRUE(press(e, kKeyDelete));
    EXPECT_EQ(e.text(), "b");
    // Shift extends; an arrow without it collapses to the selection's side.
    e.setText("hello");
    press(e, kKeyLeft | kKeyShiftFlag);
    press(e, kKeyLeft | kKeyShiftFlag);
    EXPECT_EQ(e.selectionStart(), 3);
    EXPECT_EQ(e.selectionEnd(), 5);
    press(e, kKeyLeft);
    EXPECT_FALSE(e.hasSelection());
    EXPECT_EQ(e.caret(), 3);
    // Ctrl+A, then typing replaces everything; a plain 'A' is no key of the entry.
    press(e, 'A' | kKeyCtrlFlag);
    EXPECT_EQ(e.selectionStart(), 0);
    EXPECT_EQ(e.selectionEnd(), 5);
    bool changed = false;
    EXPECT_FALSE(e.key('A', changed));
    e.insert(kZhong);
    EXPECT_EQ(e.text(), kZhong);
    press(e, 'A' | kKeyCtrlFlag);
    EXPECT_TRUE(press(e, kKeyDelete));
    EXPECT_EQ(e.text(), "");
}

TEST(TextEntry, PasswordShowsOneStarACharacter) {
    TextEntry::Options o;
    o.password = true;
    TextEntry e(o);
    e.insert("a" + kZhong);
    EXPECT_EQ(e.shown(), "**");
    EXPECT_EQ(e.text(), "a" + kZhong);
}

TEST(SkinEditBox, OneLineScrollsToKeepTheCaretInViewAndTheMaskIsPainted) {
    SkinTest::Fonts fonts;
    SkinPanel panel;
    panel.setupSkin(200, 60, "");
    TextEntry::Options o;
    o.password = true;
    auto owned = std::make_unique<SkinEdit>(7, SkinRect(10, 10, 56, 32), o);  // 40 pixels of text
    SkinEdit* edit = owned.get();
    panel.addControl(std::move(owned));
    panel.mouseDown(20, 20, 0);
    panel.mouseUp(20, 20);
    ASSERT_EQ(panel.focus(), edit);
    panel.textInput("abcdefgh");  // 8 x 8 pixels
    EXPECT_EQ(edit->text(), "abcdefgh");
    EXPECT_EQ(edit->windowText(), "abcdefgh");
    EXPECT_EQ(edit->scrollX(), 64 - 39);
    panel.keyDown(kKeyHome);
    EXPECT_EQ(edit->scrollX(), 0);
    // The second star is drawn 8 pixels into the text area (ink at its cell's top-left).
    const Skin::DialogBackBuffer& surface = panel.surface();
    EXPECT_EQ(surface.pixel(21, 13), 0xFF000000u);
    // A press at the right end puts the caret after the last shown star.
    panel.keyDown(kKeyEnd);
    panel.mouseDown(54, 20, 5000);
    panel.mouseUp(54, 20);
    EXPECT_EQ(edit->entry().caret(), 8);
    panel.mouseDown(13, 20, 9000);
    panel.mouseUp(13, 20);
    EXPECT_EQ(edit->entry().caret(), 3);  // the view is scrolled by 25 pixels
}

TEST(SkinEditBox, WrappedLinesScrollWithTheCaretAndUpDownKeepTheColumn) {
    SkinTest::Fonts fonts;
    SkinPanel panel;
    panel.setupSkin(300, 200, "");
    TextEntry::Options o;
    o.multiLine = true;
    // Text area: 6 + 40 + 12 wide -> 40 pixels (5 ASCII characters); 2 rows of 16.
    auto owned = std::make_unique<SkinEdit>(8, SkinRect(0, 0, 3 + 40 + 3 + SkinEdit::kScrollBarWidth, 36), o);
    SkinEdit* edit = owned.get();
    panel.addControl(std::move(owned));
    panel.setFocus(edit);
    int changes = 0;
    edit->setOnChange([&] { ++changes; });
    panel.textInput("abcdefghijkl");
    EXPECT_EQ(changes, 1);
    const auto rows = edit->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], std::make_pair(0, 5));
    EXPECT_EQ(rows[1], std::make_pair(5, 10));
    EXPECT_EQ(rows[2], std::make_pair(10, 12));
    EXPECT_EQ(edit->visibleRows(), 2);
    EXPECT_EQ(edit->firstVisibleRow(), 1);
    panel.keyDown(kKeyUp);
    EXPECT_EQ(edit->entry().caret(), 7);
    panel.keyDown(kKeyUp);
    EXPECT_EQ(edit->entry().caret(), 2);
    EXPECT_EQ(edit->firstVisibleRow(), 0);
    panel.keyDown(kKeyEnd);
    EXPECT_EQ(edit->entry().caret(), 4 + 1);
    // Ctrl+Return breaks the line; Return alone is the dialog's.
    panel.keyDown(kKeyReturn | kKeyCtrlFlag);
    EXPECT_EQ(edit->text(), "abcde\nfghijkl");
    EXPECT_EQ(edit->rows()[0], std::make_pair(0, 6));
}

TEST(TypedText, GbkConversionRefusesCharactersGbkLacks) {
    int refused = -1;
    EXPECT_EQ(typedTextToGbk("a\xE4\xB8\xAD" "b", &refused), "a" + kZhong + "b");
    EXPECT_EQ(refused, 0);
    // U+1F600 and U+0E01 (Thai) have no GBK code.
    EXPECT_EQ(typedTextToGbk("x\xF0\x9F\x98\x80y\xE0\xB8\x81", &refused), "xy");
    EXPECT_EQ(refused, 2);
}

TEST(TypedText, PlatformKeepsPrintableCharactersOfWellFormedText) {
    EXPECT_EQ(Platform::printableUtf8("a\r\x08\xE4\xB8\xAD\x7F"), "a\xE4\xB8\xAD");
    EXPECT_EQ(Platform::printableUtf8("\xC0\x80"), "");   // overlong
    EXPECT_EQ(Platform::printableUtf8("\xE4\xB8"), "");   // cut
    EXPECT_EQ(Platform::characterForKeysym(0x1004E2D), U'\x4E2D');
    EXPECT_EQ(Platform::characterForKeysym(0x41), U'A');
    EXPECT_EQ(Platform::characterForKeysym(0xFF0D), 0u);  // Return
    EXPECT_EQ(Platform::utf8Of(U'\x4E2D'), "\xE4\xB8\xAD");
    EXPECT_EQ(Platform::utf8Of(0xD800), "");
}
