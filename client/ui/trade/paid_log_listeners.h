// client/ui/trade/paid_log_listeners.h
// The purchase log's paging arrows. The current page and the page count
// live as decimal text in the hidden views 6015 and 6016; an arrow asks the
// server for the next or previous page (six purchases a page) and shows
// the panel 6012; the personal page's link opens it on the first page.
// The request is sent from the click and returns when the
// reply has been applied (or the protocol's wait ran out); the reply's
// applier refills the grid and the page text. There is no wrap-around: the
// arrows do nothing past the first or last page. A request the protocol
// refuses, or whose reply fails, puts the old page back, so the next click
// does not skip a page.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

constexpr int kPaidLogPanelId = 6012;
constexpr int kPaidLogGridId = 6013;
constexpr int kPaidLogAccountId = 6014;
constexpr int kPaidLogPageId = 6015;
constexpr int kPaidLogPageCountId = 6016;
constexpr int kPaidLogPageTextId = 6017;
constexpr int kPaidLogEmptyId = 6024;
constexpr int kPaidLogPageSize = 6;

class PaidLogNextPageListener : public Korrin::G_MouseListener {
public:
    PaidLogNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    // Asks for the page `step` pages away when it lies within 1 and the
    // page count.
    void turnTo(int step);
    // Asks for page `wanted` and shows the panel once the page arrived.
    void askFor(int wanted);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

class PaidLogPrePageListener : public PaidLogNextPageListener {
public:
    using PaidLogNextPageListener::PaidLogNextPageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The personal page's purchase-log link: the first page, whatever page the
// panel showed last.
class PaidLogOpenListener : public PaidLogNextPageListener {
public:
    using PaidLogNextPageListener::PaidLogNextPageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
