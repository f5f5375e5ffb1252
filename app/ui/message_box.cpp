/*
 * Sizes, wraps and shows a modal notice or question, and hands back which button closed it. The Ex
 * functions build the box on their own stack and pass it to PanelLayer, whose callback runs
 * OnInitDialog; that measures the text, makes the buttons and applies the pure geometry rules.
 * Button commands and keys meet in onCommand, which stores the answer in one global before ending
 * the dialog. The Ex functions read that global once the modal run returns, so boxes share a
 * single result.
 */
#include "app/ui/message_box.h"

#include <algorithm>
#include <memory>

#include "app/ui/panel_layer.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

using Skin::SkinRect;

// Stays 0 until a box is answered, and keeps the last answer afterwards unless ExChoiceBox resets
// it.
int g_exMessageBoxResult = 0;

namespace MessageBoxRules {

// Works from the one-line text size. With 75 pixel buttons and a 14 pixel font, a text of 100
// gives wide = 136, one line and a box of 192 x 110; a text of 2000 gives wide = 2036, three lines
// and a box of 962 x 138.
Layout layout(int cx, int cy, int buttonWidth, int buttonHeight, const SkinRect& area, int maxWidth,
              int atLeastLines) {
    Layout l;
    const int buttonsWidth = 2 * buttonWidth + 42;
    // The box must hold two buttons, so this minimum wins even over a narrower area; it also keeps
    // the divisor below positive for ordinary button sizes.
    if (maxWidth < buttonsWidth) maxWidth = buttonsWidth;
    const int wide = cx + 36;
    l.lines = wide <= 0 ? 1 : (wide + maxWidth - 1) / maxWidth;
    if (l.lines < atLeastLines) l.lines = atLeastLines;
    l.height = l.lines > 1 ? cy * l.lines + 96 : cy + 96;
    l.width = buttonsWidth;
    if (wide > buttonsWidth) l.width = wide < maxWidth ? wide : maxWidth;
    // Halves are rounded toward zero, as integer division does.
    l.left = (area.width() - l.width) / 2 + area.left;
    l.top = (area.height() - l.height) / 2 + area.top;
    // The text ends 50 pixels above the bottom edge, while a 23 pixel button starts 33 above it,
    // which leaves 17 between them.
    l.textRect = SkinRect(15, 12, l.width - 15, l.height - 50);
    const int okLeft = (l.width - buttonWidth) / 2;
    const int okTop = l.height - buttonHeight - 10;
    l.okRect = SkinRect(okLeft, okTop, okLeft + buttonWidth, okTop + buttonHeight);
    return l;
}

// Grows a line by whole characters, so a double-byte one is never split, and measures the whole
// line again each time. With width 14 and characters 7 wide, "abc" becomes "ab" and "c".
std::vector<std::string> wrap(const std::string& text, int width,
                              const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Skin::SkinFont::charLength(text, i);
        const std::string ch = text.substr(i, n);
        i += n;
        current += ch;
        // A line always keeps its first character, so wrapping always advances.
        if (current.size() > ch.size() && measure(current) > width) {
            lines.push_back(current.substr(0, current.size() - ch.size()));
            current = ch;
        }
    }
    // Pushed even when empty, so the result has at least one line, also for an empty text.
    lines.push_back(current);
    return lines;
}

// For a text rectangle from 12 to 88 with three lines of height 14, the pitch is 76 / 3 = 25 and
// the tops are 17, 42 and 67. If the lines do not fit, the pitch becomes 16 and they run on below
// the rectangle.
std::vector<int> lineTops(const SkinRect& textRect, int lines, int lineHeight) {
    std::vector<int> tops;
    if (lines <= 0) return tops;
    int pitch = textRect.height() / lines;
    if (pitch < lineHeight) pitch = lineHeight + 2;
    int y = textRect.top + (pitch - lineHeight) / 2;
    for (int i = 0; i < lines; ++i, y += pitch) tops.push_back(y);
    return tops;
}

}  // namespace MessageBoxRules

