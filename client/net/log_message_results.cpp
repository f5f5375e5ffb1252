// client/net/log_message_results.cpp
// Decoders and handlers of the log, notice, message and present replies.
#include "client/net/log_message_results.h"

#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "engine/core/log.h"
#include "protocol/commands.h"

#include <cstring>

namespace Korrin {

namespace {

// Reads reply payloads into members of the reply object, from which handle passes them on to the
// game through NetToGameInterface. Where the request matters, handle casts param back to the
// request type to recover flags or values that the reply lacks, so decoding must come first. Log,
// state, user-notice and split-present handlers stop unless success is set; the message,
// system-notice, present and received-present handlers run regardless and pass the error code or
// the flag along. Log and message replies also keep the echoed request head, which their handlers
// hand over with the records.
constexpr std::size_t kEchoSize = kRequestEchoSize;


// A field that fills its whole width carries no terminator, so the search stops at width: 20
// non-zero bytes in a 20-byte field give a 20-character string.
std::string rawText(const uint8_t* bytes, std::size_t width) {
    const void* nul = std::memchr(bytes, 0, width);
    const std::size_t length = nul ? static_cast<const uint8_t*>(nul) - bytes : width;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Keeps the echoed request head whole (its time text) and skips it.
bool keepEcho(char (&out)[kEchoSize + 1], const uint8_t* data, uint32_t length, uint32_t* used) {
    // Zeroed before the length test, so a refused echo reports no bytes consumed.
    if (used) *used = 0;
    if (length < kEchoSize) {
        logPrint("IFarmResult", kNotEnoughData);
        return false;
    }
    std::memcpy(out, data, kEchoSize);
    // The buffer has one byte more than the echo, which keeps it terminated when the echo itself
    // holds no zero.
    out[kEchoSize] = 0;
    if (used) *used = kEchoSize;
    return true;
}

}  // namespace

// The bytes stay in raw as received and are cut into two adjacent 20-byte fields only on request;
// the second starts at offset 20.
std::string tag_USER_NOTIFY::account() const { return rawText(raw, 20); }
std::string tag_USER_NOTIFY::secondText() const { return rawText(raw + 20, 20); }

// --- 5015 ---------------------------------------------------------------

bool GGetLogInfoResult::clear() {
    logPrint(tag(), "clear fun call begin\n");
    logs.clear();
    IFarmResult::clear();
    logPrint(tag(), "clear fun call end\n");
    return true;
}

bool GGetLogInfoResult::parseEcho(const uint8_t* data, uint32_t length, uint32_t* used) {
    return keepEcho(echo, data, length, used);
}

bool GGetLogInfoResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    const uint32_t n = in.u32();
    // The entries have a fixed size, so the count must account for the remaining bytes exactly;
    // this one test covers the unchecked reads in the loop. The product is taken in 64 bits so
    // that a huge count cannot wrap round to a matching size. A count of 0 passes only when
    // nothing follows it.
    if (static_cast<uint64_t>(n) * tag_LOG_INFO::kWireSize != in.remaining()) return in.refuse(kWrongData);
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<tag_LOG_INFO> log(new tag_LOG_INFO);
        log->authorID = in.u64();
        log->type = in.u32();
        log->secondID = in.u64();
        in.fixedText(log->account);
        log->count = in.u32();
        in.fixedText(log->text);
        log->productType = in.u32();
        in.fixedText(log->time);
        in.fixedText(log->nickname);
        logs.push_back(std::move(log));
    }
    return true;
}

void GGetLogInfoResult::handle(IParam* param) {
    reportReply(kCmdGetLogInfo, *this);
    if (!success) return;
    const GLogsParam* request = dynamic_cast<const GLogsParam*>(param);
    if (!request) return;
    // One zeroed byte beyond the request's time field ends the string even when that field is
    // full.
    char time[sizeof request->time + 1] = {};
    std::memcpy(time, request->time, sizeof request->time);
    logPrint(tag(), "%s\n", time);
    NetToGameInterface* game = NetToGameInterface::getInstance();
    // The request's purposeTag picks the receiver: -4 takes the logs with the echo and both flags,
    // kCmdCheckAccount takes the logs alone, and with any other value they go no further.
    if (request->purposeTag == -4) {
        game->decodeLogEx(logs, echo, request->firstFlag, request->secondFlag);
    } else if (request->purposeTag == kCmdCheckAccount) {
        game->decodeLogForFloatShow(logs);
    }
}

// --- 5016 ---------------------------------------------------------------

bool GGetStateResult::decodePayload(PayloadReader& in) {
    if (!in.exactly(8, kWrongData)) return false;
    a = in.u32();
    b = in.u32();
    return true;
}

