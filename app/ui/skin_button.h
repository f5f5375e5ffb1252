// app/ui/skin_button.h
// The image buttons of the program's panels. CBarButton tracks hover, press
// and focus and hands every repaint to DrawButton, which it leaves empty;
// CBtnBF paints one of its pictures for the state (normal, hover, pressed
// one pixel down and right, grey when disabled) with its caption centred
// over it, cut with a word ellipsis on one line, and may carry a tooltip.
// A double-click reaches the dialog as a second click.
// Window thread, as the panel that owns it.
#pragma once

#include <cstdint>
#include <string>

#include "app/ui/skin_panel.h"

class CBarButton : public SkinControl {
public:
    CBarButton(int id, const Skin::SkinRect& rect) : SkinControl(id, rect) {}

    // Clears hovering and repaints with the focus state's colours.
    virtual void RedrawOnLeave();
    // Draws the button; nothing here.
    virtual void DrawButton(Skin::DialogBackBuffer& canvas, const Skin::SkinRect& rect, uint32_t textColour,
                            uint32_t fill1, uint32_t fill2);

    void paint(Skin::DialogBackBuffer& canvas) override;
    void onMouseMove(int x, int y) override;
    void onMouseLeave() override { RedrawOnLeave(); }
    bool takesFocus() const override { return true; }

    void setCaption(const std::string& caption) { m_caption = caption; invalidate(); }
    const std::string& caption() const { return m_caption; }
    bool hovering() const { return m_hovering; }
    bool pressed() const { return m_pressed; }

protected:
    uint32_t m_textColour = 0xFF000000u;
    uint32_t m_hoverTextColour = 0xFFFFFFFFu;
    uint32_t m_hoverFill = 0xFFFFFFFFu;
    uint32_t m_unusedColour1 = 0xFF00BFFFu;
    uint32_t m_unusedColour2 = 0xFF00008Bu;
    uint32_t m_normalFill1 = 0xFF808080u;
    uint32_t m_normalFill2 = 0xFFC8C8C8u;
    uint32_t m_focusFill1 = 0xFF555555u;
    uint32_t m_focusFill2 = 0xFFC8C8C8u;
    uint32_t m_background = 0xFFFFFFu;
    std::string m_caption;
    bool m_focused = false;
    bool m_hovering = false;
    bool m_pressed = false;
};

class CBtnBF : public CBarButton {
public:
    static constexpr uint32_t kDisabledTextColour = 0xFF808080u;

    CBtnBF(int id, const Skin::SkinRect& rect);

    // Picture files, relative to the working folder. An empty disabled path
    // makes the grey copy of the normal picture; an empty background path
    // loads none.
    void SetImages(const std::string& normal, const std::string& hover, const std::string& pressed,
                   const std::string& disabled, const std::string& background);

    void DrawButton(Skin::DialogBackBuffer& canvas, const Skin::SkinRect& rect, uint32_t textColour, uint32_t fill1,
                    uint32_t fill2) override;
    void RedrawOnLeave() override;
    void onMouseMove(int x, int y) override;
    void onLButtonDown(int x, int y) override;
    void onLButtonUp(int x, int y) override;
    void onLButtonDblClk(int x, int y) override;
    void onKillFocus() override;
    std::string tooltip() const override { return m_tooltipText; }

    void setDoubleClickAsClick(bool on) { m_dblClickAsClick = on; }
    void setHeldDown(bool down) { m_heldDown = down; invalidate(); }
    // The tooltip exists once a non-empty text was set and the button drawn.
    void setTooltipText(const std::string& text) { m_tooltipText = text; }
    bool hasTooltip() const { return m_tooltipCreated; }

    const Skin::SkinImage& normalImage() const { return m_normal; }
    const Skin::SkinImage& disabledImage() const { return m_disabled; }
    // Where the picture and caption were drawn last, and with what.
    const Skin::SkinRect& lastDrawRect() const { return m_lastRect; }
    uint32_t lastTextColour() const { return m_lastTextColour; }
    const Skin::SkinImage* lastImage() const { return m_lastImage; }

private:
    // The grey copy of the normal picture; check lines on failure.
    void makeDisabledImage();

    Skin::SkinImage m_normal, m_hover, m_pressedImage, m_disabled, m_backgroundImage;
    bool m_ownsImages = false;
    bool m_dblClickAsClick = true;
    int m_fontHeight = 12;
    bool m_heldDown = false;
    std::string m_tooltipText;
    bool m_pressedPaint = false;
    bool m_tooltipCreated = false;
    Skin::SkinRect m_lastRect;
    uint32_t m_lastTextColour = 0;
    const Skin::SkinImage* m_lastImage = nullptr;
};
