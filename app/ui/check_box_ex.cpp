/*
 * Implements a check box that shows one of four cells and a combo box that joins a text entry to a
 * list of rows. The check box derives its shown cell from the checked and hover state when an
 * event arrives, and painting only draws it. The combo box holds its text twice, in the entry and
 * as the control's window text; picks and typing write both, and syncEntry takes over a window
 * text set from elsewhere before the entry is used. Opening the list enlarges the control's own
 * rectangle, and closing restores the saved one.
 */
#include "app/ui/check_box_ex.h"

#include <algorithm>
#include <cstdlib>

#include "app/ui/skin_text.h"

using Skin::SkinRect;

CheckBoxEx::CheckBoxEx(int id, const SkinRect& rect) : SkinControl(id, rect) {}

int CheckBoxEx::cellFor(bool checked, bool hovering) {
    if (checked) return hovering ? 4 : 3;
    return hovering ? 2 : 1;
}

// Cells count from 1 and lie one below another: in a strip 88 high each is 22 high, so cell 3
// covers rows 44 to 66.
SkinRect CheckBoxEx::cellRect(int stripWidth, int stripHeight, int cell) {
    const int h = stripHeight / 4;
    return SkinRect(0, (cell - 1) * h, stripWidth, cell * h);
}

SkinRect CheckBoxEx::textRect(int textWidth) { return SkinRect(22, 1, textWidth + 26, 15); }

SkinRect CheckBoxEx::boxRect(int textWidth) { return SkinRect(0, 0, textWidth + 26, 22); }

void CheckBoxEx::loadStrip(const std::string& path) {
    m_strip = Skin::loadSkinImage(path);
    invalidate();
}

void CheckBoxEx::SetCheck(int check) {
    // Only the value 1 counts as checked; any other value is stored but shows as unchecked.
    m_checked = check;
    // Called while the pointer is over the box: its hover cell shows at once.
    m_shownCell = cellFor(m_checked == 1, true);
    invalidate();
}

void CheckBoxEx::paint(Skin::DialogBackBuffer& canvas) {
    const SkinRect& r = rect();
    const Skin::SkinFont font = Skin::SkinFont::select(12, Skin::kFontCommon);
    const int tw = font.measure(windowText());
    const int cell = m_shownCell;
    if (m_strip.ok()) {
        const SkinRect part = cellRect(m_strip.width(), m_strip.height(), cell);
        canvas.drawImagePart(m_strip, part, r.left, r.top);
        m_cellRight = part.width();
        m_cellBottom = part.height();
    } else {
        // Without the strip's picture the state still shows: a plain box,
        // filled when checked, its border darker under the pointer.
        canvas.fill(SkinRect(r.left + 2, r.top + 4, r.left + 16, r.top + 18), m_hover ? 0xFF1C5180u : 0xFF4F4F4Fu);
        canvas.fill(SkinRect(r.left + 3, r.top + 5, r.left + 15, r.top + 17), 0xFFFFFFFFu);
        if (m_checked == 1) canvas.fill(SkinRect(r.left + 5, r.top + 7, r.left + 13, r.top + 15), 0xFF21A121u);
    }
    const SkinRect text = textRect(tw).offset(r.left, r.top);
    Skin::DrawGdiText(canvas, windowText(), m_textColour, 12, "", 0, 400, text, Skin::DT_SINGLELINE);
}

void CheckBoxEx::onMouseMove(int x, int y) {
    if (!rect().contains(x, y)) {
        if (m_hover) onMouseLeave();
        return;
    }
    // Only the move that enters the box changes the cell and repaints; later moves inside cost
    // nothing.
    if (!m_hover) {
        m_hover = 1;
        m_shownCell = cellFor(m_checked == 1, true);
        invalidate();
    }
}

void CheckBoxEx::onMouseLeave() {
    m_hover = 0;
    m_shownCell = cellFor(m_checked == 1, false);
    invalidate();
}

void CheckBoxEx::onLButtonDown(int, int) { SetCheck(m_checked == 1 ? 0 : 1); }

void CheckBoxEx::onLButtonUp(int x, int y) {
    m_shownCell = cellFor(m_checked == 1, false);
    invalidate();
    // The box tells its dialog as a button does.
    if (rect().contains(x, y)) notifyClick();
}