CExMessageBoxDlg::CExMessageBoxDlg(const std::string& text, const std::string& caption) : m_text(text) {
    setCaption(caption.empty() ? std::string("\xCC\xE1\xCA\xBE") : caption);
}

void CExMessageBoxDlg::setChoice(const std::string& okCaption, const std::string& cancelCaption) {
    m_okCaption = okCaption;
    m_cancelCaption = cancelCaption;
}

// The steps depend on each other: the buttons must exist before the layout, which uses their size,
// and the layout must be final before the box is moved and skinned and the buttons are placed.
void CExMessageBoxDlg::OnInitDialog(const SkinRect& area, const std::string& programDir) {
    const Skin::SkinFont font = Skin::SkinFont::select(kFontSize, Skin::kFontCommon);
    const int cx = font.measure(m_text);
    const int cy = font.height();

    auto makeButton = [&](int id) {
        auto button = std::make_unique<CBtnBF>(id, SkinRect(0, 0, MessageBoxRules::kButtonWidth,
                                                             MessageBoxRules::kButtonHeight));
        button->SetImages("./UI/button.png", "./UI/button.png", "./UI/button_down.png", "", "");
        // addControl is given the ownership; the members keep plain pointers to buttons that the
        // panel holds.
        return static_cast<CBtnBF*>(addControl(std::move(button)));
    };
    m_ok = makeButton(kOkId);
    m_cancel = makeButton(kButton2Id);
    // This visibility is more than looks: onCommand and the Escape key test it to know whether the
    // box asks.
    m_cancel->setVisible(!m_cancelCaption.empty());
    makeButton(kButton3Id)->setVisible(false);

    const int bw = m_ok->rect().width();
    const int bh = m_ok->rect().height();
    const auto measure = [&](const std::string& s) { return font.measure(s); };
    const bool asks = !m_cancelCaption.empty();
    // In a view 800 wide a question is at most min(962, 760) = 760 wide; a plain notice is not
    // limited by the view.
    const int widest = asks ? std::min(MessageBoxRules::kMaxLineWidth, area.width() - 2 * MessageBoxRules::kChoiceMargin)
                            : MessageBoxRules::kMaxLineWidth;
    m_layout = MessageBoxRules::layout(cx, cy, bw, bh, area, widest);
    // The lines stay valid if the layout is computed again below, since a larger line count
    // changes the height and top but not the width.
    m_lines = MessageBoxRules::wrap(m_text, m_layout.textRect.width(), measure);
    // Wrapping a character at a time may take a line more than the width's share.
    if (asks && static_cast<int>(m_lines.size()) > m_layout.lines)
        m_layout = MessageBoxRules::layout(cx, cy, bw, bh, area, widest, static_cast<int>(m_lines.size()));
    moveTo(m_layout.left, m_layout.top);
    setupSkin(m_layout.width, m_layout.height, programDir);

    m_ok->setCaption(m_okCaption.empty() ? std::string("\xC8\xB7\xC8\xCF") : m_okCaption);
    m_ok->setRect(m_layout.okRect);
    if (!m_cancelCaption.empty()) {
        // The two buttons side by side, centred where OK alone would be.
        const int gap = 20;
        // In the narrowest box, 192 wide with 75 pixel buttons, left is (192 - 150 - 20) / 2 = 11,
        // so OK spans 11 to 86 and the second button 106 to 181.
        const int left = (m_layout.width - 2 * bw - gap) / 2;
        const SkinRect& one = m_layout.okRect;
        m_ok->setRect(SkinRect(left, one.top, left + bw, one.bottom));
        m_cancel->setRect(SkinRect(left + bw + gap, one.top, left + 2 * bw + gap, one.bottom));
        m_cancel->setCaption(m_cancelCaption);
    }
    // With the focus on OK, Enter answers the box without the mouse.
    setFocus(m_ok);
    invalidate();
}

