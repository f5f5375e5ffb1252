/*
 * Edits GBK text in a field of one or more rows. TextEntry holds the text and counts caret, anchor
 * and limits in characters, with mStarts leading from a character to its byte; SkinEdit turns keys
 * and mouse positions into calls on it, then scrolls and repaints. An edit goes through changed(),
 * which also updates the window text and tells mOnChange, while a mere caret move goes through
 * caretMoved(). Rows are worked out from the text on each use, so no wrapping is stored.
 */
#include "app/ui/skin_edit.h"

#include "platform/text/gbk_text.h"

#include <algorithm>
#include <cstdlib>

using Skin::SkinFont;
using Skin::SkinRect;

namespace {

constexpr int kFontSize = 12;
constexpr uint32_t kBorderColour = 0xFF7F9DB9u;
constexpr uint32_t kFieldColour = 0xFFFFFFFFu;
constexpr uint32_t kTextColour = 0xFF000000u;
constexpr uint32_t kTrackColour = 0xFFE4E4E4u;
constexpr uint32_t kThumbColour = 0xFF9DB0CCu;

// Byte offset in what is drawn of a character index.
std::size_t shownByte(const TextEntry& entry, int index) {
    // A password is drawn as one star per character, so index 2 is byte 2 there, whatever bytes
    // the real characters take.
    return entry.options().password ? static_cast<std::size_t>(index) : entry.byteAt(index);
}

}  // namespace

// Converts one character at a time, so that one without a GBK form drops out alone and is counted
// in refused, rather than failing the whole text.
std::string typedTextToGbk(const std::string& utf8, int* refused) {
    std::string out;
    int refusedCount = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 0xE4 shifted right by 4 is 0xE, so 3 bytes form the
        // character. The next line cuts a sequence that runs past the end.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        len = std::min(len, utf8.size() - i);
        std::string gbk;
        if (Platform::utf8ToGbkText(utf8.substr(i, len), gbk, Platform::Unmappable::kRefuse) && !gbk.empty()) {
            out += gbk;
        } else {
            ++refusedCount;
        }
        i += len;
    }
    if (refused) *refused = refusedCount;
    return out;
}

// Must run after each change of mText, since byteAt reads the offsets kept here. One ASCII letter,
// a two-byte character and another letter give 0, 1 and 3.
void TextEntry::index() {
    mStarts.clear();
    for (std::size_t i = 0; i < mText.size(); i += SkinFont::charLength(mText, i)) mStarts.push_back(i);
}

// Takes the text as it is: the length limit and the digit filter apply to insert, not here.
void TextEntry::setText(const std::string& gbk) {
    mText = gbk;
    index();
    mCaret = mAnchor = charCount();
}

std::size_t TextEntry::byteAt(int i) const {
    if (i <= 0) return 0;
    if (i >= charCount()) return mText.size();
    return mStarts[static_cast<std::size_t>(i)];
}

std::string TextEntry::slice(int begin, int end) const {
    const std::size_t b = byteAt(begin), e = byteAt(end);
    return e > b ? mText.substr(b, e - b) : std::string();
}

void TextEntry::setSelection(int anchor, int caret) {
    const int n = charCount();
    // A negative position means the end, not the start: (0, -1) in a text of 5 characters selects
    // 0 to 5.
    auto clamp = [n](int v) { return v < 0 || v > n ? n : v; };
    mAnchor = clamp(anchor);
    mCaret = clamp(caret);
}

void TextEntry::moveCaret(int i, bool extend) {
    mCaret = std::max(0, std::min(i, charCount()));
    if (!extend) mAnchor = mCaret;
}

bool TextEntry::eraseSelection() {
    if (!hasSelection()) return false;
    const int start = selectionStart();
    mText.erase(byteAt(start), byteAt(selectionEnd()) - byteAt(start));
    index();
    mCaret = mAnchor = start;
    return true;
}

