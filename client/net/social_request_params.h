// client/net/social_request_params.h
// The parameter objects of the social, notice, configuration and account
// commands (5001 to 7019). Same contract as the farm and trade parameters:
// the builder fills the members, serialise lays them out behind the header.
#pragma once

#include "client/net/request_params.h"
#include "protocol/commands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korrin {

// The session key, then two u32 in member order.
class IKeyTwoValuesParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t first = 0;
    uint32_t second = 0;

protected:
    explicit IKeyTwoValuesParam(uint32_t command) : mCommand(command) {}

private:
    uint32_t mCommand;
};

// The session key, then the bytes of a text with no count (the packet's end
// delimits it).
class IKeyRawTextParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    std::string text;

protected:
    explicit IKeyRawTextParam(uint32_t command) : mCommand(command) {}

private:
    uint32_t mCommand;
};

// Page number (from 1) and page size.
class GFetchFriendsInfoParam : public IKeyTwoValuesParam {
public:
    GFetchFriendsInfoParam() : IKeyTwoValuesParam(kCmdFetchFriendsInfo) {}
};

class GStealProductParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t friendId = 0;
    uint32_t productId = 0;
};

class GUpLoadParam : public IKeyRawTextParam {
public:
    GUpLoadParam() : IKeyRawTextParam(kCmdUpLoad) {}
};

class GSendMsgParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    std::string firstText;
    std::string secondText;
    uint64_t firstId = 0;
    uint64_t secondId = 0;
};

class GMakeFriendParam : public IKeyIdParam {
public:
    GMakeFriendParam() : IKeyIdParam(kCmdMakeFriend) {}
    int tag = 0;  // kept for the reply
};

// The ids as "100,2" behind their byte count; the vector is the caller's and
// must live until serialise has run. An empty vector is refused.
class CAddMultiFriends : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    const std::vector<uint64_t>* ids = nullptr;
};

// getMsg(a1, a2, a3, a4, a5, sync, b7, b8, b9): a1 goes out last.
class GGetMsgParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t a1 = 0;
    uint32_t a2 = 0;
    uint64_t a3 = 0;
    uint32_t a4 = 0;
    uint32_t a5 = 0;
    uint32_t fixedWord = 1;
    bool b7 = false;  // kept for the reply
    bool b8 = false;
    bool b9 = false;
};

class GSetMsgReadedParam : public IKeyRawTextParam {
public:
    GSetMsgReadedParam() : IKeyRawTextParam(kCmdSetMsgReaded) {}
};

class GStealAllParam : public IKeyIdParam {
public:
    GStealAllParam() : IKeyIdParam(kCmdStealAll) {}
};

class GLogsParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t ownerId = 0;
    uint32_t first = 0;
    char time[20] = {};  // at most 19 characters
    uint32_t count = 0;
    bool firstFlag = false;  // kept for the reply
    bool secondFlag = false;
};

class GGetStateParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t ownerId = 0;
    char time[30] = {};  // at most 29 characters
    bool flag = false;   // kept for the reply
};

class GGetSomeOneKnowMeParam : public IKeyTwoValuesParam {
public:
    GGetSomeOneKnowMeParam() : IKeyTwoValuesParam(kCmdGetSomeOneKnowMe) {}
    // Asked only for how many wait to be added back and who asked last:
    // the strip's list stays as it is.
    bool countOnly = false;
};

class GGetMyWaitingAsksParam : public IKeyTwoValuesParam {
public:
    GGetMyWaitingAsksParam() : IKeyTwoValuesParam(kCmdGetMyWaitingAsks) {}
};

class GInviteFriendsParam : public IKeyRawTextParam {
public:
    GInviteFriendsParam() : IKeyRawTextParam(kCmdInviteFriends) {}
};

class GFetchAllInvitedFriendsParam : public IKeyOnlyParam {
public:
    GFetchAllInvitedFriendsParam() : IKeyOnlyParam(kCmdFetchAllInvitedFriends) {}
};