void GGetStateResult::handle(IParam* param) {
    reportReply(kCmdGetState, *this);
    if (!success) return;
    const GGetStateParam* request = dynamic_cast<const GGetStateParam*>(param);
    // A request of another kind does not stop the call; the flag is then passed as false.
    NetToGameInterface::getInstance()->LogSearch(a, static_cast<int>(b), request ? request->flag : false);
}

// --- 5010 and 5012 ------------------------------------------------------

bool GGetMsgResult::parseEcho(const uint8_t* data, uint32_t length, uint32_t* used) {
    return keepEcho(echo, data, length, used);
}

bool GGetMsgResult::decode(const uint8_t* data, uint32_t length) {
    return decodeLeavingFlag(data, length);  // sets the flag itself
}

bool GGetMsgResult::decodePayload(PayloadReader& in) {
    const char* kShort = "not enough data\n";
    if (!in.need(8, kShort)) return false;
    a = in.u32();
    const uint32_t n = in.u32();
    for (uint32_t i = 0; i < n; ++i) {
        // Tested afresh for each message, because the texts vary in length and n cannot be checked
        // against the payload beforehand. An overstated n therefore ends at the first message that
        // is not there, while those already read stay in messages.
        if (!in.need(tag_MsgInfo::kHeadSize + 4, kShort)) return false;
        std::unique_ptr<tag_MsgInfo> message(new tag_MsgInfo);
        message->msgID = in.u64();
        message->secondID = in.u64();
        message->first = in.u32();
        if (!in.text(&message->text) || !in.text(&message->lineText) || !in.text(&message->nickname)) return false;
        // The three texts have moved the read position by an unknown amount, so the fixed tail
        // needs its own test.
        if (!in.need(tag_MsgInfo::kTailSize)) return false;
        in.fixedText(message->account);
        message->second = in.u32();
        message->third = in.u64();
        message->fourth = in.u32();
        in.fixedText(message->time);
        messages.push_back(std::move(message));
    }
    // Bytes left after the last message do not make the decode return false; they only keep
    // success from being set here.
    if (in.remaining() == 0) {
        success = true;
    } else {
        logPrint(tag(), "get msg failed\n");
    }
    return true;
}

void GGetMsgResult::handle(IParam* param) {
    // 5012 marks messages read; its request carries no flags, so a request
    // of another kind passes false for all three.
    const GGetMsgParam* request = dynamic_cast<const GGetMsgParam*>(param);
    // Called without testing success, so the game also learns of a refusal, through ErrorCode.
    NetToGameInterface::getInstance()->decodeLeaveMsg(echo, ErrorCode, messages, a, request && request->b7,
                                                      request && request->b8, request && request->b9);
}

// --- 7002 ---------------------------------------------------------------

bool GGetSysNotyResult::clear() {
    logPrint(tag(), "clear fun call begin\n");
    notices.clear();
    IFarmResult::clear();
    logPrint(tag(), "clear fun call end\n");
    return true;
}

bool GGetSysNotyResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    first = in.u32();
    // The reply gives no notice count that the loop uses; it runs while another 8-byte id fits.
    // The title, time and content are then checked one by one, and a notice cut short there fails
    // the decode.
    while (in.remaining() >= 8) {
        std::unique_ptr<tag_SysNotyInfo> notice(new tag_SysNotyInfo);
        notice->noticeID = in.u64();
        if (!in.need(150)) return false;
        in.fixedText(notice->title);
        if (!in.need(20)) return false;
        in.fixedText(notice->time);
        if (!in.text(&notice->content)) return false;
        notices.push_back(std::move(notice));
    }
    return true;  // fewer than 8 bytes left are not a notice
}

void GGetSysNotyResult::handle(IParam* param) {
    reportReply(kCmdGetSysNoty, *this);
    const GGetSysNotyParam* request = dynamic_cast<const GGetSysNotyParam*>(param);
    // The success flag travels as an argument, so the game is called for a failed reply too.
    NetToGameInterface::getInstance()->docodeNoticeEx(success, notices, request && request->firstFlag,
                                                      request && request->secondFlag);
}

// --- 7009 ---------------------------------------------------------------

bool GGetUserNotifyResult::decode(const uint8_t* data, uint32_t length) {
    return decodeLeavingFlag(data, length);
}

bool GGetUserNotifyResult::decodePayload(PayloadReader& in) {
    // Notices follow each other without a count, so the loop runs while a whole fixed part
    // remains.
    while (in.remaining() >= tag_USER_NOTIFY::kFixedSize) {
        std::unique_ptr<tag_USER_NOTIFY> notice(new tag_USER_NOTIFY);
        notice->userID = in.u64();
        notice->type = in.u32();
        in.bytes().bytes(notice->raw, sizeof notice->raw);
        if (!in.text(&notice->text)) return false;
        notices.push_back(std::move(notice));
    }
    // With 3 stray bytes at the end the method still returns true, but success is false and handle
    // passes nothing on.
    success = in.remaining() == 0;
    return true;
}