bool TextEntry::insert(const std::string& gbk) {
    std::string taken;
    int count = 0;
    // The selection is going to be replaced, so its characters free room: a limit of 10 with 8
    // characters, 3 of them selected, leaves 5. Here -1 stands for no limit.
    const int room = mOptions.maxChars > 0 ? mOptions.maxChars - (charCount() - (selectionEnd() - selectionStart()))
                                           : -1;
    for (std::size_t i = 0; i < gbk.size(); i += SkinFont::charLength(gbk, i)) {
        const std::size_t len = SkinFont::charLength(gbk, i);
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        // A lone lead byte at the end is no character.
        if (lead >= 0x80 && len < 2) continue;
        // Drops control characters, line breaks among them; a typed break comes in through
        // insertLineBreak.
        if (lead < 0x20 || lead == 0x7F) continue;
        if (mOptions.digitsOnly && (lead < '0' || lead > '9')) continue;
        if (room >= 0 && count >= room) break;
        taken.append(gbk, i, len);
        ++count;
    }
    // The selection is erased only after this test, so input with nothing usable in it leaves the
    // selected text alone.
    if (taken.empty()) return false;
    eraseSelection();
    const std::size_t at = byteAt(mCaret);
    mText.insert(at, taken);
    index();
    mCaret = mAnchor = mCaret + count;
    return true;
}

bool TextEntry::insertLineBreak() {
    if (!mOptions.multiLine) return false;
    if (mOptions.maxChars > 0 && charCount() - (selectionEnd() - selectionStart()) >= mOptions.maxChars) return false;
    eraseSelection();
    mText.insert(byteAt(mCaret), "\n");
    index();
    mCaret = mAnchor = mCaret + 1;
    return true;
}

// The result says whether the key was taken, and changed whether the text differs: Backspace at
// the very start is taken but changes nothing.
bool TextEntry::key(int key, bool& changed) {
    changed = false;
    const bool shift = (key & kKeyShiftFlag) != 0;
    const bool ctrl = (key & kKeyCtrlFlag) != 0;
    switch (key & kKeyCodeMask) {
    case 'A':
        if (!ctrl) return false;
        selectAll();
        return true;
    case kKeyBackspace:
        if (eraseSelection()) {
            changed = true;
        } else if (mCaret > 0) {
            // Selects the character before the caret and erases that, which removes both bytes of
            // a two-byte character.
            mAnchor = mCaret - 1;
            changed = eraseSelection();
        }
        return true;
    case kKeyDelete:
        if (eraseSelection()) {
            changed = true;
        } else if (mCaret < charCount()) {
            mAnchor = mCaret + 1;
            changed = eraseSelection();
        }
        return true;
    case kKeyLeft:
        if (hasSelection() && !shift) moveCaret(selectionStart(), false);
        else moveCaret(mCaret - 1, shift);
        return true;
    case kKeyRight:
        if (hasSelection() && !shift) moveCaret(selectionEnd(), false);
        else moveCaret(mCaret + 1, shift);
        return true;
    default:
        return false;
    }
}

std::string TextEntry::shown() const {
    return mOptions.password ? std::string(static_cast<std::size_t>(charCount()), '*') : mText;
}

int entryOffset(const TextEntry& entry, int begin, int index, const SkinFont& font) {
    const std::string shown = entry.shown();
    return font.measure(shown, shownByte(entry, begin), shownByte(entry, index));
}

void paintEntryLine(Skin::DialogBackBuffer& canvas, const SkinRect& area, const TextEntry& entry, int begin,
                    int end, int scrollX, bool caret, bool focused, uint32_t textColour) {
    if (area.empty()) return;
    const SkinFont font = SkinFont::select(kFontSize);
    const int lineHeight = font.usable() ? font.height() : kFontSize;
    // Drawn apart first so that nothing leaves the area.
    Skin::DialogBackBuffer line(area.width(), area.height(), 0);
    const std::string shown = entry.shown();
    const int top = std::max(0, (area.height() - lineHeight) / 2);
    const int selBegin = std::max(begin, entry.selectionStart());
    const int selEnd = std::min(end, entry.selectionEnd());
    int x = -scrollX;
    for (int i = begin; i < end; ++i) {
        const std::size_t b = shownByte(entry, i), e = shownByte(entry, i + 1);
        const std::string ch = shown.substr(b, e - b);
        const int w = font.usable() ? font.measure(ch) : 0;
        const bool selected = focused && i >= selBegin && i < selEnd;
        if (ch != "\n") {
            if (selected) line.fill(SkinRect(x, top, x + w, top + lineHeight), SkinEdit::kSelectionColour);
            if (font.usable()) font.draw(line, x, top, ch, selected ? 0xFFFFFFFFu : textColour);
        }
        x += w;
    }
    // The caret may stand after the last character, hence end is included. Where one row's end is
    // the next one's begin, the caller's caret flag decides which row draws it.
    if (caret && entry.caret() >= begin && entry.caret() <= end) {
        const int cx = (font.usable() ? entryOffset(entry, begin, entry.caret(), font) : 0) - scrollX;
        line.fill(SkinRect(cx, top, cx + 1, top + lineHeight), 0xFF000000u);
    }
    canvas.drawImagePart(line.image(), SkinRect(0, 0, area.width(), area.height()), area.left, area.top);
}