class GGetRandomFriendsParam : public IKeyValueParam {
public:
    GGetRandomFriendsParam() : IKeyValueParam(kCmdGetRandomFriends) {}
};

// getFriendsSortInfo(first, second): second goes out first.
class GGetRankParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t first = 0;
    uint32_t second = 0;
};

class GGetMyHistoryProductParam : public IKeyOnlyParam {
public:
    GGetMyHistoryProductParam() : IKeyOnlyParam(kCmdGetMyHistoryProduct) {}
};

class GGetAnimalRankParam : public IKeyOnlyParam {
public:
    GGetAnimalRankParam() : IKeyOnlyParam(kCmdGetAnimalRank) {}
};

class GFetchStorageInfoParam : public IKeyOnlyParam {
public:
    GFetchStorageInfoParam() : IKeyOnlyParam(kCmdFetchStorageInfo) {}
};

class GFetchProductTypeParam : public IKeyOnlyParam {
public:
    GFetchProductTypeParam() : IKeyOnlyParam(kCmdFetchProductType) {}
};

class GProductDetailsParam : public IKeyValueParam {
public:
    GProductDetailsParam() : IKeyValueParam(kCmdProductDetails) {}
};

class GGetThemeParam : public IKeyOnlyParam {
public:
    GGetThemeParam() : IKeyOnlyParam(kCmdGetTheme) {}
};

class GUseOrnament : public IKeyValueParam {
public:
    GUseOrnament() : IKeyValueParam(kCmdUseOrnament) {}
};

// The one float of the requests, sent in little-endian order.
class GExpLevelParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t number = 0;
    float version = 0.0f;
};

class GGetSysNotyParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t first = 0;
    uint64_t noticeId = 0;
    uint32_t third = 0;
    uint32_t fourth = 0;
    uint32_t fixedWord = 1;
    bool firstFlag = false;  // kept for the reply
    bool secondFlag = false;
};

class GSetSysNotyParam : public IKeyIdParam {
public:
    GSetSysNotyParam() : IKeyIdParam(kCmdSetSysNoty) {}
};

// Kind 1 searches by the key text; kinds 2 and 3 list potential friends and
// send no text.
class CMoreFriendsParam : public IKeyParam {
public:
    enum GET_MORE_TYPE : uint16_t { BY_KEY = 1, POTENTIAL_FIRST = 2, POTENTIAL_SECOND = 3 };
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint16_t kind = BY_KEY;
    std::string key;
};

class GGetUserNotifyInfoParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t first = 0;
    uint64_t second = 0;
};

class GCheckAccountParam : public IKeyOnlyParam {
public:
    GCheckAccountParam() : IKeyOnlyParam(kCmdCheckAccount) {}
};

class GGetRandomUserNameParam : public IParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
};

class GBindAccountParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char account[150] = {};
    char password[150] = {};  // the cipher text
};

class GCheckPasswordParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char account[150] = {};
    char password[150] = {};  // the cipher text
    uint64_t value = 0;
};

class GMatchFilesParam : public IParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t number = 8;
};

class GRegisterAccountParam : public IParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char account[150] = {};
    char password[150] = {};  // the cipher text
};

class AnimalTalkParam : public IKeyValueParam {
public:
    AnimalTalkParam() : IKeyValueParam(kCmdAnimalTalk) {}
};

class GRegisterInfoSearchParam : public IKeyOnlyParam {
public:
    GRegisterInfoSearchParam() : IKeyOnlyParam(kCmdRegisterInfoSearch) {}
};

// The in-app purchase: the check field is the MD5 hex digest of the numbers,
// both texts and the purchase-check key.
class GIPadBuyParam : public IKeyParam {
public:
    static const char* const kCheckKey;
    bool serialise(unsigned char** packet, unsigned int* length) override;
    // Copies the builder's texts, cut to what the fields hold.
    void setTexts(const char* firstText, const char* secondText);
    uint32_t first = 0;
    uint32_t second = 0;
    char firstText[26] = {};   // 25 bytes go out
    char secondText[34] = {};  // 32 bytes go out
};

}  // namespace Korrin