void GGetUserNotifyResult::handle(IParam*) {
    reportReply(kCmdGetUserNotify, *this);
    if (success) NetToGameInterface::getInstance()->decodeEncourageInfo(notices);
}

// --- 2027 ---------------------------------------------------------------

bool GPresentResult::parseHead(const uint8_t* data, uint32_t length, uint32_t* used) {
    // A local count is used because the caller may pass no used pointer, while the test below
    // needs the value.
    uint32_t consumed = 0;
    const bool accepted = IFarmResult::parseHead(data, length, &consumed);
    if (used) *used = consumed;
    // When the head was read whole but carries an error code, everything after it is the present's
    // text: 12 bytes beyond the head give a 12-byte string. The text goes into presentText and
    // errorText is emptied.
    if (!accepted && consumed == kReplyHeadSize && ErrorCode != kReplySuccess) {
        presentText.assign(reinterpret_cast<const char*>(data) + kReplyHeadSize, length - kReplyHeadSize);
        errorText[0] = 0;
    }
    return accepted;
}

void GPresentResult::handle(IParam* param) {
    const GPresentParam* request = dynamic_cast<const GPresentParam*>(param);
    // Refusals are reported here too, by ErrorCode and presentText; a request of another kind
    // gives zeros for its two values.
    NetToGameInterface::getInstance()->decodePresent(ErrorCode, request ? request->first : 0,
                                                     request ? request->second : 0, presentText.c_str());
}

// --- 2028 ---------------------------------------------------------------

bool GSplitPresentResult::decodePayload(PayloadReader& in) {
    boxes.clear();
    text.clear();
    // An empty payload is a valid reply with no boxes and no text.
    if (in.remaining() == 0) return true;
    if (!in.need(4)) return false;
    const uint32_t n = in.u32();
    // Each box takes two 4-byte words, so 3 boxes need 24 bytes; testing the whole run here lets
    // the loop read unchecked.
    if (!in.fits(n, 8)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        MAGIC_BOX_INFO box;
        box.kind = in.i32();
        box.count = in.i32();
        boxes.push_back(box);
    }
    // The text is optional: a payload that ends with the last box leaves it empty.
    if (in.remaining() == 0) return true;
    return in.text(&text);
}

void GSplitPresentResult::handle(IParam* param) {
    reportReply(kCmdSplitPresent, *this);
    if (!success) return;
    const GSplitPresentParam* request = dynamic_cast<const GSplitPresentParam*>(param);
    // The request's value exists nowhere in the reply, so without it the game is not called.
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    NetToGameInterface::getInstance()->useUseMagicBox(static_cast<int>(ErrorCode), static_cast<int>(request->value),
                                                      text.c_str(), boxes);
}

// --- 2029 ---------------------------------------------------------------

bool GReceivePresentResult::decodePayload(PayloadReader& in) {
    if (!in.need(12)) return false;
    kind = in.u32();
    amount = in.u32();
    const uint32_t length = in.u32();
    // The text must fill the rest exactly: in a 17-byte payload, 12 go to the three words and the
    // length must be 5.
    if (length != in.remaining()) return in.refuse(kWrongData);
    text = in.bytes().string(length);
    return true;
}

void GReceivePresentResult::handle(IParam*) {
    NetToGameInterface::getInstance()->decodeReceivedPrice(ErrorCode, text.c_str(), errorText, static_cast<int>(kind),
                                                           static_cast<int>(amount));
}

// Maps each command to the maker of its reply object. kCmdGetMsg and kCmdSetMsgReaded share one
// class, so a change to its decoding affects both.
std::vector<ResultClassEntry> logMessageResultClasses() {
    return {
        {kCmdPresent, makeResult<GPresentResult>},
        {kCmdSplitPresent, makeResult<GSplitPresentResult>},
        {kCmdReceivePresent, makeResult<GReceivePresentResult>},
        {kCmdSendMsg, makeResult<GSendMsgResult>},
        {kCmdGetMsg, makeResult<GGetMsgResult>},
        {kCmdSetMsgReaded, makeResult<GGetMsgResult>},
        {kCmdGetLogInfo, makeResult<GGetLogInfoResult>},
        {kCmdGetState, makeResult<GGetStateResult>},
        {kCmdGetSysNoty, makeResult<GGetSysNotyResult>},
        {kCmdSetSysNoty, makeResult<GSetSysNotyResult>},
        {kCmdGetUserNotify, makeResult<GGetUserNotifyResult>},
    };
}

}  // namespace Korrin
