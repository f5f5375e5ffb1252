// client/net/send_intervals.cpp
#include "client/net/send_intervals.h"

#include "protocol/commands.h"

namespace Korrin {

SendInterval sendIntervalOf(int command) {
    switch (command) {
    case kCmdFetchFriendsInfo:
    case kCmdGetSomeOneKnowMe:
        return {command, 300};
    // Making a friend and reading the friend list share one send time.
    case kCmdMakeFriend:
        return {kCmdFetchFriendsInfo, 800};
    // So do changing the nickname and changing the statue.
    case kCmdModyNickName:
        return {kCmdModyImage, 800};
    case kCmdModyImage:
    case kCmdReapProduct:
    case kCmdAddPet:
    case kCmdFeed:
    case kCmdCatchAnimal:
    case kCmdAccouche:
    case kCmdCurePet:
    case kCmdDoEvil:
    case kCmdUpdateCrib:
    case kCmdProcreate:
    case kCmdAccoucheAll:
    case kCmdReapAll:
    case kCmdFetchPackage:
    case kCmdSellProduct:
    case kCmdPurchase:
    case kCmdSellAll:
    case kCmdSteal:
    case kCmdAddMultiFriends:
    case kCmdGetMsg:
    case kCmdStealAll:
    case kCmdGetLogInfo:
    case kCmdInviteFriends:
    case kCmdFetchStorageInfo:
    case kCmdSetSysNoty:
    case kCmdMoreFriends:
    case kCmdFriendImporting:
    case kCmdEMailInvitation:
        return {command, 800};
    default:
        return {};
    }
}

}  // namespace Korrin
