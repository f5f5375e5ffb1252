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
// The tool buttons of both tool bars, 1004 to 1014.
constexpr int kFirstToolButtonId = 1004;
constexpr int kLastToolButtonId = 1014;

// The views of the personal information panel 42: frame, pages, counters
// and tabs (its harvest page 9041 to 9044 is in social/harvest_list.h).
constexpr int kPersonalTitleId = 43;
constexpr int kLogGridId = 44;
constexpr int kPersonalPageId = 45;
constexpr int kLogPageId = 46;
constexpr int kNoticePageId = 47;
constexpr int kPersonalNameId = 48;
constexpr int kPersonalLevelId = 49;
constexpr int kPersonalExperienceId = 50;
constexpr int kPersonalHeadId = 51;
constexpr int kPersonalMoneyId = 52;
constexpr int kPersonalTabId = 53;
constexpr int kLogTabId = 54;
constexpr int kNoticeTabId = 55;
constexpr int kLogCounterId = 56;
constexpr int kNoticeCounterId = 57;
constexpr int kHelpButtonId = 59;
constexpr int kLeaveMsgTabId = 60;
constexpr int kNoticeGridId = 61;
constexpr int kNoNoticeTextId = 62;
constexpr int kSetHeadButtonId = 159;
constexpr int kInviteButtonId = 2048;
constexpr int kFeedbackButtonId = 2049;
constexpr int kLeaveMsgPageId = 2084;
constexpr int kNoLeaveMsgTextId = 2085;
constexpr int kLeaveMsgGridId = 2086;
constexpr int kLeaveMsgViewButtonId = 2094;
constexpr int kPersonalWaitId = 2112;
constexpr int kNameLinkId = 6005;
constexpr int kPaidLogLinkId = 6010;
constexpr int kBalanceId = 6011;
constexpr int kBalanceLabelId = 6020;
constexpr int kNameOpenBracketId = 6022;
constexpr int kNameCloseBracketId = 6023;
constexpr int kHarvestTabId = 6046;
// The leave-message detail view, a child of the root.
constexpr int kLeaveMsgDetailId = 2087;
constexpr int kDetailHeadId = 2088;
constexpr int kDetailNameId = 2089;
constexpr int kDetailTimeId = 2090;
constexpr int kDetailTextId = 2091;
constexpr int kDetailPositionId = 2092;
constexpr int kDetailReplyId = 2093;

// The add-herbage panel, which the shop's opening closes.
constexpr int kAddHerbagePanelId = 5010;

// Views of other panels the dialogs touch.
constexpr int kFriendGridId = 34;
constexpr int kBagOrnamentGridId = 5110;

// How long the message toast shows a text before it fades: a second, or
// longer for news the player must not miss (the world cannot be reached,
// told once for the whole outage).
constexpr int kMessageToastMs = 1000;
constexpr int kOutageToastMs = 4000;
// Sets the message text 17 and shows toast 14 for kMessageToastMs, its frame
// fitted to the text and the toast placed where it hides no text
// (client/ui/widgets/toast_spot.h); a null text shows nothing.
void showMessageToast(Korrin::G_GUIManager* gui, const char* text);
// The same for `ms` milliseconds.
void showMessageToast(Korrin::G_GUIManager* gui, const char* text, int ms);
// While one lives, showMessageToast shows nothing: for a handler run over
// a failure the player has been told of already. Window thread only.
class MessageToastHold {
public:
    MessageToastHold();
    ~MessageToastHold();
    MessageToastHold(const MessageToastHold&) = delete;
    MessageToastHold& operator=(const MessageToastHold&) = delete;
};
// Puts every built tool button (1004 to 1014) back to its normal state.
void releaseToolButtons(Korrin::G_GUIManager* gui);
// Starts or stops the loading blink 1199 (nothing when it is not built).
void startLoadingEffect(Korrin::G_GUIManager* gui);
void stopLoadingEffect(Korrin::G_GUIManager* gui);
// The notice 5064 telling the player that an action is for the phone
// client: its text 5062 set to str_not_support_in_pc, the dialog shown.
void showPhoneOnlyNotice(Korrin::G_GUIManager* gui);
