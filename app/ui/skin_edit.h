// app/ui/skin_edit.h
// The program's own text entry. TextEntry is the editing model: GBK text
// counted in characters (one or two bytes each), a caret and a selection,
// the options of an edit box (several lines, password mask, a limit in
// characters, digits only) and the editing keys (Backspace, Delete, the
// arrows, Home, End, Shift with them to select, Ctrl+A to select all).
// SkinEdit is the edit box on a panel: it lays the text out (one line that
// scrolls sideways, or wrapped lines that scroll up and down with a bar),
// draws the selection and a blinking caret, places the caret where it is
// pressed and selects while the pointer is dragged. The account box of the
// login panel uses the same model for its text part.
// Window thread, as the panel that owns them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/skin_panel.h"
#include "app/ui/skin_text.h"

// Key codes of the editing keys (the window's key codes) and the modifier
// flags the panels add to a key code.
constexpr int kKeyBackspace = 0x08;
constexpr int kKeyEnd = 0x23;
constexpr int kKeyHome = 0x24;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyShiftFlag = 0x10000;
constexpr int kKeyCtrlFlag = 0x20000;
constexpr int kKeyCodeMask = 0xFFFF;

// Typed text (UTF-8) as the panels take it: GBK, each character GBK lacks
// refused (left out and counted in `refused`).
std::string typedTextToGbk(const std::string& utf8, int* refused = nullptr);

class TextEntry {
public:
    struct Options {
        bool multiLine = false;
        bool password = false;
        bool digitsOnly = false;
        // Most characters the text takes by typing; 0: no limit.
        int maxChars = 0;
    };

    TextEntry() = default;
    explicit TextEntry(const Options& options) : mOptions(options) {}

    const Options& options() const { return mOptions; }
    void setMaxChars(int chars) { mOptions.maxChars = chars; }

    const std::string& text() const { return mText; }
    // Replaces the text as the program sets it (no limit applied); the caret
    // goes to its end and nothing is selected.
    void setText(const std::string& gbk);
    int charCount() const { return static_cast<int>(mStarts.size()); }
    // Byte offset of a character index (the text's size at the end).
    std::size_t byteAt(int index) const;
    // The text of characters [begin, end).
    std::string slice(int begin, int end) const;

    int caret() const { return mCaret; }
    int anchor() const { return mAnchor; }
    bool hasSelection() const { return mCaret != mAnchor; }
    int selectionStart() const { return mCaret < mAnchor ? mCaret : mAnchor; }
    int selectionEnd() const { return mCaret < mAnchor ? mAnchor : mCaret; }
    // Selects [anchor, caret); -1 stands for the end.
    void setSelection(int anchor, int caret);
    void selectAll() { setSelection(0, -1); }
    // Moves the caret; with `extend` the selection grows from the anchor.
    void moveCaret(int index, bool extend);

    // Typed text: replaces the selection. Characters below a blank, and
    // (digits only) anything but a digit, are dropped; characters past the
    // limit are not taken. True when the text changed.
    bool insert(const std::string& gbk);
    // Line break (several lines only); true when the text changed.
    bool insertLineBreak();
    // An editing key (with its modifier flags). `changed` tells whether the
    // text changed. Up and Down are left to the caller (layout dependent).
    bool key(int key, bool& changed);
    bool eraseSelection();

    // What is drawn for the text: the text, or one '*' a character.
    std::string shown() const;

private:
    void index();

    Options mOptions;
    std::string mText;
    // Byte offset of every character.
    std::vector<std::size_t> mStarts;
    int mCaret = 0;
    int mAnchor = 0;
};

class SkinEdit : public SkinControl {
public:
    static constexpr int kPadding = 3;
    static constexpr int kScrollBarWidth = 12;
    static constexpr int64_t kBlinkMs = 500;
    static constexpr uint32_t kSelectionColour = 0xFF316AC5u;

    SkinEdit(int id, const Skin::SkinRect& rect, const TextEntry::Options& options = TextEntry::Options());

    TextEntry& entry() { return mEntry; }
    const TextEntry& entry() const { return mEntry; }
    const std::string& text() const { return mEntry.text(); }
    void setText(const std::string& gbk);
    void setLimitText(int chars) { mEntry.setMaxChars(chars); }
    // Heard after every change of the text by the player.
    void setOnChange(std::function<void()> onChange) { mOnChange = std::move(onChange); }

    // Rows of the laid-out text as character ranges [first, second).
    std::vector<std::pair<int, int>> rows() const;
    int firstVisibleRow() const { return mFirstRow; }
    int scrollX() const { return mScrollX; }
    int visibleRows() const;
    bool caretShown() const { return hasFocus() && mCaretOn; }
    // The character index nearest to a point (client coordinates).
    int indexAt(int x, int y) const;

    void paint(Skin::DialogBackBuffer& canvas) override;
    void onLButtonDown(int x, int y) override;
    void onLButtonDblClk(int x, int y) override;
    void onLButtonUp(int x, int y) override;
    void onMouseMove(int x, int y) override;
    void onKillFocus() override;
    bool onKeyDown(int key) override;
    void onText(const std::string& gbk) override;
    void onTick(int64_t nowMs) override;
    bool takesFocus() const override { return true; }

private:
    Skin::SkinRect textArea() const;
    void changed();
    // Scrolls so that the caret shows.
    void reveal();
    void caretMoved();

    TextEntry mEntry;
    std::function<void()> mOnChange;
    int mScrollX = 0;
    int mFirstRow = 0;
    bool mCaretOn = true;
    int64_t mNextBlink = 0;
    int64_t mNow = 0;
    bool mSelecting = false;
};

// Draws one line of an entry into `area` of the canvas, scrolled left by
// `scrollX`, with its selection and (when `caret`) the caret; clipped to the
// area. Used by the edit box and the account box.
void paintEntryLine(Skin::DialogBackBuffer& canvas, const Skin::SkinRect& area, const TextEntry& entry, int begin,
                    int end, int scrollX, bool caret, bool focused, uint32_t textColour);
// The x (from the start of the line) of a character index in a line.
int entryOffset(const TextEntry& entry, int begin, int index, const Skin::SkinFont& font);
