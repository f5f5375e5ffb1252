/*
 * Turns mouse and focus events into state flags and draws the button from them. The handlers set
 * the flags and call invalidate(); a later paint() picks the colours and passes them to
 * DrawButton, where CBtnBF chooses its picture and places the caption. SetImages loads the
 * pictures DrawButton uses.
 */
#include "app/ui/skin_button.h"

#include "app/ui/check_log.h"
#include "app/ui/skin_text.h"

using Skin::SkinRect;

void CBarButton::RedrawOnLeave() {
    m_hovering = false;
    invalidate();
}

void CBarButton::DrawButton(Skin::DialogBackBuffer&, const SkinRect&, uint32_t, uint32_t, uint32_t) {}

void CBarButton::paint(Skin::DialogBackBuffer& canvas) {
    m_focused = hasFocus();
    // Hover wins over focus, but not while the button is held down.
    if (m_hovering && !m_pressed) DrawButton(canvas, rect(), m_hoverTextColour, m_hoverFill, m_hoverFill);
    else if (m_focused) DrawButton(canvas, rect(), m_textColour, m_focusFill1, m_focusFill2);
    else DrawButton(canvas, rect(), m_textColour, m_normalFill1, m_normalFill2);
}

void CBarButton::onMouseMove(int, int) {
    if (!m_hovering && !m_pressed) {
        m_hovering = true;
        invalidate();
    }
}

CBtnBF::CBtnBF(int id, const SkinRect& rect) : CBarButton(id, rect) {
    m_textColour = 0xFF555555u;
    m_hoverTextColour = 0xFF555555u;
}

void CBtnBF::SetImages(const std::string& normal, const std::string& hover, const std::string& pressed,
                       const std::string& disabled, const std::string& background) {
    m_normal = Skin::loadSkinImage(normal);
    m_hover = Skin::loadSkinImage(hover);
    m_pressedImage = Skin::loadSkinImage(pressed);
    // The grey copy is made from m_normal, so this must follow the loading of it.
    if (!disabled.empty()) m_disabled = Skin::loadSkinImage(disabled);
    else makeDisabledImage();
    m_backgroundImage = background.empty() ? Skin::SkinImage() : Skin::loadSkinImage(background);
    m_ownsImages = true;
    invalidate();
}

void CBtnBF::makeDisabledImage() {
    // Emptied first, so that a failure leaves no picture from an earlier SetImages.
    m_disabled = Skin::SkinImage();
    if (!m_normal.ok()) {
        CheckLog::instance().check("MyASSERT_R! DrawFunc::IsImageOk(m_pBmpNormal)");
        return;
    }
    m_disabled = Skin::greyImage(m_normal);
    if (!m_disabled.ok()) CheckLog::instance().check("MyASSERT! DrawFunc::IsImageOk(m_pBmpDisable)");
}

void CBtnBF::DrawButton(Skin::DialogBackBuffer& canvas, const SkinRect& area, uint32_t textColour, uint32_t, uint32_t) {
    // No tooltip window exists in a panel: the panel shows the text after a hover.
    if (!m_tooltipText.empty()) m_tooltipCreated = true;
    SkinRect r = area;
    const Skin::SkinImage* image = &m_normal;
    if (!isEnabled()) {
        image = &m_disabled;
        textColour = kDisabledTextColour;
    } else {
        if (m_hovering) image = &m_hover;
        // Wins over hover. Only the left and top edges move, so an area of 10,10 to 90,34 becomes
        // 11,11 to 90,34 and the picture is drawn one pixel smaller.
        if (m_pressed || m_heldDown) {
            image = &m_pressedImage;
            r.left += 1;
            r.top += 1;
        }
    }
    canvas.DrawImageStretched(*image, r);
    m_lastRect = r;
    m_lastTextColour = textColour;
    m_lastImage = image;
    // An empty caption means no text at all, even when the window text, which otherwise takes its
    // place, is set.
    if (m_caption.empty()) return;
    const std::string& text = windowText().empty() ? m_caption : windowText();
    // GDI colours keep red in the lowest byte: 0xFF102030 becomes 0x302010.
    const uint32_t colorRef = Skin::blueOf(textColour) << 16 | Skin::greenOf(textColour) << 8 | Skin::redOf(textColour);
    Skin::DrawGdiText(canvas, text, colorRef, m_fontHeight, "\xCB\xCE\xCC\xE5", Skin::DT_CENTER, 400, r,
                      Skin::DT_SINGLELINE | Skin::DT_VCENTER | Skin::DT_WORD_ELLIPSIS);
}

void CBtnBF::onMouseMove(int, int) {
    if (!m_hovering) {
        m_hovering = true;
        invalidate();
    }
}

void CBtnBF::RedrawOnLeave() {
    m_hovering = false;
    m_focused = false;
    // Ends the press as well, so a release after the pointer has left sends no click.
    m_pressed = false;
    m_pressedPaint = false;
    invalidate();
}

void CBtnBF::onLButtonDown(int, int) {
    m_pressed = true;
    m_pressedPaint = true;
    invalidate();
}

void CBtnBF::onLButtonUp(int x, int y) {
    // The button sends its click when the press ends over it.
    const bool click = m_pressed && rect().contains(x, y);
    m_pressed = false;
    m_pressedPaint = false;
    invalidate();
    // Sent last, so a handler that runs another panel finds this button already released.
    if (click) notifyClick();
}

void CBtnBF::onLButtonDblClk(int, int) {
    // Otherwise the second press is a double-click notice the dialogs ignore.
    if (m_dblClickAsClick) notifyClick();
}

void CBtnBF::onKillFocus() {
    m_pressedPaint = false;
    invalidate();
}
