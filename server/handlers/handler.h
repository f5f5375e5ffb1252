// server/handlers/handler.h
// One handler per command: it reads its request with the client's packet
// layout, works on the world (inside the request's transaction) and returns
// the payload of the reply the client's reply class decodes. A refusal sets
// `code` to a non-success ErrorCode; `note` says what happened for the log.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/byte_reader.h"
#include "protocol/list_limits.h"
#include "server/hash_rate.h"
#include "server/own_addresses.h"
#include "server/password_throttle.h"
#include "server/pending_hash.h"
#include "server/registration_limit.h"
#include "server/request_rate.h"
#include "server/protocol/game_packet.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

namespace DevServer {

class UpdateOffer;

// What a handler is given and gives back besides its payload.
struct Exchange {
    Exchange(World& w, const GameRequest& r, Korrin::ByteReader body) : world(w), request(r), in(body) {}
    World& world;
    const GameRequest& request;
    Korrin::ByteReader in;          // the body past the session key (keyed commands), or the whole body
    std::optional<Player> player;   // the session's player (keyed commands)
    uint32_t code = kStatusSuccess;
    std::string sessionKey;         // sent back in the reply head
    std::string note;               // for the log line
    bool wholeBody = false;         // the payload is the whole reply (no 64-byte head)
    const UpdateOffer* updateOffer = nullptr;  // --offer-update: what 7015 lists (none: nothing)
    std::string updateUrl;          // the listed files' address prefix
    PasswordThrottle* throttle = nullptr;  // password tries (none: not slowed)
    RegistrationLimit* registrations = nullptr;  // accounts made by address (none: not bounded)
    RequestRate* searches = nullptr;  // each account's searches and recommendations (none: not bounded)
    HashRate* hashes = nullptr;       // password hashes by place and account (none: not bounded)
    PendingHash* pendingHash = nullptr;  // the request's hash taken and not yet checked, across its rounds
    // A hash it asked for was refused by their rate: the request stands
    // refused as it is, and no hash is made for it.
    bool hashRefused = false;
    std::string address;                   // where the request came from
    const OwnAddress* ownAddress = nullptr;  // whether `address` is the host's machine (none: it is)

    // Refuses with `errorCode`; the note says why. Returns the empty payload.
    std::string refuse(uint32_t errorCode, const std::string& why) {
        code = errorCode;
        note = why;
        return std::string();
    }
    // Refuses with the server's own text, which the game shows as it is:
    // UTF-8, no longer than the reply's text field keeps. A longer text
    // would reach the player cut, maybe inside a character: the player
    // reads kTextTooLongShown instead, and the log names the text's length.
    std::string refuseWithText(const std::string& text, const std::string& why) {
        code = kStatusServerText;
        if (text.size() <= kReplyTextLimit) {
            note = why;
            return text;
        }
        note = why + "; its text of " + std::to_string(text.size()) + " bytes is longer than the " +
               std::to_string(kReplyTextLimit) + " the game shows";
        return kTextTooLongShown;
    }
    // Before a password of `account` is checked: false, the request refused
    // as unchecked (busy: kStatusServerOverloaded, never a wrong password),
    // while its tries from this address wait. An account known at this
    // place (HashRate::known) waits for its own account's wait there alone.
    bool mayTryPassword(const std::string& account, const std::string& what) {
        if (!throttle) return true;
        const bool known = hashes && hashes->known(account, address);
        if (throttle->waitLeft(account, address, known) == 0) return true;
        refuse(kStatusServerOverloaded, what + ": refused unchecked, tries wait");
        return false;
    }
    // Where a hash for `account` was just asked for and put off (to be made
    // without the world's lock): whether it may be made, by the rate of
    // hashes (HashRate). False, with `hashRefused` and the log's words in
    // `why`, when the request is to be refused instead; true when nothing
    // was put off (an answer made before, or no hash at all).
    // A password's try (`passwordTry`) is besides in flight in the
    // throttle until it is checked (PendingHash).
    bool mayHash(const std::string& account, std::string* why, bool passwordTry = false) {
        if (!hashes || !passwordWorkPending()) return true;
        assert(pendingHash && "give the exchange its request's PendingHash beside the hashes");
        hashRefused = !pendingHash->take(*hashes, throttle, account, address, passwordTry, why);
        return !hashRefused;
    }
    // After it is checked (`exists` false: no account has that name): the
    // throttle's rule (PasswordThrottle::tried) and the known pairs'
    // (HashRate::tried), and anything but a right password refuses the
    // request, as a wrong password (kStatusWrongPassword) only when it was
    // checked. A check put off for its hash is answered again once the hash
    // is worked out, unless the hash's rate refuses it: then the request is
    // refused unchecked, as a try that waits is.
    bool passwordTried(const std::string& account, bool exists, std::optional<bool> right, const std::string& what) {
        std::string why;
        if (!right && !mayHash(account, &why, true)) {
            refuse(kStatusServerOverloaded, what + ": refused unchecked, " + why);
            return false;
        }
        const std::string said = countChecked(pendingHash, throttle, right, account, exists, address);
        if (right && hashes) hashes->tried(*right, account, address);
        if (right == std::optional<bool>(true)) return true;
        refuse(kStatusWrongPassword, what + (right ? ": refused" : ": put off for its hash") + said);
        return false;
    }