SkinEdit::SkinEdit(int id, const SkinRect& rect, const TextEntry::Options& options)
    : SkinControl(id, rect), mEntry(options) {}

// Resets the scrolling and does not call mOnChange, which reports edits made in the field.
void SkinEdit::setText(const std::string& gbk) {
    mEntry.setText(gbk);
    setWindowText(gbk);
    mScrollX = 0;
    mFirstRow = 0;
    reveal();
}

SkinRect SkinEdit::textArea() const {
    const SkinRect& r = rect();
    const int bar = mEntry.options().multiLine ? kScrollBarWidth : 0;
    return SkinRect(r.left + kPadding, r.top + 2, r.right - kPadding - bar, r.bottom - 2);
}

// Gives half-open character ranges that follow one another without gaps, at least one even for
// empty text, which rowOf and indexAt rely on. With room for 20 pixels and characters 8 wide,
// "abc", a break and "d" give 0-2, 2-4 and 4-5.
std::vector<std::pair<int, int>> SkinEdit::rows() const {
    std::vector<std::pair<int, int>> out;
    const int n = mEntry.charCount();
    if (!mEntry.options().multiLine) {
        out.emplace_back(0, n);
        return out;
    }
    const SkinFont font = SkinFont::select(kFontSize);
    const int width = textArea().width();
    const std::string shown = mEntry.shown();
    int begin = 0, x = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t b = shownByte(mEntry, i), e = shownByte(mEntry, i + 1);
        if (shown.compare(b, e - b, "\n") == 0) {
            // The break ends its row; the next row starts after it.
            out.emplace_back(begin, i + 1);
            begin = i + 1;
            x = 0;
            continue;
        }
        const int w = font.usable() ? font.measure(shown, b, e) : 0;
        // A character wider than the field still gets a row; without the second test an empty row
        // would come before it.
        if (x + w > width && i > begin) {
            out.emplace_back(begin, i);
            begin = i;
            x = 0;
        }
        x += w;
    }
    out.emplace_back(begin, n);
    return out;
}

int SkinEdit::visibleRows() const {
    const SkinFont font = SkinFont::select(kFontSize);
    const int h = font.usable() ? font.height() : kFontSize;
    return std::max(1, textArea().height() / h);
}

namespace {

// The row that holds the caret: a caret at the end of a wrapped row, or
// after a row's line break, belongs to the next row.
int rowOf(const std::vector<std::pair<int, int>>& rows, int caret, const TextEntry&) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (caret >= rows[r].first && caret < rows[r].second) return static_cast<int>(r);
    }
    // A caret at the end of the text lies in no range and falls to the last row.
    return static_cast<int>(rows.size()) - 1;
}

}  // namespace

