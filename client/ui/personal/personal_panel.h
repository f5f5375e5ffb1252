// client/ui/personal/personal_panel.h
// The personal information panel 42 as the HUD opens it: the farm-info
// button's listener (open or close, leaving any tool mode, the first list
// request, the HUD put into the state of the shown farm), the close button,
// the personal tab with its page 45, and the small buttons that hand over
// to the main program (nickname, feedback) or explain that inviting happens
// on the phone (the encouragement panel's and the task panel's buttons are
// theirs, in client/ui/social/). Also the small operations the list pages and the reply
// handlers share: switching views by id, the pages of the panel, the wait
// indicators and the shortened names.
// Listeners belong to the one view they are added to. Window thread, inside
// the frame's engine lock; the pools they read are written under the same
// lock by the reply side.
#pragma once

#include <cstdint>
#include <string>

#include "client/net/net_to_game_views.h"
#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
class G_WinUserInput;
struct PERSONALINFOR;

namespace personal {

// The user id of the system's own messages.
constexpr uint64_t kSystemSenderId = 131993;
// Room of the last-read time text the list requests carry.
constexpr int kLastTimeSize = 50;

using NetToGameViews::isVisible;
using NetToGameViews::setText;
using NetToGameViews::setVisible;
void setState(Korrin::G_GUIManager* gui, int id, int state);
// Starts or stops the wait indicator a list reply names: the loading view
// 1199 for true, the panel's own 2112 for false.
void startWait(Korrin::G_GUIManager* gui, bool loadingView);
void stopWait(Korrin::G_GUIManager* gui, bool loadingView);
// The pressed tab and the shown page: `tab` pressed and the other four
// released; `page` shown and the other list pages, the personal page and
// the harvest page hidden.
void selectTab(Korrin::G_GUIManager* gui, int tab, int page);

// The first bytes of `text` that fit in `budget` without splitting a
// double-byte character, followed by `tail`; the whole text when it fits.
std::string cutText(const std::string& text, int budget, const char* tail);
// "%d/%d".
std::string pageText(int page, int pages);

// The page `step` pages away from `page` among `pages`, wrapping at both
// ends (a page outside the range starts again at the first or the last).
int wrapPage(int page, int step, int pages);

// The shown farm is the player's own.
bool onOwnFarm(CFarmScriptInterface* farm);
// The newest log time read on the owner's farm, as the list requests send it.
std::string lastReadTime(uint64_t owner);

// What opening the panel does to the HUD before the request: the tool
// buttons released, the friend strip and the action panels hidden, no tool
// and no target.
void leaveToolMode(Korrin::G_GUIManager* gui, G_WinUserInput* input);
// What opening the panel does to the HUD after the request: the tool bar,
// the storehouse or home button and the set-head-picture button of the
// shown farm; the upper-right HUD unfolded; invite and feedback hidden.
void hudForShownFarm(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);

// The name the personal page shows for a record: the nickname as the HUD
// cuts it, else the masked account, else the default farm name.
std::string shownName(const PERSONALINFOR& record);

}  // namespace personal

class PersonalListener : public Korrin::G_MouseListener {
public:
    PersonalListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// The HUD's farm-info button 5114: closes an open panel; else leaves the
// tool mode and asks for the log (or the notices when unread ones are
// flagged) behind the loading view, and for the balance of a platform
// account on the own farm. The reply shows the panel.
class FarmInfoListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The panel's close button: empties the log, hides the panel and the
// bottom buttons, and turns the notice and leave-message lists to page 0.
class FarmInfoCloseListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Tab 53: the personal page from the shown owner's record and the HUD.
class TabPersonalListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The name 48, the link 6005 and the HUD's name: the nickname dialog, on
// the own farm only.
class NicknameListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class FeedbackListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Inviting is done on the phone: the message dialog 5064 says so.
class InviteListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