void CExMessageBoxDlg::paintContent(Skin::DialogBackBuffer& canvas) {
    const Skin::SkinFont font = Skin::SkinFont::select(kFontSize, Skin::kFontCommon);
    if (!font.usable()) return;
    const int h = font.measure("\xD6\xD0\xB9\xFA") > 0 ? font.height() : 0;
    const std::vector<int> tops = MessageBoxRules::lineTops(m_layout.textRect, static_cast<int>(m_lines.size()), h);
    // The text colour also holds red in its lowest byte; the default 0 is opaque black.
    const uint32_t colour = Skin::argb(255, m_textColour & 0xFF, (m_textColour >> 8) & 0xFF, (m_textColour >> 16) & 0xFF);
    for (std::size_t i = 0; i < m_lines.size() && i < tops.size(); ++i)
        font.draw(canvas, m_layout.textRect.left, tops[i], m_lines[i], colour);
}

// The result is stored before endDialog so that it is in place when the modal run returns.
// Commands of a hidden second button, and of the third button, change nothing.
void CExMessageBoxDlg::onCommand(int id) {
    if (id == kButton2Id && m_cancel && m_cancel->isVisible()) {
        g_exMessageBoxResult = 2;
        endDialog(2);
        return;
    }
    if (id != kOkId) return;
    g_exMessageBoxResult = 1;
    endDialog(1);
}

// Escape answers here only in a box that asks; otherwise SkinPanel handles it. Enter is left
// unhandled when the focus is on neither answering button.
bool CExMessageBoxDlg::preTranslateKey(int key) {
    if (key == kKeyEscape && m_cancel && m_cancel->isVisible()) {
        onCommand(kButton2Id);
        return true;
    }
    if (key == kKeyReturn) {
        SkinControl* f = focus();
        if (f && (f->id() == kOkId || f->id() == kButton2Id)) {
            onCommand(f->id());
            return true;
        }
        return false;
    }
    return SkinPanel::preTranslateKey(key);
}

void CExMessageBoxDlg::onLButtonDown(int x, int y) {
    if (y < 30) beginDrag(x, y);
}

int ExMessageBox(const std::string& caption, const std::string& text) {
    PanelLayer& layer = PanelLayer::instance();
    if (!layer.canShow()) {
        Korrin::logPrint("ExMessageBox", "%s: %s", Platform::gbkAsUtf8(caption).c_str(),
                         Platform::gbkAsUtf8(text).c_str());
        // No box was answered here, so this is the previous box's result, or 0 if there was none.
        return g_exMessageBoxResult;
    }
    CExMessageBoxDlg box(text, caption);
    // Measuring reads the font libraries, which belong to the window thread.
    layer.runModal(box, [&box](const Skin::SkinRect& area, const std::string& programDir) {
        box.OnInitDialog(area, programDir);
    });
    return g_exMessageBoxResult;
}

int ExMessageBox(const std::u16string& caption, const std::u16string& text) {
    std::string gbkCaption, gbkText;
    Platform::utf16ToGbk(caption, gbkCaption, Platform::Unmappable::kQuestionMark);
    Platform::utf16ToGbk(text, gbkText, Platform::Unmappable::kQuestionMark);
    return ExMessageBox(gbkCaption, gbkText);
}

int ExChoiceBox(const std::string& caption, const std::string& text, const std::string& okCaption,
                 const std::string& cancelCaption) {
    PanelLayer& layer = PanelLayer::instance();
    if (!layer.canShow()) {
        Korrin::logPrint("ExChoiceBox", "%s: %s (no box shown)", Platform::gbkAsUtf8(caption).c_str(),
                         Platform::gbkAsUtf8(text).c_str());
        // A plain 0 instead of the shared result, so an earlier answer cannot pass for a choice
        // made here.
        return 0;
    }
    CExMessageBoxDlg box(text, caption);
    box.setChoice(okCaption, cancelCaption);
    // Without this reset, a box closed unanswered would return an earlier box's 1 and read as OK.
    g_exMessageBoxResult = 0;
    layer.runModal(box, [&box](const Skin::SkinRect& area, const std::string& programDir) {
        box.OnInitDialog(area, programDir);
    });
    return g_exMessageBoxResult;
}
