// client/ui/social/address_book_import.h
// The address-book import panel 65539 (contacts from the phone-backup
// service or the mail client, read inside the click and sent to the server;
// a contacts file through the main program's chooser) and the
// importing-result panel 65540, whose two pages list the contacts that
// play (add one or all) and those to invite (invite one or all).
// Both action listeners dispatch on the clicked button's text in a fixed
// order. Every listener belongs to the one button it is added to. Window
// thread, inside the frame's engine lock.
#pragma once

#include <memory>

#include "client/ui/social/finding_panels.h"
#include "engine/gui/grid_view.h"

constexpr int kImportingResultId = 65540;
// Local ids inside 65540.
constexpr int kImportingInfoId = 10000;
constexpr int kImportingGridId = 10001;
constexpr int kImportingLeftButtonId = 10002;
constexpr int kImportingPageTextId = 10003;
constexpr int kImportingRightButtonId = 10004;

// The three import buttons.
class CFriendImportingListener : public FindingListener {
public:
    using FindingListener::FindingListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The result's arrows: tag 0 the previous page, any other the next.
class CFriendImportingRstTurnPageListener : public FindingListener {
public:
    using FindingListener::FindingListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The result's two action buttons: next step, add all, invite all, done.
class CFriendImportingRstUIBtnListener : public FindingListener {
public:
    using FindingListener::FindingListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    // The result grid's adapter: a grid does not own its adapter, so it goes
    // with the panel through one of its buttons.
    void keepAdapter(Korrin::G_ListAdapter* adapter) { mAdapter.reset(adapter); }

private:
    std::unique_ptr<Korrin::G_ListAdapter> mAdapter;
};
