// app/contacts_chooser.h
// Importing contacts from a file the player picks: the outside chooser
// program is started with a zeroed shared block, the block is polled once a
// frame, and a chosen file is read by the contacts importer of its
// extension, its entries stored in the people pool and the friend-importing
// request sent; the message toast tells the outcome. Closing the window
// ends the chooser.
// Window thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system/child_control.h"
#include "platform/system/chooser_block.h"

struct ADDR_BOOK_ENTRY;

// What the chooser needs outside itself.
class ChooserPort {
public:
    virtual ~ChooserPort();
    // Starts the chooser program, which finds the block under `blockName`;
    // its pid, or -1.
    virtual pid_t startChooser(const std::string& blockName) = 0;
    // Stores the entries in the people pool (which owns them from then on)
    // and sends the friend-importing request; true when it was queued.
    virtual bool importEntries(const std::vector<ADDR_BOOK_ENTRY*>& entries) = 0;
    // The in-game message toast (GBK text).
    virtual void showMessage(const std::string& text, int ms) = 0;
};

// The chooser's parts of the game window.
class ContactsChooser {
public:
    ContactsChooser(ChooserPort& port, std::string blockName);
    ~ContactsChooser();
    ContactsChooser(const ContactsChooser&) = delete;
    ContactsChooser& operator=(const ContactsChooser&) = delete;

    void ChooseContactsFile();
    // One poll of the block.
    void ImportContactsFile();
    // Forgets the running chooser (it keeps running; it is reaped later).
    void CloseContactsChooser();
    bool running() const { return mRecord != nullptr; }
    pid_t chooserPid() const { return mRecord ? mRecord->process : -1; }
    // The window closes: the chooser is stopped, every chooser reaped and
    // the block's name removed.
    void windowClosing();

private:
    struct ChooserRecord {
        pid_t process = -1;
        Platform::ChooserBlock block;
    };
    void reapFinished();

    ChooserPort& mPort;
    std::string mBlockName;
    std::unique_ptr<ChooserRecord> mRecord;
    // Choosers no longer watched, reaped once they end.
    std::vector<pid_t> mOrphans;
};

// The chooser program beside ours, the people pool, the protocol and the
// message toast.
class FarmChooserPort : public ChooserPort {
public:
    pid_t startChooser(const std::string& blockName) override;
    bool importEntries(const std::vector<ADDR_BOOK_ENTRY*>& entries) override;
    void showMessage(const std::string& text, int ms) override;
};
