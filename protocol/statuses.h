// protocol/statuses.h
// The status of a carried-out request: the reply head's ErrorCode word, which
// the client also puts in the finished-request records of its own acts. The
// one table of them: the development server answers with these names and
// the client's result handlers tell them apart by the same names. Wire
// values: never change one.
#pragma once

constexpr int kStatusSuccess = 10000;

// The request as such.
constexpr int kStatusNotSupported = 10001;  // the server does not carry this request out (unknown, undecodable)
constexpr int kStatusRequestFailed = 10002;  // refused without a reason the client tells apart
constexpr int kStatusServerBusy = 10004;
constexpr int kStatusSessionExpired = 10005;
// Busy too, but answered by the result dispatcher before any handler sees it.
constexpr int kStatusServerOverloaded = 10048;
constexpr int kStatusBadArguments = 10043;
// The reply carries the server's own message text, shown as it is.
constexpr int kStatusServerText = 10090;

// Login and the account.
constexpr int kStatusAccountRefused = 10007;
constexpr int kStatusFirstLogin = 10044;  // a login that succeeded, the player's first
constexpr int kStatusWrongPassword = 10065;
constexpr int kStatusDecryptionFailed = 10066;
// Two codes the login passes over: its state stays as it was and, unlike
// any other code it does not know, nothing is logged.
constexpr int kStatusLoginPassedOver = 10093;
constexpr int kStatusLoginAlsoPassedOver = 10094;

// The farm.
constexpr int kStatusPenFull = 10013;  // no more animals, or no more lands
// Refused without a text of its own: a prop or a change that does not
// apply; in a paid purchase, a goods id that does not exist.
constexpr int kStatusPropRefused = 10014;
constexpr int kStatusAnimalGone = 10019;
constexpr int kStatusLandTaken = 10020;
constexpr int kStatusNothingLeftToSteal = 10029;  // on this product
constexpr int kStatusStealTooGreedy = 10030;
constexpr int kStatusPropUnusable = 10035;  // not usable on that animal (or not that ornament)
constexpr int kStatusItemGone = 10045;      // used up or gone (props, boxes)
constexpr int kStatusTroughFull = 10047;
// Someone else was faster: the animal was hurried, cured or drugged
// already, or the product was harvested or stolen (or its trough went).
constexpr int kStatusAlreadyHurried = 10050;
constexpr int kStatusAlreadyCured = 10051;
constexpr int kStatusAlreadyDrugged = 10052;
constexpr int kStatusProductGone = 10055;
constexpr int kStatusDrugLimit = 10059;  // the day's drugs are used up
constexpr int kStatusCureRefused = 10062;

// Trade and payment.
constexpr int kStatusNotForSale = 10031;
constexpr int kStatusNotForCoins = 10033;  // not to be bought with the in-game currency
constexpr int kStatusNoMoney = 10034;
constexpr int kStatusLevelTooLow = 10039;
constexpr int kStatusNoPaymentAccount = 10067;
constexpr int kStatusAccountNotBound = 10071;
constexpr int kStatusPayPasswordNeeded = 10074;
constexpr int kStatusNoSmsPayment = 10076;  // the phone number cannot pay by text message
constexpr int kStatusOrnamentOwned = 10086;
constexpr int kStatusCurrencyShort = 10096;  // the account's currency falls short

// A present's reply whose server text is shown at once in a dialog.
constexpr int kStatusPresentDialogText = 10095;

// Posted by the client's reply side itself, never sent by a server: the
// reap-all reply (2025) brought no product, the steal-all reply (5014)
// found nothing left on the farm.
constexpr int kStatusReapAllFoundNothing = 1;
constexpr int kStatusStealAllFoundNothing = 2;
