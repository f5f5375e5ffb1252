// client/net/farm_protocol_social.cpp
// The social and notice builders of GFarmProtocol: friends, rankings and
// friend search, messages, logs and farm state, invitations, notices, the
// expert bonus, and the contacts import and e-mail invitation.
#include "client/net/farm_protocol.h"
#include "client/net/request_build.h"

#include "engine/core/log.h"
#include "protocol/commands.h"

namespace Korrin {

// True means only that admit let the request through and send was called; how the exchange ends is
// not reported here. The same holds for the other builders that end in send.
bool GFarmProtocol::getExpertBonus(bool sync) {
    if (!admit(true, kCmdRankBonus, kNoCounter)) return false;
    send(keyed<GRankBonusParam>(), true, sync);
    return true;
}

// The parameter lives on the stack, so send gets false as its second argument. Builders that take
// theirs from keyed pass true and give it up, since a request deletes the parameter it holds; true
// here would end in the delete of a local.
bool GFarmProtocol::getFriendsInfo(uint32_t page, uint32_t pageSize, bool sync) {
    if (!admit(true, kCmdFetchFriendsInfo, kFriendsInfoCounter)) return false;
    GFetchFriendsInfoParam param;
    fillKey(&param);
    param.first = page;
    param.second = pageSize;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::stealProduct(uint64_t friendId, uint32_t productId, bool sync) {
    if (!admit(true, kCmdSteal, kNoCounter)) return false;
    auto* param = keyed<GStealProductParam>();
    param->friendId = friendId;
    param->productId = productId;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::upLoadContacts(const std::string& text, bool sync) {
    if (!admit(true, kCmdUpLoad, kNoCounter)) return false;
    GUpLoadParam param;
    fillKey(&param);
    param.text = text;
    send(&param, false, sync);
    return true;
}

// The two texts may each be null. A null one is skipped and its field stays as constructed, so the
// message is still sent.
bool GFarmProtocol::sendMsg(uint64_t firstId, const char* first, const char* second, uint64_t secondId, bool sync) {
    if (!admit(true, kCmdSendMsg, kNoCounter)) return false;
    auto* param = keyed<GSendMsgParam>();
    param->firstId = firstId;
    if (first) param->firstText = first;
    if (second) param->secondText = second;
    param->secondId = secondId;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::makeFriends(uint64_t userId, bool sync, int tag) {
    if (!admit(true, kCmdMakeFriend, kNoCounter)) return false;
    auto* param = keyed<GMakeFriendParam>();
    param->id = userId;
    param->tag = tag;
    send(param, true, sync);
    return true;
}

// There is no sync argument: the request always goes out with false. The parameter holds only a
// pointer to the caller's vector, so the vector must live until this returns.
bool GFarmProtocol::addMultiFriends(const std::vector<uint64_t>& ids) {
    if (!admit(true, kCmdAddMultiFriends, kNoCounter)) return false;
    // The packet is built before send returns, so the caller's vector is
    // not used afterwards.
    CAddMultiFriends param;
    fillKey(&param);
    param.ids = &ids;
    send(&param, false, false);
    return true;
}

bool GFarmProtocol::getMsg(uint64_t a1, uint32_t a2, uint64_t a3, uint32_t a4, uint32_t a5, bool sync, bool b7,
                           bool b8, bool b9) {
    // Resolves before the throttle, so a failed resolution records no time.
    if (!userInfoSet() || !update() || !throttle(kCmdGetMsg, kNoCounter)) return false;
    auto* param = keyed<GGetMsgParam>();
    param->a1 = a1;
    param->a2 = a2;
    param->a3 = a3;
    param->a4 = a4;
    param->a5 = a5;
    // Fixed at 1 for every message request and not offered to the caller, as in getSysNotyInfo.
    param->fixedWord = 1;
    param->b7 = b7;
    param->b8 = b8;
    param->b9 = b9;
    send(param, true, sync);
    return true;
}

// A null list of ids does not stop the request; it goes out with the text field as constructed.
bool GFarmProtocol::setMsgReaded(const char* ids, bool sync) {
    if (!admit(true, kCmdSetMsgReaded, kNoCounter)) return false;
    auto* param = keyed<GSetMsgReadedParam>();
    if (ids) param->text = ids;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::stealAll(uint64_t friendId, bool sync) {
    if (!admit(true, kCmdStealAll, kNoCounter)) return false;
    GStealAllParam param;
    fillKey(&param);
    param.id = friendId;
    send(&param, false, sync);
    return true;
}

// runLoginLoad fills the same parameter type but also sets purposeTag, which sends that reply to
// the floating log line. The tag is left alone here, so setting it would take the reply away from
// the log list.
bool GFarmProtocol::getLogInfo(uint64_t ownerId, uint32_t first, const char* time, uint32_t count, bool sync,
                               bool flag) {
    if (!admit(true, kCmdGetLogInfo, kNoCounter)) return false;
    auto* param = keyed<GLogsParam>();
    param->ownerId = ownerId;
    param->first = first;
    // The limit of one less than the field's size keeps the last byte for the terminator, so a
    // longer time text is cut and not run over the field.
    copyTextField(param->time, sizeof param->time, time, sizeof param->time - 1);
    param->count = count;
    param->firstFlag = false;
    param->secondFlag = flag;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getFarmState(uint64_t ownerId, const char* time, bool sync, bool flag) {
    if (!admit(true, kCmdGetState, kNoCounter)) return false;
    auto* param = keyed<GGetStateParam>();
    param->ownerId = ownerId;
    copyTextField(param->time, sizeof param->time, time, sizeof param->time - 1);
    param->flag = flag;
    send(param, true, sync);
    return true;
}

// countOnly stays as constructed here. countPeopleWhoKnowMe uses the same parameter type and sets
// it, and that flag is what marks a request as a count and not as a page of the list.
bool GFarmProtocol::getSomeOneKnowMe(uint32_t page, uint32_t pageSize, bool sync) {
    if (!admit(true, kCmdGetSomeOneKnowMe, kNoCounter)) return false;
    GGetSomeOneKnowMeParam param;
    fillKey(&param);
    param.first = page;
    param.second = pageSize;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::countPeopleWhoKnowMe(bool sync) {
    // Not the list's send interval: a timed count never holds back a page
    // the player asked for.
    if (!userInfoSet() || !update()) return false;
    // The same values as the Askers step of runLoginLoad: page 1 with one entry, and countOnly
    // set. Change both together if the count request changes.
    auto* param = keyed<GGetSomeOneKnowMeParam>();
    param->first = 1;
    param->second = 1;
    param->countOnly = true;
    send(param, true, sync);
    return true;
}

// runLoginLoad asks with 1 and 1 to get the newest waiting ask alone; here the caller picks the
// page and its size, and neither is checked.
bool GFarmProtocol::getMyWaitingAsks(uint32_t page, uint32_t pageSize, bool sync) {
    if (!admit(true, kCmdGetMyWaitingAsks, kNoCounter)) return false;
    GGetMyWaitingAsksParam param;
    fillKey(&param);
    param.first = page;
    param.second = pageSize;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::inviteFriends(std::string text, bool sync) {
    if (!admit(true, kCmdInviteFriends, kNoCounter)) return false;
    GInviteFriendsParam param;
    fillKey(&param);
    // The text came in by value, so it can be moved into the parameter without a second copy. It
    // must not be read after this line.
    param.text = std::move(text);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::fetchAllInvitedFriends(bool sync) {
    if (!admit(true, kCmdFetchAllInvitedFriends, kNoCounter)) return false;
    GFetchAllInvitedFriendsParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::GetRandomFriends(uint32_t value, bool sync) {
    if (!admit(true, kCmdGetRandomFriends, kNoCounter)) return false;
    auto* param = keyed<GGetRandomFriendsParam>();
    param->value = value;
    send(param, true, sync);
    return true;
}

// This builder, getMyHistoryProduct and getAnimalRank pass false as admit's first argument, where
// the other callers of admit in this file pass true. Keep that difference when using one of them
// as a pattern for a new builder.
bool GFarmProtocol::getFriendsSortInfo(uint32_t first, uint32_t second, bool sync) {
    if (!admit(false, kCmdGetRank, kNoCounter)) return false;
    auto* param = keyed<GGetRankParam>();
    param->first = first;
    param->second = second;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getMyHistoryProduct(bool sync) {
    if (!admit(false, kCmdGetMyHistoryProduct, kNoCounter)) return false;
    send(keyed<GGetMyHistoryProductParam>(), true, sync);
    return true;
}

bool GFarmProtocol::getAnimalRank(bool sync) {
    if (!admit(false, kCmdGetAnimalRank, kNoCounter)) return false;
    send(keyed<GGetAnimalRankParam>(), true, sync);
    return true;
}

bool GFarmProtocol::getSysNotyInfo(uint32_t first, uint64_t noticeId, uint32_t third, uint32_t fourth, bool sync,
                                   bool flag) {
    if (!admit(true, kCmdGetSysNoty, kNoCounter)) return false;
    auto* param = keyed<GGetSysNotyParam>();
    param->first = first;
    param->noticeId = noticeId;
    param->third = third;
    param->fourth = fourth;
    param->fixedWord = 1;
    // Always false here, while the system notice request of runLoginLoad sets it to true. The
    // caller's flag goes to secondFlag only.
    param->firstFlag = false;
    param->secondFlag = flag;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::setSysNotyInfo(uint64_t noticeId, bool sync) {
    if (!admit(true, kCmdSetSysNoty, kNoCounter)) return false;
    GSetSysNotyParam param;
    fillKey(&param);
    param.id = noticeId;
    send(&param, false, sync);
    return true;
}

// Shares its command with getMorePotentialFriends, but each gives admit a counter of its own. A
// new use of kCmdMoreFriends has to choose its counter with the same care.
bool GFarmProtocol::findFriendsByKey(CMoreFriendsParam::GET_MORE_TYPE kind, const std::string& key) {
    if (!admit(true, kCmdMoreFriends, kFindByKeyCounter)) return false;
    auto* param = keyed<CMoreFriendsParam>();
    param->kind = kind;
    param->key = key;
    send(param, true, false);
    return true;
}

// Only the kind is set; the key stays as constructed, since this request searches for no
// particular text.
bool GFarmProtocol::getMorePotentialFriends(CMoreFriendsParam::GET_MORE_TYPE kind) {
    if (!admit(true, kCmdMoreFriends, kPotentialCounter)) return false;
    auto* param = keyed<CMoreFriendsParam>();
    param->kind = kind;
    send(param, true, false);
    return true;
}

// At login the same request is sent with the farmer's id as first and 0 as second.
bool GFarmProtocol::getUserNotifyInfo(uint64_t first, uint64_t second, bool sync) {
    if (!admit(true, kCmdGetUserNotify, kNoCounter)) return false;
    auto* param = keyed<GGetUserNotifyInfoParam>();
    param->first = first;
    param->second = second;
    send(param, true, sync);
    return true;
}

// The vector holds pointers, so the entries themselves must stay valid until this call returns. As
// in addMultiFriends, the request always goes out with sync false.
bool GFarmProtocol::doFriendImportingReq(const std::vector<ADDR_BOOK_ENTRY*>& entries) {
    if (!admit(true, kCmdFriendImporting, kImportCounter)) return false;
    CFriendImporting4PCParam param;
    fillKey(&param);
    param.entries = entries;
    send(&param, false, false);
    return true;
}

// Builds its request by hand and does not call send, because it has to know whether the build
// produced anything. A false return can therefore mean that admit refused or that no entry takes
// part, and in the second case admit has already been passed.
bool GFarmProtocol::inviteFriendsByEmail(const std::vector<ADDR_BOOK_ENTRY*>& entries) {
    if (!admit(true, kCmdEMailInvitation, kNoCounter)) return false;
    CEmailInvitationParam param;
    fillKey(&param);
    param.entries = entries;
    // Without an entry that takes part there is nothing to send.
    auto* request = new GFarmRst;
    // The false keeps the stack parameter out of the request's ownership. When the build fails the
    // request was never queued, so it has to be deleted here; after addRequest this function must
    // not touch it again.
    if (!buildRequest(&param, request, false)) {
        delete request;
        return false;
    }
    mWorker->addRequest(request);
    return true;
}

}  // namespace Korrin
