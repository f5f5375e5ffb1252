// client/net/log_message_results.h
// The reply classes of the farm log and its state check, system notices,
// encouragement notices, leave messages and presents, and the head-only
// replies of sending a message and marking a notice read. Each object lives
// for one reply on the thread that finished the request; the handlers reach
// the game through NetToGameInterface, which takes the engine lock.
#pragma once

#include "client/net/reply_records.h"

#include <list>
#include <string>
#include <vector>

namespace Korrin {

// One farm log entry (258 bytes): author id, type, second id, account
// char[20], count, text char[30], product type, time char[30] (with its
// milliseconds), nickname char[150].
struct tag_LOG_INFO {
    static constexpr std::size_t kWireSize = 258;
    uint64_t authorID = 0;
    uint32_t type = 0;
    uint64_t secondID = 0;
    char account[21] = {};
    uint32_t count = 0;
    char text[31] = {};
    uint32_t productType = 0;
    char time[31] = {};
    char nickname[151] = {};
};

// One leave message: ids, a number, three texts (message, line template,
// author nickname), then account char[20], a number, an id, a number and the
// time char[20].
struct tag_MsgInfo {
    static constexpr std::size_t kHeadSize = 20;
    static constexpr std::size_t kTailSize = 56;
    uint64_t msgID = 0;
    uint64_t secondID = 0;
    uint32_t first = 0;
    std::string text;       // the message (UTF-8)
    std::string lineText;   // the line template, its "%s" the author (UTF-8)
    std::string nickname;   // the author's nickname (UTF-8)
    char account[21] = {};
    uint32_t second = 0;
    uint64_t third = 0;
    uint32_t fourth = 0;
    char time[21] = {};
};

// One system notice: id, title char[150], time char[20], content text.
struct tag_SysNotyInfo {
    uint64_t noticeID = 0;
    char title[151] = {};
    char time[21] = {};
    std::string content;    // UTF-8
};

// One encouragement notice.
struct tag_USER_NOTIFY {
    static constexpr std::size_t kFixedSize = 56;
    uint64_t userID = 0;
    uint32_t type = 0;
    uint8_t raw[40] = {};   // kept as sent: account (20 bytes), then a second text (20 bytes)
    std::string text;       // UTF-8; for type 1 a template whose "%s" is a name

    std::string account() const;
    std::string secondText() const;
};

// The farm log (5015).
class GGetLogInfoResult : public ReplyResult {
public:
    GGetLogInfoResult() : ReplyResult("GetLogInfoRes") {}
    bool clear() override;
    bool parseEcho(const uint8_t* data, uint32_t length, uint32_t* used) override;
    void handle(IParam* param) override;
    char echo[21] = {};   // the request head the server echoed; its time text
    RecordList<tag_LOG_INFO> logs;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The farm-state check (5016).
class GGetStateResult : public ReplyResult {
public:
    GGetStateResult() : ReplyResult("GetStateRes") {}
    void handle(IParam* param) override;
    uint32_t a = 0;
    uint32_t b = 0;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Leave messages (5010) and marking them read (5012).
class GGetMsgResult : public ReplyResult {
public:
    GGetMsgResult() : ReplyResult("GetMsgRes") {}
    bool parseEcho(const uint8_t* data, uint32_t length, uint32_t* used) override;
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    char echo[21] = {};
    uint32_t a = 0;
    RecordList<tag_MsgInfo> messages;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// System notices (7002).
class GGetSysNotyResult : public ReplyResult {
public:
    GGetSysNotyResult() : ReplyResult("GetSysNotyRes") {}
    bool clear() override;
    void handle(IParam* param) override;
    uint32_t first = 0;
    RecordList<tag_SysNotyInfo> notices;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Encouragement notices (7009).
class GGetUserNotifyResult : public ReplyResult {
public:
    GGetUserNotifyResult() : ReplyResult("GetUserNotifyRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    RecordList<tag_USER_NOTIFY> notices;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Head only: sending a message (5007), marking a notice read (7003).
class GSendMsgResult : public HeadOnlyResult {
public:
    GSendMsgResult() : HeadOnlyResult("SendMsgRes") {}
    void handle(IParam*) override {}
};

class GSetSysNotyResult : public HeadOnlyResult {
public:
    GSetSysNotyResult() : HeadOnlyResult("SetSysNotyRes") {}
    void handle(IParam*) override {}
};

// Giving a present (2027): a refused present keeps every byte after the
// ErrorCode as its text (the head's error text stays empty). The applier
// runs whatever the head said.
class GPresentResult : public ReplyResult {
public:
    GPresentResult() : ReplyResult("PresentRes") {}
    bool parseHead(const uint8_t* data, uint32_t length, uint32_t* used) override;
    void handle(IParam* param) override;
    std::string presentText;  // UTF-8, as sent

protected:
    bool decodePayload(PayloadReader&) override { return true; }
};

// One entry of an opened magic box: kind 1 an amount of money, kind 2 a
// second amount, any other kind the goods id of `count` items received.
struct MAGIC_BOX_INFO {
    int kind = 0;
    int count = 0;
};

// Opening a magic box (2028): its entries and a text. A payload that ends
// where the entry count or the text would begin stands for none; a field
// cut short is refused.
class GSplitPresentResult : public ReplyResult {
public:
    GSplitPresentResult() : ReplyResult("SplitPresentRes") {}
    void handle(IParam* param) override;
    std::list<MAGIC_BOX_INFO> boxes;
    std::string text;  // UTF-8

protected:
    bool decodePayload(PayloadReader& in) override;
};

// A received present (2029): a kind, an amount and a text that ends the
// payload exactly. The applier runs whatever decode said.
class GReceivePresentResult : public ReplyResult {
public:
    GReceivePresentResult() : ReplyResult("ReceivePresentRes") {}
    void handle(IParam* param) override;
    uint32_t kind = 0;
    uint32_t amount = 0;
    std::string text;  // UTF-8

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The command table's log, notice, message and present rows.
std::vector<ResultClassEntry> logMessageResultClasses();

}  // namespace Korrin