void SkinEdit::reveal() {
    const SkinFont font = SkinFont::select(kFontSize);
    if (!font.usable()) return;
    const SkinRect area = textArea();
    if (!mEntry.options().multiLine) {
        const int x = entryOffset(mEntry, 0, mEntry.caret(), font);
        // The caret takes one pixel: at 130 in an area 100 wide the scroll becomes 31, which puts
        // it at 99, the last column.
        if (x - mScrollX > area.width() - 1) mScrollX = x - area.width() + 1;
        if (x < mScrollX) mScrollX = x;
        // No empty room to the right of the text while it could show more.
        const int total = entryOffset(mEntry, 0, mEntry.charCount(), font);
        // Say that text shrinks from 130 to 110 pixels at scroll 31: 79 is less than 99, so the
        // scroll falls to 11.
        if (mScrollX > 0 && total - mScrollX < area.width() - 1) mScrollX = std::max(0, total - area.width() + 1);
        return;
    }
    const auto all = rows();
    const int row = rowOf(all, mEntry.caret(), mEntry);
    const int visible = visibleRows();
    if (row < mFirstRow) mFirstRow = row;
    if (row >= mFirstRow + visible) mFirstRow = row - visible + 1;
    // The inner bound is negative when the rows fit with room to spare, so the outer max must come
    // last.
    mFirstRow = std::max(0, std::min(mFirstRow, static_cast<int>(all.size()) - visible));
}

int SkinEdit::indexAt(int x, int y) const {
    const SkinFont font = SkinFont::select(kFontSize);
    if (!font.usable()) return mEntry.charCount();
    const SkinRect area = textArea();
    const auto all = rows();
    int row = 0;
    if (mEntry.options().multiLine) {
        row = mFirstRow + (y - area.top) / font.height();
        row = std::max(0, std::min(row, static_cast<int>(all.size()) - 1));
    }
    const int begin = all[static_cast<std::size_t>(row)].first;
    int end = all[static_cast<std::size_t>(row)].second;
    // A click right of a broken row puts the caret before the break, not at the start of the next
    // row.
    if (end > begin && mEntry.slice(end - 1, end) == "\n") --end;
    const int target = x - area.left + (mEntry.options().multiLine ? 0 : mScrollX);
    int best = begin, bestDistance = 1 << 30;
    for (int i = begin; i <= end; ++i) {
        const int d = std::abs(entryOffset(mEntry, begin, i, font) - target);
        // Picks the nearest gap between characters; a tie keeps the earlier one. With characters 8
        // wide, target 5 gives the gap at 8 and target 4 the one at 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void SkinEdit::paint(Skin::DialogBackBuffer& canvas) {
    const SkinRect& r = rect();
    canvas.fill(r, kBorderColour);
    canvas.fill(SkinRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), isEnabled() ? kFieldColour : 0xFFF0F0F0u);
    const SkinRect area = textArea();
    const bool caret = caretShown();
    if (!mEntry.options().multiLine) {
        paintEntryLine(canvas, area, mEntry, 0, mEntry.charCount(), mScrollX, caret, hasFocus(), kTextColour);
        return;
    }
    const SkinFont font = SkinFont::select(kFontSize);
    const int h = font.usable() ? font.height() : kFontSize;
    const auto all = rows();
    const int caretRow = rowOf(all, mEntry.caret(), mEntry);
    const int visible = visibleRows();
    for (int row = mFirstRow; row < static_cast<int>(all.size()) && row < mFirstRow + visible; ++row) {
        const SkinRect line(area.left, area.top + (row - mFirstRow) * h, area.right, area.top + (row - mFirstRow + 1) * h);
        const auto& range = all[static_cast<std::size_t>(row)];
        paintEntryLine(canvas, line, mEntry, range.first, range.second, 0, caret && row == caretRow, hasFocus(),
                       kTextColour);
    }
    // The scroll bar: the thumb shows which part of the rows is in view.
    const SkinRect track(r.right - 1 - kScrollBarWidth, r.top + 1, r.right - 1, r.bottom - 1);
    canvas.fill(track, kTrackColour);
    // At least the visible count, so that a short text fills the track exactly. For 10 rows, 4
    // visible, first row 3 and a track 100 high the thumb runs from 30 to 70.
    const int total = std::max(static_cast<int>(all.size()), visible);
    const int thumbTop = track.top + track.height() * mFirstRow / total;
    const int thumbBottom = track.top + track.height() * (mFirstRow + visible) / total;
    canvas.fill(SkinRect(track.left + 2, thumbTop, track.right - 2, std::max(thumbBottom, thumbTop + 4)), kThumbColour);
}

void SkinEdit::changed() {
    setWindowText(mEntry.text());
    caretMoved();
    // Comes last, so the callback finds the window text and the scrolling up to date.
    if (mOnChange) mOnChange();
}

