// client/net/request_params.h
// The parameter objects of the account, farm, present and trade commands
// (1000 to 4006): each holds the values of one request, which its builder
// fills, and serialises them behind the request header. Texts go out as the
// caller gives them. A parameter belongs to one thread at a time.
#pragma once

#include "protocol/request_packet.h"
#include "protocol/commands.h"

#include <cstdint>
#include <list>
#include <string>

namespace Korrin {

// The "%.2f" text of kClientVersionNumber.
std::string clientVersionText();

// Parameters that start with the session key (filled with its 32 characters).
class IKeyParam : public IParam {
public:
    IKeyParam();
    char sessionKey[33];

protected:
    // A body that opens with the session key.
    template <typename Fill>
    bool packKeyed(uint32_t command, unsigned char** packet, unsigned int* length, Fill&& fill) {
        return pack(command, packet, length, [&](ByteWriter& out) {
            writeKey(out, sessionKey);
            fill(out);
        });
    }
};

// A body of the session key alone.
class IKeyOnlyParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;

protected:
    explicit IKeyOnlyParam(uint32_t command) : mCommand(command) {}

private:
    uint32_t mCommand;
};

// The session key and one u64 (a farm owner, user or friend id).
class IKeyIdParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t id = 0;

protected:
    explicit IKeyIdParam(uint32_t command) : mCommand(command) {}

private:
    uint32_t mCommand;
};

// The session key and one u32.
class IKeyValueParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t value = 0;

protected:
    explicit IKeyValueParam(uint32_t command) : mCommand(command) {}

private:
    uint32_t mCommand;
};

// The session key, a farm owner id and an animal id.
class IKeyOwnerAnimalParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t ownerId = 0;
    uint32_t animalId = 0;

protected:
    explicit IKeyOwnerAnimalParam(uint32_t command) : mCommand(command) {}

private:
    uint32_t mCommand;
};

// The session key, a farm owner id and the ids as text "7,12,300" with its
// terminator.
class IKeyIdListParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t ownerId = 0;
    std::list<unsigned int> ids;

protected:
    explicit IKeyIdListParam(uint32_t command) : mCommand(command) {}

private:
    uint32_t mCommand;
};

// How a feedback ended, for the one who waits on it.
struct FeedbackOutcome {
    enum Kind {
        NotSent,     // refused before it left (no address, too soon)
        NotReached,  // the world did not answer
        Refused,     // the world answered without taking it
        Taken,
    };
    Kind kind = NotSent;
    int status = 0;          // the reply's code when refused (0: none read)
    std::string serverText;  // the world's own reason (kStatusServerText), UTF-8
};

class GFeedbackParam : public IParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char versionField[40] = {};
    std::string contact;
    std::string content;
    // Filled by the reply's handler on the sending thread (not owned).
    FeedbackOutcome* outcome = nullptr;
};

class GGetUserInfoParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t userId = 0;
    uint32_t first = 1;
    uint32_t second = 0;
    bool flag = false;  // kept for the reply
};

class GUserLogoutParam : public IKeyOnlyParam {
public:
    GUserLogoutParam() : IKeyOnlyParam(kCmdUserLogout) {}
};

class GPcUserLoginParam : public IParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    std::string account;
    std::string password;  // the cipher text
    std::string channelId;
};

class GModyImageParam : public IKeyValueParam {
public:
    GModyImageParam() : IKeyValueParam(kCmdModyImage) {}
};

class GUserLoginParam : public IParam {
public:
    static constexpr std::size_t kMaxTextBytes = 150;
    static constexpr std::size_t kMaxChannelBytes = 51;

    bool serialise(unsigned char** packet, unsigned int* length) override;
    char account[20] = {};
    char loginName[20] = {};
    uint8_t loginFlag = 0;
    std::string userName;   // at most 150 bytes go out
    std::string password;   // the cipher text, at most 150 bytes
    std::string channelId;  // at most 51 bytes
};

class GPetsInfoParam : public IKeyIdParam {
public:
    GPetsInfoParam() : IKeyIdParam(kCmdPetsInfo) {}
};

class GCheckUserParam : public IParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char first[20] = {};
    char second[20] = {};
};