void ComboBoxEx::resetTool() {
    m_tools.clear();
    m_tools.push_back(m_tooltipText);
}

int ComboBoxEx::AddString(const std::string& text) {
    m_items.push_back(text);
    invalidate();
    return static_cast<int>(m_items.size()) - 1;
}

void ComboBoxEx::SetCurSel(int index) {
    // An index out of range leaves both selection and text alone, while -1 is accepted and empties
    // the text. Neither the click notice nor the edit callback is sent from here.
    if (index < -1 || index >= GetCount()) return;
    m_curSel = index;
    SetText(index >= 0 ? m_items[static_cast<std::size_t>(index)] : std::string());
}

void ComboBoxEx::SetText(const std::string& gbk) {
    // The entry and the window text are set together, so the next syncEntry finds them equal and
    // leaves the caret alone.
    m_entry.setText(gbk);
    m_scrollX = 0;
    setWindowText(gbk);
}

void ComboBoxEx::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_items.erase(m_items.begin() + index);
    // Keeps the selection on the same row: with row 3 selected, deleting row 1 makes it 2.
    // Deleting the selected row clears the selection but leaves the text.
    if (m_curSel == index) m_curSel = -1;
    else if (m_curSel > index) --m_curSel;
    invalidate();
}

void ComboBoxEx::InsertString(int index, const std::string& text) {
    // An index out of range appends. Inserting at or before the selected row moves the selection
    // down by one, and no selection stays at -1.
    if (index < 0 || index > GetCount()) index = GetCount();
    m_items.insert(m_items.begin() + index, text);
    if (m_curSel >= index) ++m_curSel;
    invalidate();
}

void ComboBoxEx::ResetContent() {
    m_items.clear();
    m_curSel = -1;
    invalidate();
}

void ComboBoxEx::syncEntry() {
    // Setting the text moves the caret to the end, so it is done only when the two texts differ.
    if (m_entry.text() != windowText()) m_entry.setText(windowText());
}

void ComboBoxEx::setDropped(bool dropped) {
    // Without this check a second opening would save the enlarged rectangle as the closed one, and
    // a close without an opening would restore a stale one.
    if (dropped == m_dropped) return;
    if (dropped) {
        m_closedRect = rect();
        // Five rows add 5 * 18 = 90 pixels below the box.
        setRect(SkinRect(m_closedRect.left, m_closedRect.top, m_closedRect.right,
                         m_closedRect.bottom + kRowHeight * GetCount()));
    } else {
        setRect(m_closedRect);
    }
    m_dropped = dropped;
}

void ComboBoxEx::paint(Skin::DialogBackBuffer& canvas) {
    syncEntry();
    const SkinRect box = m_dropped ? m_closedRect : rect();
    canvas.fill(box, 0xFF7F9DB9u);
    canvas.fill(SkinRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1), 0xFFFFFFFFu);
    const int arrow = box.height();
    const SkinRect arrowRect(box.right - arrow, box.top + 1, box.right - 1, box.bottom - 1);
    canvas.fill(arrowRect, 0xFFC8D8F0u);
    // A small down-pointing triangle.
    const int cx = (arrowRect.left + arrowRect.right) / 2, cy = (arrowRect.top + arrowRect.bottom) / 2;
    // The rows are 7, 5, 3 and 1 pixels wide, each one starting a pixel further right.
    for (int row = 0; row < 4; ++row)
        canvas.fill(SkinRect(cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row), 0xFF4D6185u);
    const SkinRect textArea(box.left + 4, box.top + 1, arrowRect.left - 2, box.bottom - 1);
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    if (font.usable()) {
        // The caret stays in view as the text grows past the box.
        const int x = entryOffset(m_entry, 0, m_entry.caret(), font);
        // With a text area 100 wide and the caret at 130, the scroll becomes 31 and the caret
        // lands on the last column, 99. The next line scrolls back when the caret is left of the
        // visible part.
        if (x - m_scrollX > textArea.width() - 1) m_scrollX = x - textArea.width() + 1;
        if (x < m_scrollX) m_scrollX = x;
    }
    paintEntryLine(canvas, textArea, m_entry, 0, m_entry.charCount(), m_scrollX,
                   m_editable && hasFocus() && m_caretOn && !m_dropped,
                   hasFocus(), 0xFF000000u);
    if (!m_dropped) return;
    for (int i = 0; i < GetCount(); ++i) {
        const SkinRect row(box.left, box.bottom + i * kRowHeight, box.right, box.bottom + (i + 1) * kRowHeight);
        canvas.fill(row, i == m_curSel ? 0xFF316AC5u : 0xFFFFFFFFu);
        Skin::DrawGdiText(canvas, m_items[static_cast<std::size_t>(i)], i == m_curSel ? 0xFFFFFFu : 0, 12, "", 0,
                          400, SkinRect(row.left + 4, row.top, row.right, row.bottom),
                          Skin::DT_SINGLELINE | Skin::DT_VCENTER);
    }
}

