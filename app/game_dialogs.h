// app/game_dialogs.h
// The program's side of the dialogs the game asks for through its request
// word, and of the web pages it hands over: each worker dialog (feedback,
// nickname, leave message, number entry, pay password) runs on a thread of
// its own that waits on its panel; the friend search runs on the window
// thread and sends its key as UTF-8; a web address is opened by the desktop's
// opener on a short thread with its own copy of the address.
// The panels are reached through GameDialogPanels (the skinned panels of
// app/game_dialog_panels.h in the program).
// Threads: DialogThreads and RunFriendSearch on the window thread (the
// dialogs then run on their threads); OnVisitUrl on any thread.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class GameDialogPanels {
public:
    virtual ~GameDialogPanels();
    // Each runs its dialog modally on the calling thread and returns when it
    // ends; the dialogs send their own requests.
    virtual void runGameDialog(int code) = 0;
    virtual void runNumberEntry(int limit) = 0;
    virtual void runPayPassword() = 0;
    // The friend search: true with the typed text when it ended with OK.
    virtual bool runFriendSearch(std::u16string& text) = 0;
};

// One worker thread per opened dialog; a second request of the same kind
// opens a second dialog. All are joined by joinAll and the destructor.
class DialogThreads {
public:
    explicit DialogThreads(GameDialogPanels& panels) : mPanels(panels) {}
    ~DialogThreads() { joinAll(); }
    DialogThreads(const DialogThreads&) = delete;
    DialogThreads& operator=(const DialogThreads&) = delete;

    // Codes 4 feedback, 5 nickname, 6 leave message; others open nothing.
    void GameDialogThread(int code);
    void NumberEntryThread(int limit);
    void PayPasswordThread();
    void joinAll();

private:
    GameDialogPanels& mPanels;
    std::vector<std::thread> mThreads;
};

// What the friend search sends and shows.
class FriendSearchPort {
public:
    virtual ~FriendSearchPort();
    // Queues the friend query (kind 1) with the UTF-8 key; false when refused.
    virtual bool findFriendsByKey(const std::string& keyUtf8) = 0;
    virtual void startLoadingAnimation() = 0;
    // The in-game message toast (GBK text).
    virtual void showMessage(const std::string& text, int ms) = 0;
};

void RunFriendSearch(GameDialogPanels& panels, FriendSearchPort& port);

// The visit listener: opens the (GBK) address with the desktop's opener
// ("xdg-open") on a thread of its own.
void OnVisitUrl(const std::string& url);
// Waits for every opener thread started so far (the window calls it when it
// closes).
void joinUrlOpeners();

// The friend search's port on the protocol and the message toast.
class FarmFriendSearchPort : public FriendSearchPort {
public:
    bool findFriendsByKey(const std::string& keyUtf8) override;
    void startLoadingAnimation() override;
    void showMessage(const std::string& text, int ms) override;
};
