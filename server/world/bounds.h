// server/world/bounds.h
// What one player keeps in each table a request adds rows to, how long a
// text kept there may be, and how many rows a reply or a lookup reads: every
// bound of the world in one place, each with what happens when it is met.
// "Refused": the request is answered with the game's usual refusal and
// nothing is kept; "oldest dropped": the new row is kept and the player's
// oldest goes, as a board would.
// Each figure is far past what a player at the game's own pace reaches, so
// only a client that floods the world meets it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DevServer {
namespace Bounds {

// --- what a player keeps of others ---------------------------------------

// Uploaded contacts (7003, 7020): an address book of some 5,000 people with a
// phone and an e-mail each. Past it: not kept (the upload still succeeds).
constexpr std::size_t kContacts = 10000;
// Invitations, by 7008 and by e-mail (7021) together: sent by hand, a few
// at a time. Past it: not kept (the request still succeeds).
constexpr std::size_t kInvitations = 200;
// A contact or invitation is an address book field, which the game sends
// at most 255 bytes long; a longer one is no contact and not kept.
constexpr std::size_t kContactText = 255;
// Asks nobody answered (7001, 7009): a hundred are far past play. Past it:
// refused; asking back a player who asked stays open.
constexpr std::size_t kPendingAsks = 100;
// Friends of both sides: the friend list shows them all, a page at a time.
// Past it: refused, asking back included.
constexpr std::size_t kFriends = 1000;

// --- what others leave on a farm -----------------------------------------

// A farm's board keeps its newest messages (5007): oldest dropped. The
// game pages through them sixty at a time.
constexpr std::size_t kBoardMessages = 200;
// Messages one player leaves on any boards in a local day: refused past it.
constexpr std::size_t kMessagesPerDay = 200;
// The leave-message dialog takes 50 characters; the game sends them as
// UTF-8. A longer text is refused.
constexpr std::size_t kMessageCharacters = 50;
// A farm's log keeps its newest lines (visits, feeding, stealing, ...):
// oldest dropped. The log reply shows 48.
constexpr std::size_t kFarmLog = 200;
// Presents waiting to be received by one player (2027): refused past it.
// Received ones are not kept.
constexpr std::size_t kWaitingPresents = 100;
// A present's text is the game's 128-byte field.
constexpr std::size_t kPresentText = 127;

// --- what a player keeps of its own ----------------------------------------

// The purchase record (4004 and the shop's buys): newest kept, oldest
// dropped; its reply lists them all.
constexpr std::size_t kPurchases = 200;
// Live session keys of one account: each login opens one, the oldest goes
// past it (a player plays on a machine or two at once).
constexpr std::size_t kSessions = 16;

// --- feedback (1000) --------------------------------------------------------

// The feedback request carries no session, so it is counted by the place
// it came from (PeerPlace: an IPv4 address, an IPv6 /64): each place's
// newest kept, and the world's newest in all; the oldest dropped.
constexpr std::size_t kFeedbackPerPlace = 20;
constexpr std::size_t kFeedback = 5000;
// The dialog takes 200 characters of contact and 2048 of content; the game
// sends them as UTF-8, at most three bytes a character. Longer is refused.
constexpr std::size_t kFeedbackContactCharacters = 200;
constexpr std::size_t kFeedbackCharacters = 2048;

// --- replies and lookups -----------------------------------------------------

// A list reply of players who asked the player (认识我的人) or whom the
// player asked: the newest this many.
constexpr std::size_t kListedAsks = 200;
// A search by key reads at most this many rows of the name pieces' index,
// whatever the key: a key whose pieces do not narrow the players to fewer
// is answered with what those rows found.
constexpr std::size_t kSearchRowsRead = 2000;
// Rows a recommendation reads among friends' friends and the players after
// the last batch.
constexpr std::size_t kRecommendRowsRead = 2000;
// Searches and recommendations (7004) of one account: a burst of this many,
// then one each kSearchRefillMs. Past it: refused with a text.
constexpr std::size_t kSearchBurst = 10;
constexpr int64_t kSearchRefillMs = 1000;
constexpr char kSearchRefusal[] = "搜索太频繁，请稍候";
// Files the update check (7015) offers: the first this many of the folder
// by name; the rest not offered, one log line when the offer is made. A
// listed file takes at most 448 bytes of the reply (the game keeps names
// under 128 bytes and addresses under 256), so the reply stays under
// 450 KiB and its signed list under 400 KiB, written under the world's
// lock in well under a millisecond.
constexpr std::size_t kOfferedFiles = 1000;

}  // namespace Bounds
}  // namespace DevServer
