// client/ui/ui_ids.h
// View ids of the in-game panels that more than one part of the interface
// reaches through G_GUIManager::getViewById, and the small operations on
// the shared notice views (the message toast and the loading effect).
// Window thread, inside the frame's engine lock.
#pragma once

#include <string>

namespace Korrin {
class G_GUIManager;
}

// Toasts and the loading effect.
constexpr int kMessageToastId = 14;
constexpr int kMessageTextId = 17;
constexpr int kExperienceTextId = 96;
constexpr int kExperienceToastId = 97;
constexpr int kMoneyTextId = 5129;
constexpr int kMoneyToastId = 5130;
constexpr int kMagicBoxTextId = 5121;
constexpr int kMagicBoxToastId = 5122;
constexpr int kLoadingViewId = 1199;

// Dialogs.
constexpr int kConfirmDialogId = 13;
constexpr int kConfirmQuestionId = 18;
constexpr int kConfirmTitleId = 19;
constexpr int kQuitDialogId = 5051;
constexpr int kQuitTitleId = 5050;
constexpr int kQuitMessageId = 5049;
constexpr int kPhoneOnlyDialogId = 5064;
constexpr int kPhoneOnlyTitleId = 5063;
constexpr int kPhoneOnlyMessageId = 5062;
constexpr int kPreviewBarId = 5123;
constexpr int kPreviewHintId = 5125;
constexpr int kPreviewEndButtonId = 5101;
constexpr int kPresentInUseDialogId = 6047;
constexpr int kPresentPendingOrnamentId = 6048;
constexpr int kPresentGivenOrnamentId = 6049;
constexpr int kPresentNoticeDialogId = 6051;
constexpr int kPresentNoticeMessageId = 6052;

// Purchase dialogs.
constexpr int kPurchaseFailureDialogId = 6002;
constexpr int kPurchaseFailureMessageId = 6018;
constexpr int kSmsOrderDialogId = 6027;
constexpr int kPhoneConfirmDialogId = 6003;
constexpr int kPhoneConfirmPriceId = 6004;
constexpr int kPhoneConfirmBalanceId = 6021;
constexpr int kSmsNoticeDialogId = 6019;
constexpr int kCurrencyExplanationDialogId = 6050;
constexpr int kLowBalanceDialogId = 6053;
constexpr int kPayConfirmDialogId = 6054;
constexpr int kPayConfirmPriceId = 6055;
constexpr int kPayConfirmBalanceId = 6056;

// The upper HUD: the left bar with the shown farm owner's values, the right
// bar with its buttons and the right bar's folded tab.
constexpr int kRightBarId = 1;
constexpr int kRightBarFoldedId = 4;
constexpr int kStorageButtonId = 10;
constexpr int kAvatarViewId = 21;
constexpr int kFarmNameId = 22;
constexpr int kLevelViewId = 23;
constexpr int kMoneyViewId = 24;
constexpr int kLeftBarId = 25;
constexpr int kExperienceBarId = 58;
constexpr int kNewsBlinkId = 98;
constexpr int kLogOutButtonId = 2033;

// The personal information panel and the HUD's farm-info button that
// opens it (the float log's click reaches the panel through the button).
constexpr int kPersonalPanelId = 42;
constexpr int kFarmInfoButtonId = 5114;

// The add-herbage panel, which the shop's opening closes.
constexpr int kAddHerbagePanelId = 5010;

// Views of other panels the dialogs touch.
constexpr int kFriendGridId = 34;
constexpr int kBagOrnamentGridId = 5110;

// Sets the message text 17 and shows toast 14 with its current duration;
// a null text shows nothing.
void showMessageToast(Korrin::G_GUIManager* gui, const char* text);
// The same after setting the toast's duration to `ms`.
void showMessageToast(Korrin::G_GUIManager* gui, const char* text, int ms);
// Starts or stops the loading blink 1199 (nothing when it is not built).
void startLoadingEffect(Korrin::G_GUIManager* gui);
void stopLoadingEffect(Korrin::G_GUIManager* gui);
// The notice 5064 telling the player that an action is for the phone
// client: its text 5062 set to str_not_support_in_pc, the dialog shown.
void showPhoneOnlyNotice(Korrin::G_GUIManager* gui);
