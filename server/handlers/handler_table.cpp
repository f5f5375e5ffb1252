// server/handlers/handler_table.cpp
#include "server/handlers/handler.h"

#include <algorithm>

#include "protocol/commands.h"
#include "server/protocol/request_reader.h"

namespace DevServer {

const std::vector<HandlerEntry>& handlerTable() {
    static const std::vector<HandlerEntry> table = [] {
        std::vector<HandlerEntry> all;
        for (auto family : {accountHandlers, farmHandlers, socialHandlers, tradeHandlers, messageHandlers}) {
            const std::vector<HandlerEntry> rows = family();
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }();
    return table;
}

const HandlerEntry* findHandler(uint32_t command) {
    for (const HandlerEntry& entry : handlerTable())
        if (entry.command == command) return &entry;
    return nullptr;
}

namespace {

uint64_t leadingId(Korrin::ByteReader& in) { return in.u64be(); }

// 2027: goods, then the receiver.
uint64_t presentReceiver(Korrin::ByteReader& in) {
    in.u32be();
    return in.u64be();
}

// 5010: four words and an id of no meaning, then the farm whose board it is.
uint64_t boardOwner(Korrin::ByteReader& in) {
    in.skip(4 + 8 + 4 + 4 + 4);
    return in.u64be();
}

// 5007: a title and the text, then the receiver.
uint64_t messageReceiver(Korrin::ByteReader& in) {
    readCountedText(in, kMessageTextMost);
    readCountedText(in, kMessageTextMost);
    return in.u64be();
}

}  // namespace

// Every command whose body names another player's farm or a receiver (each
// registered as Names::Reached), and who may send it. A farm is shown,
// looked after or raided only by its owner and the owner's friends of both
// sides, and so are its board, its log and its presents: the game sends
// these only for the farm it shows, and shows only friends' farms. Asking
// to be friends and the search name strangers by design (Names::Anyone).
const std::vector<ReachRule>& reachRules() {
    static const std::vector<ReachRule> rules = {
        // The owner's details, which switch the game to that farm; also
        // asked for the account's other game-data set when it is chosen.
        {kCmdGetUserInfo, Reach::AccountOrFriends, leadingId},
        // The farm's layout, animals, troughs and state.
        {kCmdFarmConfig, Reach::Friends, leadingId},
        {kCmdPetsInfo, Reach::Friends, leadingId},
        {kCmdFetchBucketInfo, Reach::Friends, leadingId},
        {kCmdGrowUp, Reach::Friends, leadingId},
        {kCmdGetState, Reach::Friends, leadingId},
        // What players do on the farm.
        {kCmdFeed, Reach::Friends, leadingId},
        {kCmdAccouche, Reach::Friends, leadingId},
        {kCmdAccoucheAll, Reach::Friends, leadingId},
        {kCmdCurePet, Reach::Friends, leadingId},
        {kCmdDoEvil, Reach::Friends, leadingId},
        {kCmdProcreate, Reach::Friends, leadingId},
        {kCmdUseProps, Reach::Friends, leadingId},
        {kCmdSteal, Reach::Friends, leadingId},
        {kCmdStealAll, Reach::Friends, leadingId},
        // The farm's log, its message board, and what is left for its owner.
        {kCmdGetLogInfo, Reach::Friends, leadingId},
        {kCmdGetMsg, Reach::Friends, boardOwner},
        {kCmdSendMsg, Reach::Friends, messageReceiver},
        {kCmdPresent, Reach::Friends, presentReceiver},
    };
    return rules;
}

bool mayReach(Exchange& x) {
    const auto rule = std::find_if(reachRules().begin(), reachRules().end(),
                                   [&x](const ReachRule& r) { return r.command == x.request.command; });
    if (rule == reachRules().end() || !x.player) return true;
    Korrin::ByteReader in = x.in;
    const uint64_t named = rule->named(in);
    // A body cut short, or a player the world lacks, is the handler's to
    // refuse, with what it says of such requests.
    if (in.failed() || named == x.me().id) return true;
    const std::optional<Player> other = x.world.player(named);
    if (!other) return true;
    const bool ownAccount = named == x.me().twin || other->twin == x.me().id;
    if (rule->reach == Reach::AccountOrFriends && ownAccount) return true;
    if (x.world.areFriends(x.me().id, named)) return true;
    x.refuse(kStatusStranger, "player " + std::to_string(named) + " is no friend");
    return false;
}

}  // namespace DevServer
