// client/net/account_results.h
// The reply classes of the account and session commands: the three logins
// and the session they set, the player's details and balance, nickname and
// head-picture changes, account checks, registration, binding, the random
// name, the password check with its account choice, and the two commands
// whose head stops after the request echo (feedback and channel).
// Each object lives for one reply on the thread that finished the request;
// handlers reach the game through NetToGameInterface and the session through
// GFarmProtocol.
#pragma once

#include "client/net/reply_records.h"
#include "protocol/commands.h"

#include <string>
#include <vector>

namespace Korrin {

// Feedback (1000) and channel (1): Ret, the request echo, then one u32.
// A world that does not take them answers with the whole reply head and
// its code (and text) instead.
class GFeedbackResult : public IFarmResult {
public:
    GFeedbackResult() : mTag("FeedbackRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    // Tells the feedback's sender how it ended (the channel has none).
    void handle(IParam* param) override;
    uint32_t value = 0;

protected:
    explicit GFeedbackResult(const char* tag) : mTag(tag) {}

private:
    const char* mTag;
};

class GChannelResult : public GFeedbackResult {
public:
    GChannelResult() : GFeedbackResult("ChannelRes") {}
};

// The player's (or a friend's) details: five numbers and three texts.
class GGetUserInfoResult : public ReplyResult {
public:
    static constexpr std::size_t kPayloadSize = 340;
    GGetUserInfoResult() : ReplyResult("UserInfoRes") {}
    void handle(IParam* param) override;
    uint32_t values[5] = {};
    char firstText[151] = {};
    char secondText[151] = {};
    char text[21] = {};

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Head only.
class GUserLogoutResult : public IFarmResult {
public:
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam*) override {}
};

// The login record (1006, 1008). ErrorCode 10044 is a success without a
// session; its payload is a short text.
class GUserLoginResult : public IFarmResult {
public:
    static constexpr std::size_t kRecordSize = 350;
    static constexpr std::size_t kFixedPartSize = 48;

    GUserLoginResult() : GUserLoginResult(kCmdUserLogin, "UserLoginRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    bool parseHead(const uint8_t* data, uint32_t length, uint32_t* used) override;
    void handle(IParam* param) override;

    uint64_t userID = 0;
    uint32_t totalExp = 0;
    uint32_t level = 0;
    uint32_t money = 0;           // the second argument of the player's record
    uint32_t headPicture = 0;
    uint32_t sixth = 0;
    char loginText[20] = {};      // the wire's char[20], its last byte always 0
    char firstText[151] = {};
    char nickname[151] = {};
    uint8_t notify = 0;
    uint8_t firstTimeInGame = 0;

protected:
    GUserLoginResult(uint32_t command, const char* tag) : mCommand(command), mTag(tag) {}

private:
    uint32_t mCommand;
    const char* mTag;
};

class GPcUserLoginResult : public GUserLoginResult {
public:
    GPcUserLoginResult() : GUserLoginResult(kCmdPcUserLogin, "PcUserLoginRes") {}
};

// Head only; the applier takes the image id from the request.
class GModyImageResult : public HeadOnlyResult {
public:
    GModyImageResult() : HeadOnlyResult("ModyImageRes") {}
    void handle(IParam* param) override;
};

// Four bytes kept as they came; nothing uses them.
class GCheckUserResult : public ReplyResult {
public:
    GCheckUserResult() : ReplyResult("CheckUserRes") {}
    void handle(IParam*) override {}
    uint8_t raw[4] = {};

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The balance: a text (kept up to 259 bytes) and a float.
class GGetBalanceResult : public ReplyResult {
public:
    static constexpr std::size_t kTextSize = 260;
    GGetBalanceResult() : ReplyResult("BalanceRes") {}
    void handle(IParam* param) override;
    char balanceText[kTextSize] = {};
    float balance = 0.0f;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Login with a chosen account (1020): 178 bytes.
class GLoginWithAccountResult : public ReplyResult {
public:
    static constexpr std::size_t kRecordSize = 178;
    GLoginWithAccountResult() : ReplyResult("LoginWithAccountRes") {}
    void handle(IParam* param) override;
    uint64_t userID = 0;
    uint32_t totalExp = 0;
    uint32_t level = 0;
    uint32_t money = 0;
    uint32_t headPicture = 0;
    uint32_t sixth = 0;
    char nickname[151] = {};

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Head only; the applier takes the nickname from the request.
class GModyNickNameResult : public HeadOnlyResult {
public:
    GModyNickNameResult() : HeadOnlyResult("ModyNickNameRes") {}
    void handle(IParam* param) override;
};

class GCheckAccountResult : public ReplyResult {
public:
    GCheckAccountResult() : ReplyResult("CheckAccountRes") {}
    void handle(IParam* param) override;
    uint8_t hasBind = 0;
    uint8_t hasFillPwd = 0;

protected:
    bool decodePayload(PayloadReader& in) override;
};

class GRandomNameResult : public ReplyResult {
public:
    static constexpr std::size_t kNameSize = 150;
    GRandomNameResult() : ReplyResult("RandomNameRes") {}
    void handle(IParam* param) override;
    char name[kNameSize + 1] = {};

protected:
    bool decodePayload(PayloadReader& in) override;
};

// Binding (7012) and registration (7016): head only; the code goes to the
// program's dialogs.
class GBindAccountResult : public HeadOnlyResult {
public:
    GBindAccountResult() : HeadOnlyResult("BindAccountRes") {}
    void handle(IParam* param) override;

protected:
    explicit GBindAccountResult(const char* tag) : HeadOnlyResult(tag) {}
};

class GRegisterAccountResult : public GBindAccountResult {
public:
    GRegisterAccountResult() : GBindAccountResult("RegisterAccountRes") {}
};

// The password check: two flags, then (when a choice is needed) two accounts.
class GCheckPasswordResutl : public ReplyResult {
public:
    static constexpr std::size_t kAccountSize = 166;
    struct Account {
        uint64_t userID = 0;
        uint32_t headPicture = 0;
        char name[151] = {};  // GBK
        uint32_t level = 0;
    };
    GCheckPasswordResutl() : ReplyResult("CheckPasswordRes") {}
    void handle(IParam* param) override;
    uint8_t needChoose = 0;
    uint8_t needRestart = 0;
    Account accounts[2];

protected:
    bool decodePayload(PayloadReader& in) override;
};

class GRegisterSearchResult : public ReplyResult {
public:
    GRegisterSearchResult() : ReplyResult("RegisterSearchRes") {}
    void handle(IParam* param) override;
    uint32_t kind = 0;
    char text[21] = {};

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The command table's account and session rows.
std::vector<ResultClassEntry> accountResultClasses();

}  // namespace Korrin
