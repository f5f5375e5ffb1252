// client/ui/social/friend_finding.h
// Friend finding: the entry panel 65536 (search, same-city and anywhere
// recommendations), the key search's result panel 65537 and the
// potential-friends panel 65538, five players a page each through their
// CMoreFriendsAdapter. One listener, CMoreFriendsUIListener, serves every
// text button of these panels and of the friend strip's first-page,
// friend-finding and last-page buttons: it compares the clicked button's
// text with the current UI texts in a fixed order, the first match deciding.
// Every listener belongs to the one button it is added to. Window thread,
// inside the frame's engine lock.
#pragma once

#include <memory>
#include <string>

#include "client/ui/social/finding_panels.h"
#include "engine/gui/grid_view.h"

constexpr int kFindFriendsEntryId = 65536;
constexpr int kFindFriendsResultId = 65537;
constexpr int kPotentialFriendsId = 65538;
constexpr int kImportAddressBookId = 65539;
// Local ids inside 65537 and 65538.
constexpr int kFindingTitleId = 9999;
constexpr int kPotentialTitleId = 1;
constexpr int kFindingMessageId = 10000;
constexpr int kFindingGridId = 20000;
constexpr int kFindingPageTextId = 30000;

class CMoreFriendsUIListener : public FindingListener {
public:
    using FindingListener::FindingListener;
    ~CMoreFriendsUIListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    // The adapter of the panel whose close button this listener serves: a
    // grid does not own its adapter, so it goes with the panel this way.
    void keepAdapter(Korrin::G_ListAdapter* adapter);
    // A batch of recommended players of the kind the text names (the next
    // batch: the kind the potential-friends title names).
    void requestPotentialFriends(const std::string& text);
    // The friend strip's first or last page in the strip's mode.
    void jumpFriendPage(const std::string& text);

private:
    std::unique_ptr<Korrin::G_ListAdapter> mAdapter;
};

// The search result's arrows: tag 0 the previous page, any other the next.
class CFriendFindingRstTurnPageListener : public FindingListener {
public:
    using FindingListener::FindingListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Add-all of the potential friends: one request with every player's id in
// list order, then the panel hidden; nothing with an empty list.
class CPotentialFriendsUIMultiAddListener : public FindingListener {
public:
    using FindingListener::FindingListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
