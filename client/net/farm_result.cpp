// client/net/farm_result.cpp
#include "client/net/farm_result.h"

#include "client/net/farm_request.h"
#include "protocol/byte_reader.h"
#include "protocol/list_limits.h"
#include "engine/core/log.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace Korrin {

namespace {

// Maps command numbers to factories and takes one finished request through the object a factory
// makes. dispatchReply inflates the body if needed, creates the result, lets it parse the body,
// has it handle the request's parameter and deletes it. The table is shared by all threads, so
// registration and lookup both hold its mutex. parseHead is the step decoders start with; it
// reports how many bytes it took, so they can go on behind the head.
struct ResultTable {
    ResultTable() {
        for (const ResultClassEntry& entry : builtInResultClasses()) factories[entry.command] = entry.factory;
    }
    std::mutex lock;
    std::map<uint32_t, ResultFactory> factories;
};

// The table is built on the first call, with the built-in rows already in it, so a later
// registration for the same command replaces the built-in one.
ResultTable& resultTable() {
    static ResultTable table;
    return table;
}

}  // namespace

IFarmResult::IFarmResult() {
    std::memset(sessionKey, 0, sizeof sessionKey);
    std::memset(errorText, 0, sizeof errorText);
}

IFarmResult::~IFarmResult() { success = false; }

bool IFarmResult::parse(ByteBuffer* buffer) {
    if (!buffer) return false;
    // A buffer without data counts as empty whatever its size says, so a decoder never gets a
    // length with a null pointer.
    return decode(buffer->data, buffer->data ? buffer->size : 0);
}

bool IFarmResult::clear() {
    success = false;
    return true;
}

bool IFarmResult::parseEcho(const uint8_t* data, uint32_t length, uint32_t* used) {
    (void)data;
    if (length < kRequestEchoSize) {
        logPrint("IFarmResult", "not enough data!\n");
        if (used) *used = 0;
        return false;
    }
    if (used) *used = kRequestEchoSize;
    return true;
}

// The head is 4 + 20 + 32 + 8 = 64 bytes. *used stays 0 without a return word, is 4 when the head
// breaks off later, and is 64 once ErrorCode was read, even if that code is a refusal.
bool IFarmResult::parseHead(const uint8_t* data, uint32_t length, uint32_t* used) {
    uint32_t consumed = 0;
    if (used) *used = 0;
    ByteReader in(data, data ? length : 0);
    if (in.remaining() < 4) {
        logPrint("IFarmResult", "not enough data!\n");
        return false;
    }
    Ret = in.u32be();
    consumed = 4;
    if (used) *used = consumed;
    if (Ret != 0) {
        logPrint("IFarmResult", "wrong upload data!\n");
        return false;
    }
    logPrint("return code", "return code is %d!\n", 0);
    uint32_t echo = 0;
    if (!parseEcho(in.current(), static_cast<uint32_t>(in.remaining()), &echo)) return false;
    // parseEcho is virtual, so the step is the size it reports, not a fixed 20.
    in.skip(echo);
    consumed += echo;
    if (in.remaining() < 32) {
        logPrint("IFarmResult", "not enough data!\n");
        return false;
    }
    in.bytes(sessionKey, 32);
    sessionKey[32] = 0;
    consumed += 32;
    if (in.remaining() < 8) {
        logPrint("IFarmResult", "not enough data!\n");
        return false;
    }
    headWord = in.u32be();
    ErrorCode = in.u32be();
    consumed += 8;
    if (used) *used = consumed;
    if (ErrorCode == kReplySuccess) return true;
    const std::size_t textLength = in.remaining() < kReplyTextLimit ? in.remaining() : kReplyTextLimit;
    in.bytes(errorText, textLength);
    errorText[textLength] = 0;
    return false;
}

void registerResultClass(uint32_t command, ResultFactory factory) {
    ResultTable& table = resultTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (factory) {
        table.factories[command] = factory;
    } else {
        table.factories.erase(command);
    }
}

IFarmResult* createResult(uint32_t command) {
    // The factory is copied under the lock but called after its release, so a constructor that
    // uses the table cannot deadlock on the mutex.
    ResultFactory factory = nullptr;
    {
        ResultTable& table = resultTable();
        std::lock_guard<std::mutex> guard(table.lock);
        const auto found = table.factories.find(command);
        if (found != table.factories.end()) factory = found->second;
    }
    return factory ? factory() : nullptr;
}

bool dispatchReply(GFarmRst* request) {
    if (!request) return false;
    if (request->lastError() == kNetErrorNone && request->compressed()) request->inflateBody();
    // The exchange reported its own failures; these two nobody has told yet.
    if (request->lastError() == kNetErrorInflate || request->lastError() == kNetErrorBuild) {
        request->postFailure(request->lastError());
    }
    IFarmResult* result = createResult(request->command());
    if (!result) return false;
    result->lastError = request->lastError();
    if (result->lastError == kNetErrorNone) {
        ByteBuffer& body = const_cast<ByteBuffer&>(request->replyBody());
        // The return value is not needed: handle runs after a failed decode too, and tells the
        // cases apart by success and lastError.
        result->parse(&body);
    } else {
        logPrint("GFarmRst", "nLastError:%d\n", result->lastError);
    }
    result->handle(request->param());
    const bool success = result->success;
    delete result;
    return success;
}

}  // namespace Korrin