    // What a refusal whose own text is too long shows.
    static constexpr char kTextTooLongShown[] = "这次操作没有完成";
    static_assert(sizeof kTextTooLongShown - 1 <= kReplyTextLimit, "the game would cut the text");

    Player& me() { return *player; }
};

using Handler = std::string (*)(Exchange&);

// The refusal of a request on a player who is no friend, for every command
// that names one: the code feeding and stealing on a stranger's farm are
// answered with.
constexpr uint32_t kStatusStranger = kStatusPropRefused;

// Who may send a command that names another player.
enum class Reach {
    Friends,           // the player named, or a friend of both sides
    AccountOrFriends,  // besides, the other game-data set of the same account
};

struct ReachRule {
    uint32_t command;
    Reach reach;
    uint64_t (*named)(Korrin::ByteReader& body);  // reads the named player's id from the body
};

// The one table of commands that name another player.
const std::vector<ReachRule>& reachRules();
// False, the request refused with kStatusStranger, when its player may not
// reach the player its body names; true for every other request, which its
// handler then answers.
bool mayReach(Exchange& x);

// Whom a command's body names besides its sender, decided where the
// command is registered: a command that names another player's farm and
// has no row in reachRules() opens that farm to anyone.
enum class Names {
    Undecided,  // what a row left undecided holds; no command may keep it
    OnlyMe,     // nobody but the sender: its own farm, bag, lists and settings
    Reached,    // a farm's owner or a receiver, whom reachRules() lets only friends reach
    Anyone,     // any player on purpose, strangers too: asking to be friends, finding players
    Account,    // the account it logs in as or checks, proved by that account's password
};

struct HandlerEntry {
    uint32_t command;
    bool keyed;  // the body opens with the session key, which must name a player
    Names names;
    Handler handler;
};

// The account a login (1006, 1008, 1020) names, read with its handler's
// layout; none for any other request, or one that cannot be read.
std::optional<std::string> loginAccount(const GameRequest& request);
// The account a registration (7016) would make, likewise.
std::optional<std::string> registrationAccount(const GameRequest& request);

// Every command the server answers, one row each.
const std::vector<HandlerEntry>& handlerTable();
const HandlerEntry* findHandler(uint32_t command);

// The families' rows.
std::vector<HandlerEntry> accountHandlers();
std::vector<HandlerEntry> farmHandlers();
std::vector<HandlerEntry> socialHandlers();
std::vector<HandlerEntry> tradeHandlers();
std::vector<HandlerEntry> messageHandlers();

}  // namespace DevServer
