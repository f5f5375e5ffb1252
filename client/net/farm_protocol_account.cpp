// client/net/farm_protocol_account.cpp
// The account, session and configuration builders of GFarmProtocol:
// feedback, user information, logout, image and nickname, balance, the
// account login, binding, password check and registration, and the update,
// experience-level and animal-talk requests.
#include "client/net/farm_protocol.h"

#include "client/net/net_to_game_interface.h"
#include "protocol/password_cipher.h"
#include "protocol/commands.h"

#include <cstdlib>

namespace Korrin {

namespace {

// The cipher fields of the account requests hold at most this many characters.
constexpr std::size_t kCipherChars = 150;

// EncryptPwd of `password` under the fixed login key text into a fixed field.
void encryptWithLoginKey(char* field, std::size_t fieldSize, const char* password) {
    // EncryptPwd hands back a heap string that this function then owns, so it is released with
    // std::free once its text is in the field. The password goes straight through without a test,
    // so callers check it for null first. At most kCipherChars (150) characters of the cipher
    // reach the field.
    char* cipher = EncryptPwd(password, kLoginKeyText);
    copyTextField(field, fieldSize, cipher, kCipherChars);
    std::free(cipher);
}

}  // namespace

// Needs no session, so a player can write before logging in. A call refused by admit still
// overwrites the caller's outcome with a default one, so no result of an earlier call is left in
// it.
bool GFarmProtocol::feedback(const std::string& content, const std::string& contact, FeedbackOutcome* outcome) {
    FeedbackOutcome ended;
    if (!admit(false, kCmdFeedback, kNoCounter)) {
        if (outcome) *outcome = ended;
        return false;
    }
    // The request owns its parameter, so the reply's handler is handed it
    // and writes how the exchange ended into `ended` on this thread.
    auto* param = new GFeedbackParam;
    copyTextField(param->versionField, sizeof param->versionField, clientVersionText().c_str(), 10);
    param->contact = contact;
    param->content = content;
    param->outcome = &ended;
    // Set before the send: an exchange that ends without the handler writing anything is then
    // reported as NotReached and the method returns false.
    ended.kind = FeedbackOutcome::NotReached;
    // The synchronous flag is fixed to true because the parameter points at a local of this frame.
    // A queued request could write its outcome after the method had returned.
    send(param, true, true);
    if (outcome) *outcome = ended;
    return ended.kind == FeedbackOutcome::Taken;
}

// The parameter is made only after admit has agreed, so the early return has nothing to free. From
// send on it belongs to the request and must not be touched here again.
bool GFarmProtocol::getUserInfo(uint64_t userId, bool flag, bool sync) {
    if (!admit(true, kCmdGetUserInfo, kNoCounter)) return false;
    auto* param = keyed<GGetUserInfoParam>();
    param->userId = userId;
    param->first = 1;
    param->second = 0;
    param->flag = flag;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::userLogout(bool sync) {
    if (!admit(true, kCmdUserLogout, kNoCounter)) return false;
    // This parameter lives on the stack, so it goes to send with own set to false: the request
    // must not delete it. Builders that use keyed or new pass true instead.
    GUserLogoutParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::modifyImage(uint32_t imageId, bool sync) {
    if (!admit(true, kCmdModyImage, kNoCounter)) return false;
    auto* param = keyed<GModyImageParam>();
    param->value = imageId;
    send(param, true, sync);
    return true;
}

// Works without a session, so no key is filled in. Each text is cut to one byte less than its
// field, which leaves the last byte for a terminator.
bool GFarmProtocol::checkUser(const char* first, const char* second, bool sync) {
    if (!admit(false, kCmdCheckUser, kNoCounter)) return false;
    GCheckUserParam param;
    copyTextField(param.first, sizeof param.first, first, sizeof param.first - 1);
    copyTextField(param.second, sizeof param.second, second, sizeof param.second - 1);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getBalance(bool sync) {
    if (!admit(true, kCmdGetBalance, kNoCounter)) return false;
    send(keyed<GGetBalanceParam>(), true, sync);
    return true;
}

// With no session key to rely on yet, the password is encrypted under the fixed login key text. A
// null password skips the cipher and the request still goes out.
bool GFarmProtocol::LoginWithAccount(const char* account, const char* password, bool sync) {
    if (!admit(false, kCmdLoginWithAccount, kNoCounter)) return false;
    auto* param = new GLoginWithAccountParam;
    copyTextField(param->account, sizeof param->account, account, sizeof param->account);
    if (password) encryptWithLoginKey(param->password, sizeof param->password, password);
    // Comes after admit, so a refused login does not touch the kept password, and before the send,
    // so it does not wait for the server to accept the login.
    keepLoginPassword(password);
    param->first = 8;
    param->second = 4;
    copyTextField(param->version, sizeof param->version, clientVersionText().c_str(), sizeof param->version);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::modifyNickName(const char* nickname, bool sync) {
    if (!admit(true, kCmdModyNickName, kNoCounter)) return false;
    auto* param = keyed<GModyNickNameParam>();
    copyTextField(param->nickname, sizeof param->nickname, nickname, GModyNickNameParam::kMaxNicknameBytes);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getExpLevel(bool sync) {
    if (!admit(false, kCmdExpLevel, kNoCounter)) return false;
    // The key is filled in although admit did not ask for a session, so this request can also go
    // out before login.
    auto* param = keyed<GExpLevelParam>();
    param->number = 53;
    param->version = kClientVersionNumber;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::checkAccount(bool sync) {
    if (!admit(true, kCmdCheckAccount, kNoCounter)) return false;
    GCheckAccountParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::GetRandonName(bool sync) {
    if (!admit(false, kCmdRandomName, kNoCounter)) return false;
    send(new GGetRandomUserNameParam, true, sync);
    return true;
}

bool GFarmProtocol::BindAccount(const char* account, const char* password, bool sync) {
    if (!admit(true, kCmdBindAccount, kNoCounter)) return false;
    auto* param = keyed<GBindAccountParam>();
    copyTextField(param->account, sizeof param->account, account, sizeof param->account - 1);
    // A session exists here, so the cipher uses the session key, unlike LoginWithAccount and
    // RegisterAccount, which run without one.
    if (password) encryptUnderSession(param->password, sizeof param->password, password, kCipherChars);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::CheckPassword(const char* account, const char* password, uint64_t value, bool sync) {
    if (!admit(true, kCmdCheckPassword, kNoCounter)) return false;
    // Kept for the reply, which may ask again with the chosen account; cut
    // to leave room for the terminator the reply relies on. The choice panel
    // asks again with the very texts kept here.
    NetToGameInterface* game = NetToGameInterface::getInstance();
    if (account && *account)
        copyTextField(game->mAccountText, sizeof game->mAccountText, account, sizeof game->mAccountText - 1);
    // A null or empty password leaves the text of an earlier call in place. The text is kept as
    // typed, since the cipher is made afresh under the session key for each request.
    if (password && *password)
        copyTextField(game->mPasswordText, sizeof game->mPasswordText, password, sizeof game->mPasswordText - 1);
    auto* param = keyed<GCheckPasswordParam>();
    if (account && *account) copyTextField(param->account, sizeof param->account, account, sizeof param->account);
    if (password && *password)
        encryptUnderSession(param->password, sizeof param->password, password, kCipherChars);
    param->value = value;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::matchFile(bool sync) {
    if (!admit(false, kCmdMatchFiles, kNoCounter)) return false;
    auto* param = new GMatchFilesParam;
    param->number = 8;
    send(param, true, sync);
    return true;
}

// Takes the same password path as LoginWithAccount, but does not keep the password for the session
// refresh.
bool GFarmProtocol::RegisterAccount(const char* account, const char* password, bool sync) {
    if (!admit(false, kCmdRegisterAccount, kNoCounter)) return false;
    auto* param = new GRegisterAccountParam;
    copyTextField(param->account, sizeof param->account, account, sizeof param->account);
    if (password) encryptWithLoginKey(param->password, sizeof param->password, password);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getAnimaltalk(int value, bool sync) {
    if (!admit(true, kCmdAnimalTalk, kNoCounter)) return false;
    auto* param = keyed<AnimalTalkParam>();
    // A negative value wraps to a large unsigned one: -1 is sent as 4294967295.
    param->value = static_cast<uint32_t>(value);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::searchRegisterInfo(bool sync) {
    if (!admit(true, kCmdRegisterInfoSearch, kNoCounter)) return false;
    send(keyed<GRegisterInfoSearchParam>(), true, sync);
    return true;
}

}  // namespace Korrin
