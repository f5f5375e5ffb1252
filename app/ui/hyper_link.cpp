/*
 * Draws a text as a web link, follows the pointer over it and opens its address on a click. A
 * mouse move turns hovering on and starts a timed check; onTick repeats the check until the
 * pointer is outside, then restores the resting look. A click goes through GotoURL, which tries
 * the openers in LinkOpener in turn, and its result code decides whether the link counts as
 * visited. The time used for the checks comes from onTick alone.
 */
#include "app/ui/hyper_link.h"

#include <cstdlib>

#include "app/ui/skin_text.h"
#include "engine/core/log.h"
#include "platform/window/program_run.h"

using Skin::SkinRect;

// The quoted form is looked for first, because a search for the bare one would leave its opening
// quote behind. For example, web "%1" -new becomes web, two blanks and the address; a command
// without a placeholder is kept whole.
std::string browserCommandLine(const std::string& command, const std::string& address) {
    std::string cut = command;
    const std::size_t quoted = command.find("\"%1\"");
    if (quoted != std::string::npos) {
        cut = command.substr(0, quoted);
    } else {
        const std::size_t bare = command.find("%1");
        if (bare != std::string::npos) cut = command.substr(0, bare);
    }
    return cut + " " + address;
}

LinkOpener LinkOpener::platform() {
    LinkOpener opener;
    opener.desktopOpen = [](const std::string& address) {
        return Platform::runProgram({"xdg-open", address}, 3000) == Platform::RunResult::Started;
    };
    opener.browserCommand = [] {
        // getenv returns null for an unset variable, which a std::string must not be built from.
        const char* browser = std::getenv("BROWSER");
        return std::string(browser ? browser : "");
    };
    opener.run = [](const std::string& commandLine) {
        return Platform::runProgram(Platform::splitCommandLine(commandLine), 1000) == Platform::RunResult::Started;
    };
    return opener;
}

CXHyperLink::CXHyperLink(int id, const SkinRect& rect) : SkinControl(id, rect), m_opener(LinkOpener::platform()) {}

void CXHyperLink::SetURL(const std::string& address) {
    m_address = address;
    fitToText();
}

void CXHyperLink::attach() {
    // The order matters: an empty address takes the text first, then an empty text takes the
    // address. An address that was set is never replaced by the text.
    if (m_address.empty()) m_address = windowText();
    if (windowText().empty() && !m_address.empty()) setWindowText(m_address);
    fitToText();
    // With -1 the underline follows the pointer: onMouseMove turns it on only for this value, and
    // onTick turns it off for any value but 1.
    m_underline = -1;
}

void CXHyperLink::fitToText() {
    if (!m_adjustToFit) return;
    const Skin::SkinFont font = Skin::SkinFont::select(kFontSize, Skin::kFontCommon);
    const SkinRect& r = rect();
    // The top-left corner stays where it is; only the right and bottom edges follow the text.
    setRect(SkinRect(r.left, r.top, r.left + font.measure(windowText()), r.top + font.height()));
}

uint32_t CXHyperLink::currentColour() const {
    if (m_hovering) return m_hoverColour;
    return m_visited ? m_visitedColour : m_linkColour;
}

void CXHyperLink::paint(Skin::DialogBackBuffer& canvas) {
    const Skin::SkinFont font = Skin::SkinFont::select(kFontSize, Skin::kFontCommon);
    const uint32_t c = currentColour();
    // The link colours hold red in the lowest byte, so 0x00EE0000 is blue 238; argb takes red
    // first.
    const uint32_t colour = Skin::argb(255, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    const SkinRect& r = rect();
    font.draw(canvas, r.left, r.top, windowText(), colour);
    if (m_underlined) {
        const int y = r.top + font.height() - 1;
        canvas.fill(SkinRect(r.left, y, r.left + font.measure(windowText()), y + 1), colour);
    }
}

void CXHyperLink::onMouseMove(int, int) {
    // Only the first move starts the check; later moves must not push it back.
    if (m_hovering) return;
    m_hovering = 1;
    if (m_underline == -1) m_underlined = true;
    invalidate();
    m_timerRunning = true;
    // m_now is the time of the last tick, so a hover begun after the tick at 1000 is checked from
    // 1100 on.
    m_nextTick = m_now + kTimerMs;
}

void CXHyperLink::onMouseLeave() {
    // The check runs at the next frame instead of waiting for the timer.
    if (m_timerRunning) m_nextTick = m_now;
}

void CXHyperLink::onTick(int64_t nowMs) {
    m_now = nowMs;
    if (!m_timerRunning || nowMs < m_nextTick) return;
    m_nextTick = nowMs + kTimerMs;
    const SkinPanel* owner = panel();
    // A link without a panel counts as left, so hovering cannot stay on.
    const bool inside = owner != nullptr && rect().contains(owner->pointerX(), owner->pointerY());
    if (inside) return;
    m_hovering = 0;
    m_timerRunning = false;
    if (m_underline != 1) m_underlined = false;
    invalidate();
}

void CXHyperLink::onLButtonUp(int x, int y) {
    if (rect().contains(x, y)) click();
}

void CXHyperLink::click() {
    // Clearing the hover lets the visited colour show at once. The check keeps running, and the
    // next move over the link sets the hover again.
    m_hovering = 0;
    // With opening switched off, 33 stands in for success: the link turns visited and the parent
    // can still be notified.
    const int r = m_openOnClick ? GotoURL(m_address) : 33;
    m_visited = r > 32;
    if (!m_visited) {
        if (m_opener.beep) m_opener.beep();
    } else {
        invalidate();
    }
    if (m_notifyParent) notifyClick();
}

// The codes only matter as above or below the limit of 32 that click() tests. An empty address
// counts as success with nothing run; the browser command is asked for only when the desktop
// opener is absent or refuses.
int CXHyperLink::GotoURL(const std::string& address) {
    if (address.empty()) return 36;
    if (m_opener.desktopOpen && m_opener.desktopOpen(address)) return 42;
    const std::string command = m_opener.browserCommand ? m_opener.browserCommand() : std::string();
    if (!command.empty() && m_opener.run && m_opener.run(browserCommandLine(command, address))) return 33;
    // Without a browser the link only beeps: the output says why.
    Korrin::logPrint("CXHyperLink", "cannot open %s: xdg-open could not open it and $BROWSER names no browser that starts",
                     address.c_str());
    return 2;
}
