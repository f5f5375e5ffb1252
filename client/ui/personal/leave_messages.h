// client/ui/personal/leave_messages.h
// The leave messages of the shown farm: the page 2084 of the personal panel
// (five messages a page, paged by the server), the detail view 2087 that
// shows one message with arrows through the fetched page, the reply button,
// and the signal strip's message button and new-message icon.
// A message is found again by its position in the pool's list when it is
// clicked; a position the list no longer holds does nothing. Writing a
// message is the main program's dialog (request word 6), which reads the
// target the detail view or the message button left in the pool.
// The tab listener owns its adapter. Window thread, inside the frame's
// engine lock; the list, the total and the target are written by the reply
// side under the same lock.
#pragma once

#include <cstdint>

#include "client/ui/list_results.h"
#include "client/ui/personal/personal_list_pages.h"

namespace personal {

// The list request every leave-message listener sends: the shown farm's
// page `page`, five a page; `loadingView` names the wait indicator the
// reply stops. False when the protocol refused it.
bool requestLeaveMessages(CFarmScriptInterface* farm, int page, bool loadingView);
// Fills the detail view with message `index` of the list and makes it the
// reply target. False (nothing changed) when the list has no such message.
bool showLeaveMessage(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int index);

}  // namespace personal

class LeaveMsgAdapter : public PagedListAdapter {
public:
    static constexpr int kPageSize = kLeaveMessagePageSize;

    LeaveMsgAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int page = 1)
        : PagedListAdapter(gui, farm, page) {}

    // The whole fetched page.
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // The server's total over five rounded up; 0 without messages. The
    // page shown counts from 1.
    int pageCount() override;
};

// Tab 60 over grid 2086 (its adapter starts on page 1): asks for page 1.
class TabLeaveMsgListener : public PersonalListTab {
public:
    TabLeaveMsgListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    LeaveMsgAdapter* getAdapter() { return static_cast<LeaveMsgAdapter*>(mAdapter); }

private:
    void requestList() override;
};

// The page arrows: the next or previous server page, wrapping.
class LeaveMsgRightListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class LeaveMsgLeftListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// A row: opens its message in the detail view in place of the panel.
class LeaveMsgDetailListener : public PersonalListener {
public:
    LeaveMsgDetailListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int position)
        : PersonalListener(gui, farm), mPosition(position) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    int getPosition() const { return mPosition; }

private:
    int mPosition;
};

// The view button 2094: opens the first message.
class msgShowListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The detail arrows: the next or previous message of the fetched page,
// wrapping; a position outside the list starts again at the first (right)
// or the last (left).
class LeaveMsgDetailRightListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class LeaveMsgDetailLeftListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Back from the detail view to the panel.
class LeaveMsgDetaiCloseListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The reply button 2093: the message dialog, to the shown message's writer.
class SendbackListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The signal strip's message button: a new message to the shown farm.
class LeaveMsgSendMsgListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The blinking new-message icon: closes an open panel; else leaves the
// tool mode and asks for page 1 behind the loading view.
class LeaveMsgBlinkListener : public PersonalListener {
public:
    using PersonalListener::PersonalListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
