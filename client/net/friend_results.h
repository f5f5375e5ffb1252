// client/net/friend_results.h
// The reply classes about other players: friend lists (own friends and
// people who know the player), friend search and potential friends, making
// friends, invitations and the invited-friends lists, random players, the
// friends' ranking, the production history and the address-book import.
// Each object lives for one reply on the thread that finished the request;
// the handlers reach the game through NetToGameInterface, which takes the
// engine lock.
#pragma once

#include "client/net/farm_protocol.h"
#include "client/net/reply_records.h"

#include <map>
#include <string>
#include <vector>

namespace Korrin {

// One ranking row.
struct tag_RankInfo {
    static constexpr std::size_t kTextWidth = 150;
    uint64_t userID = 0;
    uint32_t score = 0;
    char account[21] = {};
    char text[kTextWidth + 1] = {};  // always terminated
    uint32_t statueID = 0;
};

// One contact the server recognised after an import.
struct tag_FRIEND_IMPORTING_INFO {
    static constexpr std::size_t kSmallestWireSize = 65;
    tag_FRIEND_INFO head;     // only the 56-byte head is filled
    uint8_t kind = 0;         // which contact field matched
    std::string firstText;    // the matched contact text (UTF-8)
    std::string secondText;   // the player's nickname (UTF-8)
};

// Friend lists (5001) and people who know the player (5017).
class GFriendsListResult : public ReplyResult {
public:
    GFriendsListResult() : GFriendsListResult("FriendsListRes") {}
    void handle(IParam* param) override;
    uint32_t total = 0;
    RecordList<tag_FRIEND_INFO> friends;

protected:
    explicit GFriendsListResult(const char* tag) : ReplyResult(tag) {}
    bool decodePayload(PayloadReader& in) override;
};

class GGetSomeOneKnowMeResult : public GFriendsListResult {
public:
    GGetSomeOneKnowMeResult() : GFriendsListResult("SomeOneKnowMeRes") {}
    void handle(IParam* param) override;
};

// The player's asks still waiting (5025), in 5017's layout: how many, and
// who was asked last.
class GGetMyWaitingAsksResult : public GFriendsListResult {
public:
    GGetMyWaitingAsksResult() : GFriendsListResult("MyWaitingAsksRes") {}
    void handle(IParam* param) override;
};

// Replies that carry the head only.
class GUpLoadResult : public HeadOnlyResult {
public:
    GUpLoadResult() : HeadOnlyResult("UpLoadRes") {}
    void handle(IParam*) override {}
};

// The head, and from a server that says so a word after it: 1 when the
// two are friends now, 0 when the ask waits for the other to ask back.
class GMakeFriendResult : public HeadOnlyResult {
public:
    GMakeFriendResult() : HeadOnlyResult("MakeFriendRes") {}
    void handle(IParam* param) override;
    bool friendsNow = false;

protected:
    bool decodePayload(PayloadReader& in) override;
};

class CAddMultiFriendsResult : public HeadOnlyResult {
public:
    CAddMultiFriendsResult() : HeadOnlyResult("AddMultiFriendsRes") {}
    void handle(IParam* param) override;
};

class GInviteFriendsResult : public HeadOnlyResult {
public:
    GInviteFriendsResult() : HeadOnlyResult("InviteFriendsRes") {}
    void handle(IParam* param) override;
};

class CEMailInvitationResult : public HeadOnlyResult {
public:
    CEMailInvitationResult() : HeadOnlyResult("EMailInvitationRes") {}
    void handle(IParam* param) override;
};

// The invited friends (5019): two comma lists and two texts.
class GFetchAllInvitedFriendsResult : public ReplyResult {
public:
    GFetchAllInvitedFriendsResult() : ReplyResult("FetchAllInvitedFriendsRes") {}
    void handle(IParam* param) override;
    std::map<std::string, int> first;
    std::map<std::string, int> second;
    std::string thirdText;
    std::string fourthText;

    // Each piece before a comma becomes a key; a non-empty list also gives
    // the piece after its last comma, even when that is empty.
    static void splitList(const std::string& list, std::map<std::string, int>* out);

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Random players (5020); nothing uses them.
class GGetRandomFriendsResult : public ReplyResult {
public:
    struct Player {
        uint64_t userID = 0;
        uint32_t first = 0;
        uint32_t second = 0;
        std::string text;
    };
    GGetRandomFriendsResult() : ReplyResult("GetRandomFriendsRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam*) override {}
    std::vector<Player> players;

protected:
    bool decodePayload(PayloadReader&) override { return false; }
};

// The friends' ranking (5021). The applier runs whatever the decode gave.
class GGetRankResult : public ReplyResult {
public:
    GGetRankResult() : ReplyResult("GGetRankResult") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t n = 0;
    RecordList<tag_RankInfo> rows;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The player's production history (5023), stored straight into the pool.
class GGetMyHistoryProductResult : public ReplyResult {
public:
    GGetMyHistoryProductResult() : ReplyResult("GGetMyHistoryProductResult") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    uint32_t n = 0;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Friend search and potential friends (7004): short friend records.
class CMoreFriendsResult : public ReplyResult {
public:
    static constexpr std::size_t kSmallestRecord = 60;
    CMoreFriendsResult() : ReplyResult("MoreFriendsRes") {}
    void handle(IParam* param) override;
    uint32_t total = 0;
    RecordList<tag_FRIEND_INFO> friends;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The address-book import's answer (7020).
class CFriendImportingResult : public ReplyResult {
public:
    CFriendImportingResult() : ReplyResult("FriendImportingRes") {}
    void handle(IParam* param) override;
    RecordList<tag_FRIEND_IMPORTING_INFO> records;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The expert-bonus tables (1022). At most five entries of each table are
// kept; the rest are read past. The protocol's tables change only when the
// whole reply was read.
class GRankBonusResult : public ReplyResult {
public:
    GRankBonusResult() : ReplyResult("RankBonusRes") {}
    void handle(IParam* param) override;
    ExpertBonusTables tables;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The animal ranking (5024), stored straight into the shop; the shop's
// animal list is sorted again whatever the decode gave.
class GGetAnimalRankResult : public ReplyResult {
public:
    GGetAnimalRankResult() : ReplyResult("GetAnimalRankRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    uint32_t n = 0;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The command table's friend, ranking and invitation rows.
std::vector<ResultClassEntry> friendResultClasses();

}  // namespace Korrin
