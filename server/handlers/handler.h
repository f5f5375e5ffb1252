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
#include "server/protocol/game_packet.h"
#include "server/world/world.h"

namespace DevServer {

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
    std::string updateDirectory;    // --offer-update: the folder whose files 7015 lists
    std::string updateUrl;          // their address prefix

    // Refuses with `errorCode`; the note says why. Returns the empty payload.
    std::string refuse(uint32_t errorCode, const std::string& why) {
        code = errorCode;
        note = why;
        return std::string();
    }
    // Refuses with the server's own text, which the game shows as it is:
    // UTF-8, no longer than the reply's text field keeps.
    std::string refuseWithText(const std::string& text, const std::string& why) {
        assert(text.size() <= kReplyTextLimit && "the game would cut the text: shorten it");
        code = kStatusServerText;
        note = why;
        return text;
    }
    Player& me() { return *player; }
};

using Handler = std::string (*)(Exchange&);

struct HandlerEntry {
    uint32_t command;
    bool keyed;  // the body opens with the session key, which must name a player
    Handler handler;
};

// Every command the server answers, one row each.
const std::vector<HandlerEntry>& handlerTable();
const HandlerEntry* findHandler(uint32_t command);

// The cipher of `password` under `keyText`, as the client sends it; "" when
// it cannot be made.
std::string cipherOf(const std::string& password, const char* keyText);

// The families' rows.
std::vector<HandlerEntry> accountHandlers();
std::vector<HandlerEntry> farmHandlers();
std::vector<HandlerEntry> socialHandlers();
std::vector<HandlerEntry> tradeHandlers();
std::vector<HandlerEntry> messageHandlers();

}  // namespace DevServer
