// protocol/commands.h
// The command numbers of the game's requests, which the client sends and
// the development server answers; a reply carries its request's number.
// Named after the client's request (or, where it has no request class,
// its reply class). The numbers are wire values: never renumber. Last, the
// few acts the client's finished-request records use besides them.
#pragma once

enum eCommand {
    // Account and farm entry.
    kCmdFeedback = 1000,
    kCmdGetUserInfo = 1004,
    kCmdUserLogout = 1005,
    kCmdPcUserLogin = 1006,
    kCmdModyImage = 1007,
    kCmdUserLogin = 1008,
    kCmdPetsInfo = 1009,
    kCmdCheckUser = 1010,
    kCmdFarmConfig = 1011,
    kCmdReapProduct = 1012,
    kCmdFetchBucketInfo = 1013,
    kCmdGetBalance = 1018,
    kCmdLoginWithAccount = 1020,
    kCmdModyNickName = 1021,
    kCmdRankBonus = 1022,

    // Farm actions and presents.
    kCmdAddPet = 2014,
    kCmdFeed = 2015,
    kCmdCatchAnimal = 2016,
    kCmdAccouche = 2017,
    kCmdCurePet = 2018,
    kCmdDoEvil = 2019,
    kCmdUpdateCrib = 2021,
    kCmdProcreate = 2022,
    kCmdGrowUp = 2023,
    kCmdAccoucheAll = 2024,
    kCmdReapAll = 2025,
    kCmdUseProps = 2026,
    kCmdPresent = 2027,
    kCmdSplitPresent = 2028,
    kCmdReceivePresent = 2029,

    // The bag.
    kCmdFetchPackage = 3001,

    // Trade.
    kCmdSellProduct = 4001,
    kCmdPurchase = 4002,
    kCmdSellAll = 4003,
    kCmdBuyByRMB = 4004,
    kCmdOrderValidate = 4005,
    kCmdBuyHistory = 4006,

    // Friends, visits and messages.
    kCmdFetchFriendsInfo = 5001,
    kCmdSteal = 5003,
    kCmdUpLoad = 5004,
    kCmdSendMsg = 5007,
    kCmdMakeFriend = 5008,
    kCmdAddMultiFriends = 5009,
    kCmdGetMsg = 5010,
    kCmdSetMsgReaded = 5012,
    kCmdStealAll = 5014,
    kCmdGetLogInfo = 5015,
    kCmdGetState = 5016,
    kCmdGetSomeOneKnowMe = 5017,
    kCmdInviteFriends = 5018,
    kCmdFetchAllInvitedFriends = 5019,
    kCmdGetRandomFriends = 5020,
    kCmdGetRank = 5021,
    kCmdGetMyHistoryProduct = 5023,
    kCmdGetAnimalRank = 5024,
    // The player's own asks to be friends that wait for the other to ask
    // back; its reply is laid out as 5017's.
    kCmdGetMyWaitingAsks = 5025,

    // Storehouse, shop and ornaments.
    kCmdFetchStorageInfo = 6001,
    kCmdFetchProductType = 6002,
    kCmdProductDetails = 6003,
    kCmdGetTheme = 6004,
    kCmdUseOrnament = 6006,

    // Tables, notices, accounts and contacts.
    kCmdExpLevel = 7001,
    kCmdGetSysNoty = 7002,
    kCmdSetSysNoty = 7003,
    kCmdMoreFriends = 7004,
    kCmdGetUserNotify = 7009,
    kCmdCheckAccount = 7010,
    kCmdRandomName = 7011,
    kCmdBindAccount = 7012,
    kCmdCheckPassword = 7013,
    kCmdMatchFiles = 7015,
    kCmdRegisterAccount = 7016,
    kCmdAnimalTalk = 7017,
    kCmdRegisterInfoSearch = 7018,
    kCmdIPadBuy = 7019,
    kCmdFriendImporting = 7020,
    kCmdEMailInvitation = 7021,
};

// Acts of finished-request records that no request's number stands for:
// the client's reply side posts them itself. Never on the wire.
enum eAct {
    kActTimeout = 100,           // a request timed out
    kActNetworkError = 101,      // a request did not reach the server
    kActWorldUnreachable = 102,  // no world at its address: connection refused, reset or no route
    kActWorldBack = 103,         // the world answered again after failed requests
    kActNicknameChanged = 1014,  // my nickname changed (the reply of kCmdModyNickName)
    kActHarvestHistory = 5022,   // my harvest history decoded (the reply of kCmdGetMyHistoryProduct)
    kActAskersCounted = 5026,    // who asked me counted (a kCmdGetSomeOneKnowMe asked for the count only)
};
