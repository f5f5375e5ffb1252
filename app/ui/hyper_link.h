// app/ui/hyper_link.h
// CXHyperLink: a text on a panel that is a web link. It shows in the link
// colour (the visited colour once opened, the hover colour under the
// pointer), underlined while the pointer is over it, with the hand cursor
// and a tooltip of its address; a click opens the address with the desktop's
// opener, failing that with the command in $BROWSER, failing that it beeps
// and stays unvisited. The underline goes within 100 ms of the pointer
// leaving (a 100 ms check while hovering).
// Window thread, as the panel that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/skin_panel.h"

// How a link reaches the outside world; the platform's by default, a test's
// fakes otherwise.
struct LinkOpener {
    // The desktop opener with the address; true when it took it.
    std::function<bool(const std::string& address)> desktopOpen;
    // The browser command from the environment; empty when none.
    std::function<std::string()> browserCommand;
    // Runs a command line (no shell); true when it started.
    std::function<bool(const std::string& commandLine)> run;
    // The warning beep of a failed open.
    std::function<void()> beep;

    static LinkOpener platform();
};

// The browser command with its "%1" placeholder cut off (a quoted one with
// its opening quote, else a bare one, each with everything after it), then a
// blank and the address appended.
std::string browserCommandLine(const std::string& command, const std::string& address);

class CXHyperLink : public SkinControl {
public:
    static constexpr uint32_t kLinkColour = 0x00EE0000u;     // RGB(0, 0, 238)
    static constexpr uint32_t kVisitedColour = 0x008B1A55u;  // RGB(85, 26, 139)
    static constexpr uint32_t kHoverColour = 0x000000FFu;    // RGB(255, 0, 0)
    static constexpr int kTimerId = 100;
    static constexpr int64_t kTimerMs = 100;
    static constexpr int kFontSize = 12;

    CXHyperLink(int id, const Skin::SkinRect& rect);

    void SetURL(const std::string& address);
    const std::string& GetURL() const { return m_address; }
    // Attaching to the panel: the address and the text fill each other in,
    // the control fits its text.
    void attach();
    void SetLinkColor(uint32_t colorRef) { m_linkColour = colorRef; invalidate(); }
    void SetVisitedColor(uint32_t colorRef) { m_visitedColour = colorRef; invalidate(); }
    void SetHoverColor(uint32_t colorRef) { m_hoverColour = colorRef; invalidate(); }
    void SetOpener(LinkOpener opener) { m_opener = std::move(opener); }
    // The parent hears of every click (command with the control id) when set.
    void SetNotifyParent(bool on) { m_notifyParent = on; }

    // Opening: above 32 is success.
    int GotoURL(const std::string& address);

    // COLORREF of the text now.
    uint32_t currentColour() const;
    bool hovering() const { return m_hovering != 0; }
    bool visited() const { return m_visited != 0; }
    bool underlined() const { return m_underlined; }
    bool timerRunning() const { return m_timerRunning; }

    void paint(Skin::DialogBackBuffer& canvas) override;
    void onMouseMove(int x, int y) override;
    void onMouseLeave() override;
    void onLButtonUp(int x, int y) override;
    void onTick(int64_t nowMs) override;
    std::string tooltip() const override { return m_tooltip ? m_address : std::string(); }
    bool handCursor() const override { return true; }

private:
    void fitToText();
    void click();

    uint32_t m_linkColour = kLinkColour;
    uint32_t m_visitedColour = kVisitedColour;
    uint32_t m_hoverColour = kHoverColour;
    int m_hovering = 0;
    int m_visited = 0;
    int m_underline = -1;
    int m_adjustToFit = 1;
    std::string m_address;
    bool m_underlined = false;
    bool m_timerRunning = false;
    int64_t m_nextTick = 0;
    int64_t m_now = 0;
    int m_openOnClick = 1;
    int m_notifyParent = 0;
    int m_tooltip = 1;
    LinkOpener m_opener;
};