void SkinEdit::caretMoved() {
    reveal();
    // Restarts the blink with the caret showing, so it stays in sight while typing.
    mCaretOn = true;
    mNextBlink = mNow + kBlinkMs;
    invalidate();
}

void SkinEdit::onLButtonDown(int x, int y) {
    mEntry.moveCaret(indexAt(x, y), false);
    mSelecting = true;
    caretMoved();
}

void SkinEdit::onLButtonDblClk(int, int) {
    mEntry.selectAll();
    // Otherwise a small move before the release would shrink the selection again.
    mSelecting = false;
    caretMoved();
}

void SkinEdit::onLButtonUp(int, int) { mSelecting = false; }

void SkinEdit::onMouseMove(int x, int y) {
    if (!mSelecting) return;
    const int i = indexAt(x, y);
    if (i == mEntry.caret()) return;
    mEntry.moveCaret(i, true);
    caretMoved();
}

void SkinEdit::onKillFocus() {
    mSelecting = false;
    invalidate();
}

bool SkinEdit::onKeyDown(int key) {
    const int code = key & kKeyCodeMask;
    const bool shift = (key & kKeyShiftFlag) != 0;
    if (mEntry.options().multiLine && (code == kKeyUp || code == kKeyDown || code == kKeyHome || code == kKeyEnd)) {
        const SkinFont font = SkinFont::select(kFontSize);
        const auto all = rows();
        const int row = rowOf(all, mEntry.caret(), mEntry);
        const auto& range = all[static_cast<std::size_t>(row)];
        int lineEnd = range.second;
        if (lineEnd > range.first && mEntry.slice(lineEnd - 1, lineEnd) == "\n") --lineEnd;
        if (code == kKeyHome) {
            mEntry.moveCaret((key & kKeyCtrlFlag) ? 0 : range.first, shift);
        } else if (code == kKeyEnd) {
            mEntry.moveCaret((key & kKeyCtrlFlag) ? mEntry.charCount() : lineEnd, shift);
        } else {
            const int target = row + (code == kKeyUp ? -1 : 1);
            if (target < 0 || target >= static_cast<int>(all.size())) return true;
            // The pixel offset, not the character count, is carried over to the other row, and it
            // is taken afresh from the caret at each press.
            const int x = font.usable() ? entryOffset(mEntry, range.first, mEntry.caret(), font) : 0;
            const SkinRect area = textArea();
            const int h = font.usable() ? font.height() : kFontSize;
            const int keep = mFirstRow;
            // indexAt adds mFirstRow to the row it derives from y. With 0 there, area.top + target
            // * h lands on row target; the scroll is restored before caretMoved uses it.
            mFirstRow = 0;
            const int i = indexAt(area.left + x, area.top + target * h);
            mFirstRow = keep;
            mEntry.moveCaret(i, shift);
        }
        caretMoved();
        return true;
    }
    if (code == kKeyHome || code == kKeyEnd) {
        mEntry.moveCaret(code == kKeyHome ? 0 : mEntry.charCount(), shift);
        caretMoved();
        return true;
    }
    // Plain Return is not taken: mEntry.key refuses it further down and false goes back to the
    // caller.
    if (code == kKeyReturn && (key & kKeyCtrlFlag) && mEntry.options().multiLine) {
        if (mEntry.insertLineBreak()) changed();
        return true;
    }
    bool textChanged = false;
    if (!mEntry.key(key, textChanged)) return false;
    if (textChanged) changed();
    else caretMoved();
    return true;
}

void SkinEdit::onText(const std::string& gbk) {
    if (mEntry.insert(gbk)) changed();
}

void SkinEdit::onTick(int64_t nowMs) {
    mNow = nowMs;
    if (!hasFocus()) return;
    // Zero means no blink is planned yet; the first tick with focus starts an interval without
    // toggling.
    if (mNextBlink == 0) mNextBlink = nowMs + kBlinkMs;
    if (nowMs < mNextBlink) return;
    mCaretOn = !mCaretOn;
    mNextBlink = nowMs + kBlinkMs;
    invalidate();
}