class GFarmConfigParam : public IKeyIdParam {
public:
    GFarmConfigParam() : IKeyIdParam(kCmdFarmConfig) {}
};

class GReapProductParam : public IKeyValueParam {
public:
    GReapProductParam() : IKeyValueParam(kCmdReapProduct) {}
};

class GFetchBucketInfoParam : public IKeyIdParam {
public:
    GFetchBucketInfoParam() : IKeyIdParam(kCmdFetchBucketInfo) {}
};

class GGetBalanceParam : public IKeyOnlyParam {
public:
    GGetBalanceParam() : IKeyOnlyParam(kCmdGetBalance) {}
};

class GLoginWithAccountParam : public IParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char account[150] = {};
    char password[150] = {};  // the cipher text
    uint32_t first = 8;
    uint32_t second = 4;
    char version[20] = {};
};

class GModyNickNameParam : public IKeyParam {
public:
    static constexpr std::size_t kMaxNicknameBytes = 149;
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char nickname[150] = {};
};

class GRankBonusParam : public IKeyOnlyParam {
public:
    GRankBonusParam() : IKeyOnlyParam(kCmdRankBonus) {}
};

class GAddPetParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t first = 0;
    uint32_t second = 0;
};

class GFeedParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t ownerId = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
};

class GCatchAnimalParam : public IKeyValueParam {
public:
    GCatchAnimalParam() : IKeyValueParam(kCmdCatchAnimal) {}
};

class GAccoucheParam : public IKeyOwnerAnimalParam {
public:
    GAccoucheParam() : IKeyOwnerAnimalParam(kCmdAccouche) {}
};

class GCurePetParam : public IKeyOwnerAnimalParam {
public:
    GCurePetParam() : IKeyOwnerAnimalParam(kCmdCurePet) {}
};

class GDoEvilParam : public IKeyOwnerAnimalParam {
public:
    GDoEvilParam() : IKeyOwnerAnimalParam(kCmdDoEvil) {}
};

class GUpdateCribParam : public IKeyOnlyParam {
public:
    GUpdateCribParam() : IKeyOnlyParam(kCmdUpdateCrib) {}
};

class GProcreateParam : public IKeyIdListParam {
public:
    GProcreateParam() : IKeyIdListParam(kCmdProcreate) {}
};

class GGrowUpParam : public IKeyIdListParam {
public:
    GGrowUpParam() : IKeyIdListParam(kCmdGrowUp) {}
};

class GAccoucheAllParam : public IKeyIdParam {
public:
    GAccoucheAllParam() : IKeyIdParam(kCmdAccoucheAll) {}
};

class GReapAllParam : public IKeyOnlyParam {
public:
    GReapAllParam() : IKeyOnlyParam(kCmdReapAll) {}
};

class UsePropsParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t userId = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
};

class GPresentParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t first = 0;
    uint64_t userId = 0;
    uint32_t second = 0;
    char message[128] = {};
};

class GSplitPresentParam : public IKeyValueParam {
public:
    GSplitPresentParam() : IKeyValueParam(kCmdSplitPresent) {}
};

class GReceivePresentParam : public IKeyOnlyParam {
public:
    GReceivePresentParam() : IKeyOnlyParam(kCmdReceivePresent) {}
};

class GFetchPackageParam : public IKeyOnlyParam {
public:
    GFetchPackageParam() : IKeyOnlyParam(kCmdFetchPackage) {}
};

// sellProduct(first, second, third): second, third, first go out.
class GSellProductsParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
};

// purchase(first, second, third, fourth): first stays for the reply.
class GPurchaseParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
    uint32_t fourth = 0;
};

class GSellAllParam : public IKeyOnlyParam {
public:
    GSellAllParam() : IKeyOnlyParam(kCmdSellAll) {}
};

class GBuyByRMBParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint32_t goodsId = 0;
    uint32_t count = 0;
    char password[150] = {};  // the cipher text; zero without a password
};

class OrderValidateParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    char orderId[32] = {};
};

class BuyHistoryParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    uint64_t userId = 0;
    uint32_t first = 0;
    uint32_t second = 0;
};

}  // namespace Korrin
