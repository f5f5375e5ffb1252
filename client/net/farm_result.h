// client/net/farm_result.h
// The reply side of a request: the base of every result class (the 64-byte
// reply head: Ret, the echoed request header, the session key, a further word
// and the ErrorCode), the table from command number to result class, and the
// dispatch that turns a finished exchange into a decoded and handled result.
// The dispatch runs on the thread of the exchange; results that change game
// state take the engine lock themselves.
#pragma once

#include "client/net/byte_buffer.h"
#include "protocol/statuses.h"

#include <cstdint>
#include <vector>

namespace Korrin {

class GFarmRst;
class IParam;

constexpr uint32_t kReplyHeadSize = 64;
constexpr uint32_t kReplySuccess = kStatusSuccess;  // as the unsigned ErrorCode word
constexpr uint32_t kRequestEchoSize = 20;

class IFarmResult {
public:
    IFarmResult();
    virtual ~IFarmResult();

    virtual bool decode(const uint8_t* data, uint32_t length) = 0;
    virtual bool parse(ByteBuffer* buffer);
    virtual void handle(IParam* param) = 0;
    virtual bool clear();
    // Reads the reply head; *used is 64 after a complete head. False for a
    // short head, a Ret other than 0, or an ErrorCode other than 10000 (whose
    // error text, at most 32 bytes, is kept).
    virtual bool parseHead(const uint8_t* data, uint32_t length, uint32_t* used);
    virtual bool parseEcho(const uint8_t* data, uint32_t length, uint32_t* used);

    bool success = false;
    int lastError = 0;
    uint32_t Ret = 1;
    uint32_t headWord = 0;
    uint32_t ErrorCode = 0;
    char sessionKey[33];
    char errorText[33];
};

using ResultFactory = IFarmResult* (*)();

// One row of the command table.
struct ResultClassEntry {
    uint32_t command;
    ResultFactory factory;
};

// Every result class the library has, one family after the other; the
// table starts with these.
std::vector<ResultClassEntry> builtInResultClasses();

// Registers the result class of a command (replacing an earlier one; null
// removes it). Done at start-up, before requests run; any thread.
void registerResultClass(uint32_t command, ResultFactory factory);
// A new result object for the command, or null when it has none.
IFarmResult* createResult(uint32_t command);

// The request's onComplete: inflates a compressed body, decodes and handles
// the command's result (a transport error skips the decode but not the
// handle), and returns the result's success flag; false when the command has
// no result class.
bool dispatchReply(GFarmRst* request);

}  // namespace Korrin