void ComboBoxEx::onMouseMove(int, int) { resetTool(); }

void ComboBoxEx::onLButtonDown(int x, int y) {
    resetTool();
    syncEntry();
    if (m_dropped) {
        const SkinRect& box = m_closedRect;
        if (y >= box.bottom) {
            // With the box ending at 40, a press at y = 60 gives 20 / 18 = 1, the second row.
            const int index = (y - box.bottom) / kRowHeight;
            if (index >= 0 && index < GetCount()) {
                // The row is selected and the list closed before the notice goes out, so its
                // listener sees the final state.
                SetCurSel(index);
                setDropped(false);
                notifyClick();
                return;
            }
        }
        setDropped(false);
        return;
    }
    // The arrow drops the list (anywhere, for a list only); the text part takes the caret.
    if ((!m_editable || x >= rect().right - rect().height()) && GetCount() > 0) {
        setDropped(true);
        return;
    }
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    if (!font.usable()) return;
    // Turns the press into an offset within the text: the 4 pixels are the margin used in paint,
    // and the scroll adds what is hidden on the left.
    const int target = x - (rect().left + 4) + m_scrollX;
    int best = 0, bestDistance = 1 << 30;
    // Runs up to and including the character count, as the caret can stand after the last
    // character. On a tie the earlier position wins.
    for (int i = 0; i <= m_entry.charCount(); ++i) {
        const int d = std::abs(entryOffset(m_entry, 0, i, font) - target);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    m_entry.moveCaret(best, false);
    invalidate();
}

void ComboBoxEx::onKillFocus() { setDropped(false); }

void ComboBoxEx::edited() {
    // Typed text no longer stands for a picked row, even if it happens to match one. Updating the
    // window text keeps syncEntry from resetting the entry and its caret.
    m_curSel = -1;
    setWindowText(m_entry.text());
    if (m_onEditChange) m_onEditChange();
}

bool ComboBoxEx::onKeyDown(int key) {
    syncEntry();
    const int code = key & kKeyCodeMask;
    const bool shift = (key & kKeyShiftFlag) != 0;
    if (code == kKeyHome || code == kKeyEnd) {
        m_entry.moveCaret(code == kKeyHome ? 0 : m_entry.charCount(), shift);
        invalidate();
        return true;
    }
    // Up and Down pick the neighbouring row of the list, as a combo box does.
    if ((code == kKeyUp || code == kKeyDown) && GetCount() > 0) {
        // With nothing selected, both Up and Down pick row 0. At either end of the list the index
        // stays the same, so no notice is sent.
        const int next = code == kKeyUp ? std::max(0, m_curSel - 1) : std::min(GetCount() - 1, m_curSel + 1);
        if (next != m_curSel) {
            SetCurSel(next);
            notifyClick();
        }
        return true;
    }
    if (!m_editable) return false;
    bool changed = false;
    if (!m_entry.key(key, changed)) return false;
    // A key that only moves the caret or the selection needs a repaint but must not clear the
    // picked row.
    if (changed) edited();
    else invalidate();
    return true;
}

void ComboBoxEx::onText(const std::string& gbk) {
    if (!m_editable) return;
    syncEntry();
    if (m_entry.insert(gbk)) edited();
}

void ComboBoxEx::onTick(int64_t nowMs) {
    if (!hasFocus()) return;
    // The first tick with focus flips the caret at once, as m_nextBlink starts at 0; after that it
    // waits kBlinkMs between flips.
    if (nowMs < m_nextBlink) return;
    m_caretOn = !m_caretOn;
    m_nextBlink = nowMs + SkinEdit::kBlinkMs;
    invalidate();
}
