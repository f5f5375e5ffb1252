// app/ui/check_box_ex.h
// The skinned check box and the combo box with a tooltip of the login panel.
// CheckBoxEx paints one cell of a four-cell picture strip (unchecked,
// unchecked under the pointer, checked, checked under the pointer) with its
// text beside it; a press toggles it. ComboBoxEx is an account box: a line
// of text that can be typed into, a list that drops down under it, and a
// tooltip whose text the owner sets and that shows from the next pointer
// move on.
// Window thread, as the panel that owns them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/skin_edit.h"
#include "app/ui/skin_panel.h"

class CheckBoxEx : public SkinControl {
public:
    static constexpr const char* kStripPath = "./UI/BTN_CHECK.png";

    CheckBoxEx(int id, const Skin::SkinRect& rect);

    // The cell (1 to 4) for a state.
    static int cellFor(bool checked, bool hovering);
    // The part of a strip of this size that holds the cell.
    static Skin::SkinRect cellRect(int stripWidth, int stripHeight, int cell);
    // Text rectangle (22, 1, tw + 26, 15) and box rectangle (0, 0, tw + 26,
    // 22) for a text tw pixels wide, in the control's own coordinates.
    static Skin::SkinRect textRect(int textWidth);
    static Skin::SkinRect boxRect(int textWidth);

    // Loads the strip (path relative to the working folder).
    void loadStrip(const std::string& path = kStripPath);
    virtual void SetCheck(int check);
    virtual bool GetCheck() const { return m_checked == 1; }
    bool hovering() const { return m_hover != 0; }
    // COLORREF
    void setTextColour(uint32_t colorRef) { m_textColour = colorRef; invalidate(); }
    int shownCell() const { return m_shownCell; }
    // Right and bottom of the cell drawn last.
    int cellRight() const { return m_cellRight; }
    int cellBottom() const { return m_cellBottom; }

    void paint(Skin::DialogBackBuffer& canvas) override;
    void onMouseMove(int x, int y) override;
    void onMouseLeave() override;
    void onLButtonDown(int x, int y) override;
    void onLButtonUp(int x, int y) override;

private:
    Skin::SkinImage m_strip;
    int m_checked = 0;
    uint32_t m_textColour = 0;
    int m_hover = 0;
    int m_cellRight = 0;
    int m_cellBottom = 0;
    int m_shownCell = 1;
};

class ComboBoxEx : public SkinControl {
public:
    // Height of one row of the dropped list.
    static constexpr int kRowHeight = 18;

    ComboBoxEx(int id, const Skin::SkinRect& rect) : SkinControl(id, rect) {}

    void setTooltipText(const std::string& text) { m_tooltipText = text; }
    // The text of the tooltip's tool, set again from the owner's text on
    // every pointer move and press.
    std::string tooltip() const override { return m_tools.empty() ? std::string() : m_tools.front(); }

    int AddString(const std::string& text);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_curSel; }
    // Selects a row and shows its text; -1 clears the selection.
    void SetCurSel(int index);
    const std::string& item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    bool dropped() const { return m_dropped; }
    // The text part: typed, or set by the program (caret at its end).
    void SetText(const std::string& gbk);
    const TextEntry& entry() const { return m_entry; }
    // Heard when the player edits the text (not when a row is picked).
    void setOnEditChange(std::function<void()> onChange) { m_onEditChange = std::move(onChange); }
    void DeleteString(int index);
    void InsertString(int index, const std::string& text);
    void ResetContent();
    // A drop-down list only: the text is the picked row's, never typed.
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    void paint(Skin::DialogBackBuffer& canvas) override;
    void onMouseMove(int x, int y) override;
    void onLButtonDown(int x, int y) override;
    void onKillFocus() override;
    bool takesFocus() const override { return true; }
    bool onKeyDown(int key) override;
    void onText(const std::string& gbk) override;
    void onTick(int64_t nowMs) override;

    static constexpr int kBackspace = kKeyBackspace;

private:
    void resetTool();
    void setDropped(bool dropped);
    // The entry follows a text the program set through the window text.
    void syncEntry();
    void edited();

    std::string m_tooltipText;
    std::vector<std::string> m_tools;
    std::vector<std::string> m_items;
    int m_curSel = -1;
    bool m_dropped = false;
    Skin::SkinRect m_closedRect;
    TextEntry m_entry;
    std::function<void()> m_onEditChange;
    int m_scrollX = 0;
    bool m_caretOn = true;
    int64_t m_nextBlink = 0;
    bool m_editable = true;
};
